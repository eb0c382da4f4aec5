// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"
#include "store/statement.h"

#include <QVariantList>

namespace prov {

class Connection;
class Dialect;
class TableCursor;

/// The writing side of a table: every change is one statement in one transaction, after the
/// check that no other connection holds the table's lock. Inserts and updates read the stored row
/// back in the same statement, and it becomes the cursor's current row.
class TableWriter
{
public:
    TableWriter(Connection &connection, const TableSchema &schema, TableCursor &cursor);

    /// Writes the values whose \p changed flag is set; unset fields get their defaults.
    void insert(const QVariantList &values, const QList<bool> &changed);
    /// Writes only the changed values, so that other users' changes to other fields survive.
    void update(const QVariantList &values, const QList<bool> &changed);
    void remove(const QVariant &rowKey);
    void removeAll();

private:
    QVariantList run(const QString &sql, const QVariantList &values, bool returnsRow);

    Connection &m_connection;
    const Dialect &m_dialect;
    const TableSchema &m_schema;
    TableCursor &m_cursor;
    StatementCache m_statements;
};

} // namespace prov
