// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QVariantList>
#include <memory>

namespace prov {

class Connection;
class Dialect;
class PostgresCopy;
class SqliteRowStatement;
/// Values of several fields converted for the engine once by a TableAppender, for rows that repeat
/// them together (a customer's texts in the rows of the customer's orders). Valid for the appender
/// that made them.
struct PreparedValues;

/// Appends rows to a table through the engine's own interface, reading nothing back: filling a
/// working table with many rows, where Table::post (which reads every row back as the current
/// record) costs several times more. On SQLite every row is one run of one prepared INSERT;
/// PostgreSQL gets many rows per COPY, so rows may wait in the appender until finish(). Values are
/// given as the dataset interface takes them; fields left unset are NULL, the AutoInc ID is
/// assigned by the engine. Run it inside a Transaction and call finish() before it ends; open Table
/// objects on the same table see the rows when they next move.
class TableAppender
{
public:
    /// Raises prov::Error when the table does not exist or another connection holds its lock.
    TableAppender(Connection &connection, const QString &tableName);
    ~TableAppender();

    /// Without regard to case; raises prov::Error naming a missing field.
    int fieldIndex(const QString &name) const;
    void setValue(int field, const QVariant &value);
    /// \p values of \p fields (positions alike), converted; raises prov::Error for a field that
    /// is not written.
    std::shared_ptr<const PreparedValues> prepareValues(const QList<int> &fields, const QVariantList &values) const;
    /// Sets the fields of \p values in the row, as setValue() would; a later setValue() of one of
    /// them wins. A row that repeats the row before's values binds none of them again.
    void setPreparedValues(std::shared_ptr<const PreparedValues> values);
    /// Writes the row (on PostgreSQL perhaps with later ones) and starts an empty one; raises
    /// prov::Error with the engine's message.
    void append();
    /// Writes the rows still waiting; raises prov::Error with the engine's message. Rows not written
    /// by it are dropped with the appender.
    void finish();

private:
    [[noreturn]] void throwWriteFailure(const QString &reason) const;

    const Dialect &m_dialect;
    TableSchema m_schema;
    QList<int> m_columns; ///< fields written: all but AutoInc
    QVariantList m_values;
    QList<bool> m_fromPrepared; ///< by field: the row's value comes from m_prepared
    std::shared_ptr<const PreparedValues> m_prepared;     ///< of the row being set
    std::shared_ptr<const PreparedValues> m_lastPrepared; ///< of the row before, still bound
    QVariantList m_lastValues; ///< the plain values bound now, by column
    QList<bool> m_lastFromPrepared; ///< by column: bound from m_lastPrepared
    bool m_boundOnce = false;
    std::unique_ptr<SqliteRowStatement> m_native; ///< on SQLite
    std::unique_ptr<PostgresCopy> m_copy;         ///< on PostgreSQL
};

} // namespace prov
