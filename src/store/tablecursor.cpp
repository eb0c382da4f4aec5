// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tablecursor.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/statement.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QSqlError>

namespace prov {

namespace {

// PostgreSQL reads in pages that grow while a walk goes on: a grid needs few rows, a run many.
// A walk taken up again after an edit starts small, since a loop that edits every row reads
// only one row of each page.
constexpr int kFirstPage = 64;
constexpr int kResumedPage = 8;
constexpr int kLargestPage = 4096;

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

TableCursor::TableCursor(Connection &connection, const TableSchema &schema)
    : m_connection(connection), m_dialect(connection.dialect()), m_schema(schema),
      m_statements(24, connection.statementPool())
{
    m_quotedTable = m_dialect.quoteName(schema.name);
    QStringList select;
    for (const FieldDefinition &field : schema.fields) {
        m_columns.append(m_dialect.quoteName(field.name));
        select.append(m_dialect.selectExpression(field));
    }
    const int idField = schema.fieldIndex(QStringLiteral("ID"));
    if (idField >= 0) {
        m_keyColumn = idField;
        m_keyExpression = m_columns.at(idField);
        m_keyParameter = QStringLiteral("?");
    } else {
        // Without an ID the engine's own row identity keeps rows apart.
        m_keyColumn = int(schema.fields.size());
        m_keyExpression = m_dialect.rowIdentity();
        m_keyParameter = m_dialect.rowIdentityParameter();
        select.append(m_dialect.isPostgres() ? QStringLiteral("CAST(ctid AS text)") : m_keyExpression);
    }
    m_selectList = select.join(QLatin1String(", "));
    m_columnCount = int(select.size());
    m_paged = !m_dialect.streamsCursors();
}

TableCursor::~TableCursor()
{
    m_connection.unregisterCursor(this);
}

void TableCursor::setOrder(const QList<int> &orderFields)
{
    release();
    m_orderFields = orderFields;
}

void TableCursor::setFilter(const Filter::Sql &filter)
{
    release();
    m_filter = filter;
}

QSqlQuery &TableCursor::prepared(const QString &sql, Planning planning)
{
    try {
        // PostgreSQL's forward-only results are dropped by the next statement on the connection.
        if (planning == Planning::ForValues)
            return m_statements.preparedForValues(m_connection.database(), sql, !m_paged, [this] { release(); });
        return m_statements.prepared(m_connection.database(), sql, !m_paged, [this] { release(); });
    } catch (const Error &error) {
        throw Error(QStringLiteral("Tabelle %1 kann nicht gelesen werden: %2").arg(m_schema.name, error.message()));
    }
}

QVariantList TableCursor::rowOf(const QSqlQuery &query) const
{
    QVariantList row;
    row.reserve(m_columnCount);
    for (int i = 0; i < m_columnCount; ++i)
        row.append(query.value(i));
    return row;
}

QString TableCursor::whereClause(const QString &extra) const
{
    QStringList parts;
    if (!m_filter.condition.isEmpty())
        parts.append(m_filter.condition);
    if (!extra.isEmpty())
        parts.append(extra);
    return parts.isEmpty() ? QString() : QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

QString TableCursor::orderClause(Direction direction) const
{
    // Qualified, because a bare name in ORDER BY means the output column of that name first, and
    // PostgreSQL reads dates, amounts and the row identity as text: the rows would be sorted as
    // texts, past the index and out of step with the key comparison that pages the walk.
    const bool descending = direction == Direction::Backward;
    const QString qualifier = m_quotedTable + QLatin1Char('.');
    QStringList terms;
    for (int field : m_orderFields)
        terms.append(m_dialect.orderTerm(qualifier + m_columns.at(field), descending));
    terms.append(m_dialect.orderTerm(qualifier + m_keyExpression, descending));
    return QLatin1String(" ORDER BY ") + terms.join(QLatin1String(", "));
}

// Rows after a key in the order (fields ascending with NULLs first, then the row key): the
// lexicographic comparison spelled out term by term, NULL-aware, with the first field's bound in
// front so that an index on it narrows the scan.
QString TableCursor::keysetCondition(Direction direction, const Key &after, QVariantList &values) const
{
    const int n = int(after.size());
    auto column = [&](int i) { return i < n - 1 ? m_columns.at(m_orderFields.at(i)) : m_keyExpression; };
    auto parameter = [&](int i) { return i < n - 1 ? QStringLiteral("?") : m_keyParameter; };
    const bool forward = direction == Direction::Forward;
    QStringList alternatives;
    QVariantList keyValues;
    for (int i = 0; i < n; ++i) {
        QStringList parts;
        QVariantList partValues;
        for (int j = 0; j < i; ++j) {
            if (isNull(after.at(j))) {
                parts.append(column(j) + QLatin1String(" IS NULL"));
            } else {
                parts.append(column(j) + QLatin1String(" = ") + parameter(j));
                partValues.append(after.at(j));
            }
        }
        const bool last = i == n - 1;
        if (forward) {
            if (isNull(after.at(i))) {
                parts.append(column(i) + QLatin1String(" IS NOT NULL"));
            } else {
                parts.append(column(i) + QLatin1String(" > ") + parameter(i));
                partValues.append(after.at(i));
            }
        } else {
            if (isNull(after.at(i)))
                continue; // nothing sorts before NULL
            parts.append(last ? column(i) + QLatin1String(" < ") + parameter(i)
                              : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(column(i)));
            partValues.append(after.at(i));
        }
        alternatives.append(QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')'));
        keyValues.append(partValues);
    }
    if (alternatives.isEmpty())
        return QStringLiteral("1 = 0");
    QString condition = QLatin1Char('(') + alternatives.join(QLatin1String(" OR ")) + QLatin1Char(')');
    if (forward && n > 1 && !isNull(after.at(0))) {
        keyValues.prepend(after.at(0));
        condition = column(0) + QLatin1String(" >= ? AND ") + condition;
    }
    values.append(keyValues);
    return condition;
}

bool TableCursor::open(Direction direction, const Key *after)
{
    return openPage(direction, after, after ? kResumedPage : kFirstPage);
}

bool TableCursor::openPage(Direction direction, const Key *after, int pageSize)
{
    release();
    QVariantList values = m_filter.values;
    const QString keyset = after ? keysetCondition(direction, *after, values) : QString();
    QString sql = QLatin1String("SELECT ") + m_selectList + QLatin1String(" FROM ") + m_quotedTable + whereClause(keyset)
                  + orderClause(direction);
    if (m_paged) {
        // One row beyond the page tells whether another page follows: a set that ends with the
        // page is not asked for an empty one.
        m_pageSize = pageSize;
        sql += QLatin1String(" LIMIT ") + QString::number(m_pageSize + 1);
    }
    m_direction = direction;
    // A page after a key in an order of more than the key: planned for any key, it would sort the
    // rest of the set for every page.
    const bool planForKey = m_paged && after && !m_orderFields.isEmpty();
    return runAndFetch(prepared(sql, planForKey ? Planning::ForValues : Planning::Once), values, Fetch::Stream, after == nullptr);
}

bool TableCursor::next()
{
    if (!m_live) {
        if (!m_hasRow)
            return false;
        const Key key = currentKey();
        return open(m_direction, &key);
    }
    if (m_paged) {
        const int rows = m_query->size();
        const bool morePages = rows < 0 || rows > m_pageSize;
        if (m_rowsInPage >= m_pageSize && morePages) {
            const Key key = currentKey();
            return openPage(m_direction, &key, qMin(m_pageSize * 4, kLargestPage));
        }
        if (!morePages && m_rowsInPage >= rows) {
            // The page ends the set: its last row stays current, so nobody reads it again.
            release();
            return false;
        }
    }
    if (m_query->next()) {
        ++m_rowsInPage;
        return true;
    }
    setLive(false);
    m_hasRow = false;
    m_row.clear();
    return false;
}

bool TableCursor::openWhere(const QString &condition, const QVariantList &values)
{
    QVariantList all = m_filter.values;
    all.append(values);
    const QString sql = QLatin1String("SELECT ") + m_selectList + QLatin1String(" FROM ") + m_quotedTable + whereClause(condition)
                        + orderClause(Direction::Forward) + QLatin1String(" LIMIT 1");
    release();
    return runAndFetch(prepared(sql), all, Fetch::One, false);
}

bool TableCursor::openByRowKey(const QVariant &rowKey)
{
    const QString sql = QLatin1String("SELECT ") + m_selectList + QLatin1String(" FROM ") + m_quotedTable + QLatin1String(" WHERE ")
                        + m_keyExpression + QLatin1String(" = ") + m_keyParameter;
    const Filter::Sql filter = std::exchange(m_filter, {});
    release();
    const bool found = runAndFetch(prepared(sql), {rowKey}, Fetch::One, false);
    m_filter = filter;
    return found;
}

bool TableCursor::openPrefix(int field, const QString &prefix)
{
    QVariantList values = m_filter.values;
    values.append(m_dialect.prefixPattern(prefix));
    const QString sql = QLatin1String("SELECT ") + m_selectList + QLatin1String(" FROM ") + m_quotedTable
                        + whereClause(m_dialect.prefixCondition(m_columns.at(field))) + orderClause(Direction::Forward);
    release();
    QSqlQuery &query = prepared(sql);
    runPrepared(query, values);
    // The engine's pre-selection may be wider than the rule (SQLite folds ASCII letters only).
    while (query.next()) {
        const QVariant stored = query.value(field);
        const QString text = stored.typeId() == QMetaType::QByteArray ? fromCp1252(stored.toByteArray()) : stored.toString();
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            const QVariantList row = rowOf(query);
            query.finish();
            setCurrentRow(row);
            return true;
        }
    }
    query.finish();
    return false;
}

void TableCursor::scanContaining(const QList<int> &fields, qsizetype firstSearched, const QStringList &texts,
                                 const std::function<bool(const QVariantList &)> &visit)
{
    QStringList select;
    QStringList conditions;
    QVariantList values = m_filter.values;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int field = fields.at(i);
        select.append(m_dialect.selectExpression(m_schema.fields.at(field)));
        if (i < firstSearched)
            continue;
        for (const QString &text : texts) {
            conditions.append(m_dialect.prefixCondition(m_columns.at(field)));
            values.append(QLatin1Char('%') + m_dialect.prefixPattern(text));
        }
    }
    const QString sql = QLatin1String("SELECT ") + select.join(QLatin1String(", ")) + QLatin1String(" FROM ") + m_quotedTable
                        + whereClause(conditions.isEmpty() ? QString() : QLatin1Char('(') + conditions.join(QLatin1String(" OR ")) + QLatin1Char(')'))
                        + orderClause(Direction::Forward);
    // A statement of its own: the current row and a walk under way are left as they are. An engine
    // that cannot stream next to other statements hands over the whole pre-selection at once.
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(m_dialect.streamsCursors());
    if (!query.prepare(sql))
        throw Error(QStringLiteral("Die Suche in %1 ist fehlgeschlagen: %2").arg(m_schema.name, query.lastError().text()));
    runPrepared(query, values);
    QVariantList row(fields.size());
    while (query.next()) {
        for (int i = 0; i < fields.size(); ++i)
            row[i] = query.value(i);
        if (!visit(row))
            break;
    }
    query.finish();
}

