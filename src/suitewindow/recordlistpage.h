// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "suitewindow/suiterecordlists.h"

#include <QWidget>

#include <memory>

class QTableView;

namespace prov {
class Connection;
class Table;
} // namespace prov

namespace prov::suitewindow {

/// One list of the suite's main window: its rows can be dragged onto the module (or as their
/// number onto any program that takes text), sent to the module with a button, and opened.
class RecordListPage : public QWidget
{
    Q_OBJECT
public:
    /// Raises prov::Error when the table cannot be opened.
    RecordListPage(const SuiteRecordList &list, Connection &connection, const QString &databaseIdentity, QWidget *parent = nullptr);
    ~RecordListPage() override;

    const SuiteRecordList &list() const { return m_list; }
    /// The ID of the current row; 0 when there is none.
    qint32 currentId() const;

Q_SIGNALS:
    void sendRequested(prov::SuiteRecordKind kind, qint32 id);
    void openRequested(prov::SuiteRecordKind kind, qint32 id);

private:
    SuiteRecordList m_list;
    std::unique_ptr<Table> m_table;
    QTableView *m_view;
};

} // namespace prov::suitewindow
