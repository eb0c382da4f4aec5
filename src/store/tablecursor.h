// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"
#include "store/filter.h"
#include "store/statement.h"

#include <QSqlQuery>
#include <QVariantList>
#include <functional>

namespace prov {

class Connection;
class Dialect;

/// The reading side of a table: the SQL of its set (filter and order, completed by the row key)
/// and the current row. Walking streams one statement; after anything else it continues by keyset,
/// "the next row after this key", so that memory stays constant and edits keep the position.
/// Values are the engine's own (raw): a key read can be bound again and compares exactly.
class TableCursor
{
public:
    enum class Direction { Forward, Backward };
    /// Raw values of the order fields followed by the row key.
    using Key = QVariantList;

    TableCursor(Connection &connection, const TableSchema &schema);
    ~TableCursor();
    TableCursor(const TableCursor &) = delete;
    TableCursor &operator=(const TableCursor &) = delete;

    void setOrder(const QList<int> &orderFields);
    void setFilter(const Filter::Sql &filter);

    /// Moves to the first row of the set in \p direction, or to the first one after \p after.
    /// When there is none: without \p after the set is empty and no row is current; with it the
    /// current row stays.
    bool open(Direction direction, const Key *after = nullptr);
    /// The next row in the direction of the last open(); false at the end of the set (the current
    /// row is then gone when it was read from a streamed statement, and stays when from a page).
    bool next();
    /// Moves to the first row in order that satisfies \p condition; the current row stays otherwise.
    bool openWhere(const QString &condition, const QVariantList &values);
    /// Reads the row with the given row key (also outside the filter).
    bool openByRowKey(const QVariant &rowKey);

    bool hasRow() const { return m_hasRow; }
    void clearRow();
    /// Ends an open statement; the current row stays readable.
    void release();

    int columnCount() const { return m_columnCount; }
    QVariant raw(int column) const { return m_live ? m_query->value(column) : m_row.at(column); }
    QVariantList currentRow() const;
    void setCurrentRow(const QVariantList &row);
    Key currentKey() const;
    QVariant rowKey() const { return raw(m_keyColumn); }

    /// The SQL pieces the writers need.
    QString selectList() const { return m_selectList; }
    QString quotedTable() const { return m_quotedTable; }
    QString rowKeyColumn() const { return m_keyExpression; }
    QString rowKeyParameter() const { return m_keyParameter; }
    const QStringList &columns() const { return m_columns; }
    Direction direction() const { return m_direction; }
    bool isLive() const { return m_live; }

    int count();
    /// Rows of the set before the current one; -1 without a current row or when the filter
    /// excludes it.
    int position();
    /// Makes the row at \p position of the set current; false, current row kept, when there is none.
    bool openAt(int position);
    QList<QVariantList> fetch(int first, int count);
    /// The rows of the set in order whose \p column starts with \p prefix without regard to case.
    bool openPrefix(int field, const QString &prefix);
    /// Reads, in order, the raw values of \p fields of the rows of the set one of whose text
    /// fields from \p firstSearched on contains one of \p texts without regard to case (the
    /// engine's pre-selection may be wider); all rows when \p texts is empty. \p visit returns
    /// false to stop. The current row stays.
    void scanContaining(const QList<int> &fields, qsizetype firstSearched, const QStringList &texts,
                        const std::function<bool(const QVariantList &)> &visit);

private:
    bool openPage(Direction direction, const Key *after, int pageSize);
    /// How often the engine plans a statement: once for any values, or for the values of each run.
    enum class Planning { Once, ForValues };
    QSqlQuery &prepared(const QString &sql, Planning planning = Planning::Once);
    QVariantList rowOf(const QSqlQuery &query) const;
    QString whereClause(const QString &extra) const;
    QString orderClause(Direction direction) const;
    QString keysetCondition(Direction direction, const Key &after, QVariantList &values) const;
    enum class Fetch { Stream, One };
    /// Runs \p query, prepared after release(), and makes its first row current.
    bool runAndFetch(QSqlQuery &query, const QVariantList &values, Fetch fetch, bool clearWhenEmpty);
    void setLive(bool live);

    Connection &m_connection;
    const Dialect &m_dialect;
    const TableSchema &m_schema;
    QString m_quotedTable;
    QString m_selectList;
    QStringList m_columns;       ///< quoted column names by field
    QString m_keyExpression;     ///< ID or the engine's row identity
    QString m_keyParameter;
    int m_keyColumn = 0;
    int m_columnCount = 0;
    QList<int> m_orderFields;
    Filter::Sql m_filter;

    StatementCache m_statements;
    QSqlQuery *m_query = nullptr;
    bool m_live = false;
    bool m_hasRow = false;
    QVariantList m_row;
    Direction m_direction = Direction::Forward;
    bool m_paged = false;
    int m_pageSize = 0;
    int m_rowsInPage = 0;
};

} // namespace prov