bool TableCursor::runAndFetch(QSqlQuery &query, const QVariantList &values, Fetch fetch, bool clearWhenEmpty)
{
    try {
        runPrepared(query, values);
    } catch (const Error &error) {
        throw Error(QStringLiteral("Tabelle %1 kann nicht gelesen werden: %2").arg(m_schema.name, error.message()));
    }
    if (!query.next()) {
        query.finish();
        if (clearWhenEmpty) {
            m_hasRow = false;
            m_row.clear();
        }
        return false;
    }
    m_hasRow = true;
    if (fetch == Fetch::One) {
        m_row = rowOf(query);
        query.finish();
        return true;
    }
    m_query = &query;
    m_rowsInPage = 1;
    setLive(true);
    return true;
}

void TableCursor::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    // A statement open on SQLite holds a read snapshot; writes on the connection end it first.
    if (live && !m_paged)
        m_connection.registerCursor(this, [this] { release(); });
    else if (!live)
        m_connection.unregisterCursor(this);
}

void TableCursor::release()
{
    if (!m_live)
        return;
    m_row = currentRow();
    m_query->finish();
    m_query = nullptr;
    setLive(false);
}

void TableCursor::clearRow()
{
    release();
    m_hasRow = false;
    m_row.clear();
}

QVariantList TableCursor::currentRow() const
{
    return m_live ? rowOf(*m_query) : m_row;
}

