// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/linkframe.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

namespace prov {
class Connection;
class LinkServer;
} // namespace prov

namespace prov::suitewindow {

class RecordDetailView;

/// The suite's main window (window class "T_ZONTU_Mainform") as far as the module meets it: the
/// address, article and order lists of the data directory; it listens under its window class
/// and the database identity and opens every address, article or order it receives, whether
/// sent over the link or dropped on it; the menu "zusätzlich" starts the programs of ZS.MNU.
class SuiteMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    /// Raises prov::Error when a list cannot be opened.
    SuiteMainWindow(Connection &connection, QString dataDirectory, QString databaseIdentity);

    /// Opens (or brings up) the record's detail view.
    void openRecord(SuiteRecordKind kind, qint32 id);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void takeRecord(const LinkFrame &frame);
    void sendToModule(SuiteRecordKind kind, qint32 id);
    void buildAdditionalMenu();
    void startAdditionalProgram(const QString &programFile);

    Connection &m_connection;
    QString m_dataDirectory;
    QString m_identity;
    LinkServer *m_server;
    QHash<QPair<int, qint32>, QPointer<RecordDetailView>> m_openViews;
};

} // namespace prov::suitewindow
