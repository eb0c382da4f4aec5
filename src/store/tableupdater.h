// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QSqlQuery>
#include <QVariantList>
#include <memory>

namespace prov {

class Connection;
class Dialect;
class PreparedStatement;

/// Writes a few fields of single rows, found by their ID, with one prepared UPDATE that reads
/// nothing back: marking many rows one by one, where Table::post reads every row back (a whole
/// record with its blobs) to make it current. Values are given as the dataset interface takes them.
/// Every update checks that no other connection holds the table's lock and joins the transaction
/// in progress; where the engine checks the lock inside the UPDATE, a single row is written without
/// a transaction of its own. Open Table objects on the table see the change when they next read the row.
///
/// With a guard field a row is written only while that field still holds the value the caller
/// read: a read-change-write never overwrites what another connection wrote in between, on engines
/// whose transactions do not keep a row read from changing (PostgreSQL's "read committed").
class TableUpdater
{
public:
    /// Raises prov::Error when the table, its ID, one of \p fields or \p guardField is missing.
    TableUpdater(Connection &connection, const QString &tableName, const QStringList &fields,
                 const QString &guardField = {});
    TableUpdater(TableUpdater &&) noexcept;
    ~TableUpdater();

    /// Writes \p values (in the order of the fields) into the row whose ID is \p id and, with a
    /// guard field, whose guard field holds \p guarded (never NULL); false when there is no such
    /// row. Raises prov::Error with the engine's message or when the table is locked.
    bool update(const QVariant &id, const QVariantList &values, const QVariant &guarded = {});
    /// Writes the same \p values into every row whose ID is in \p ids, with one statement per
    /// RowsPerStatement rows (the guard does not apply); returns the number of rows written.
    int updateAll(const QVariantList &ids, const QVariantList &values);
    static constexpr int RowsPerStatement = 64;

private:
    Connection &m_connection;
    const Dialect &m_dialect;
    TableSchema m_schema;
    QList<int> m_fields;
    int m_idField = -1;
    int m_guardField = -1;
    QString m_lockCondition; ///< the engine's lock check inside the single-row UPDATE
    std::unique_ptr<PreparedStatement> m_update;
    QSqlQuery m_updateAll;
    QString m_updateAllSql;
    bool m_updateAllPrepared = false; ///< on first use
};

} // namespace prov