void TableCursor::setCurrentRow(const QVariantList &row)
{
    release();
    m_row = row;
    m_hasRow = true;
}

TableCursor::Key TableCursor::currentKey() const
{
    Key key;
    key.reserve(m_orderFields.size() + 1);
    for (int field : m_orderFields)
        key.append(raw(field));
    key.append(raw(m_keyColumn));
    return key;
}

int TableCursor::count()
{
    const QString sql = QLatin1String("SELECT COUNT(*) FROM ") + m_quotedTable + whereClause(QString());
    QSqlQuery query = runStatement(m_connection.database(), sql, m_filter.values);
    return query.next() ? query.value(0).toInt() : 0;
}

int TableCursor::position()
{
    if (!m_hasRow)
        return -1;
    const Key key = currentKey();
    if (!m_filter.condition.isEmpty()) {
        QVariantList values = m_filter.values;
        values.append(key.last());
        const QString sql = QLatin1String("SELECT COUNT(*) FROM ") + m_quotedTable
                            + whereClause(m_keyExpression + QLatin1String(" = ") + m_keyParameter);
        QSqlQuery query = runStatement(m_connection.database(), sql, values);
        if (!query.next() || query.value(0).toInt() == 0)
            return -1;
    }
    QVariantList values = m_filter.values;
    const QString before = keysetCondition(Direction::Backward, key, values);
    const QString sql = QLatin1String("SELECT COUNT(*) FROM ") + m_quotedTable + whereClause(before);
    QSqlQuery query = runStatement(m_connection.database(), sql, values);
    return query.next() ? query.value(0).toInt() : -1;
}

bool TableCursor::openAt(int position)
{
    const QList<QVariantList> rows = fetch(position, 1);
    if (rows.isEmpty())
        return false;
    setCurrentRow(rows.first());
    return true;
}

QList<QVariantList> TableCursor::fetch(int first, int count)
{
    QList<QVariantList> rows;
    if (count <= 0 || first < 0)
        return rows;
    const QString sql = QLatin1String("SELECT ") + m_selectList + QLatin1String(" FROM ") + m_quotedTable + whereClause(QString())
                        + orderClause(Direction::Forward) + QStringLiteral(" LIMIT %1 OFFSET %2").arg(count).arg(first);
    QSqlQuery query = runStatement(m_connection.database(), sql, m_filter.values);
    while (query.next())
        rows.append(rowOf(query));
    return rows;
}

} // namespace prov
