// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace prov {
class LinkServer;
}

namespace prov::ui {

/// The module main window's end of the suite link: the socket the suite sends to (found by the
/// window class "TFProvMain" and the database identity) and drops from the suite onto the
/// window. Both give their records to \p handler (the main window's MainWindowCopyData), one at
/// a time: a record that arrives while the handler runs (its message box is open) waits until it
/// has returned, so boxes never nest. A waiting record that would show the same message as the one
/// open or another waiting one is folded into it, and at most MaxWaitingRecords wait, so that a
/// flood of frames costs a few boxes and bounded memory. Belongs to \p mainWindow.
class SuiteLinkEndpoint : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const CopyDataRecord &)>;
    static constexpr int MaxWaitingRecords = 64;

    SuiteLinkEndpoint(QWidget *mainWindow, Handler handler);

    /// Starts listening for the database \p databaseIdentity (call it once the settings are
    /// loaded). False when the link cannot listen: no identity, no private runtime folder, or
    /// another module already listens for that database; drops work all the same.
    bool listen(const QString &databaseIdentity);
    bool isListening() const;
    /// The last listen failed because another module already listens for that database.
    bool anotherModuleListens() const;

private:
    void take(const CopyDataRecord &record);
    void handleWaiting();

    LinkServer *m_server;
    Handler m_handler;
    QList<CopyDataRecord> m_waiting;
    QStringList m_waitingNotices; ///< per waiting record, empty for those without a message
    QString m_noticeInHand;
    bool m_handling = false;
};

} // namespace prov::ui
