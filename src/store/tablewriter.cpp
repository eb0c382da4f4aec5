// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tablewriter.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/tablecursor.h"
#include "util/error.h"

namespace prov {

TableWriter::TableWriter(Connection &connection, const TableSchema &schema, TableCursor &cursor)
    : m_connection(connection), m_dialect(connection.dialect()), m_schema(schema), m_cursor(cursor),
      m_statements(24, connection.statementPool())
{
}

// Each write runs in a transaction, checks the lock on non-temporary tables and takes its
// statement from the cache. With returnsRow the first result row is read as columnCount raw
// values, in the cursor's select-list order; an engine error is raised again with the table name.
QVariantList TableWriter::run(const QString &sql, const QVariantList &values, bool returnsRow)
{
    Transaction transaction(m_connection);
    if (!m_schema.temporary)
        m_connection.checkTableWritable(m_schema.name);
    QSqlQuery &query = m_statements.prepared(m_connection.database(), sql, true);
    QVariantList row;
    try {
        runPrepared(query, values);
        // The RETURNING list is the cursor's select list, so the returned row can become the
        // cursor's current row as it stands.
        if (returnsRow && query.next()) {
            for (int i = 0; i < m_cursor.columnCount(); ++i)
                row.append(query.value(i));
        }
        query.finish();
    } catch (const Error &error) {
        query.finish();
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, error.message()));
    }
    // A row was expected but none came back: the UPDATE matched no row, so the row is reported as
    // deleted by another user and the transaction is not committed.
    if (returnsRow && row.isEmpty()) {
        query.finish();
        throw Error(QStringLiteral("Der Datensatz der Tabelle %1 wurde inzwischen von einem anderen Benutzer gelöscht.").arg(m_schema.name));
    }
    transaction.commit();
    return row;
}

// Only fields marked in changed are listed; changed.value(i) counts as false past the end of the
// list. Example: three changed fields give " (a, b, c) VALUES (?, ?, ?)"; none give " DEFAULT
// VALUES".
void TableWriter::insert(const QVariantList &values, const QList<bool> &changed)
{
    QStringList columns;
    QVariantList bound;
    int explicitAutoInc = -1;
    for (int i = 0; i < m_schema.fields.size(); ++i) {
        if (!changed.value(i))
            continue;
        const FieldDefinition &field = m_schema.fields.at(i);
        columns.append(m_cursor.columns().at(i));
        bound.append(m_dialect.toEngineValue(field, values.at(i)));
        // An AutoInc field given a non-null value is remembered (the last such field), so that
        // afterExplicitAutoInc runs once the row is inserted.
        if (field.type == FieldType::AutoInc && !values.at(i).isNull())
            explicitAutoInc = i;
    }
    const QString target = columns.isEmpty()
        ? QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral(" (%1) VALUES (%2)").arg(columns.join(QLatin1String(", ")), QStringLiteral("?, ").repeated(columns.size() - 1) + QLatin1Char('?'));
    const QVariantList row = run(QLatin1String("INSERT INTO ") + m_cursor.quotedTable() + target + QLatin1String(" RETURNING ")
                                     + m_cursor.selectList(),
                                 bound, true);
    if (explicitAutoInc >= 0) {
        QSqlDatabase db = m_connection.database();
        m_dialect.afterExplicitAutoInc(db, m_schema.name, m_schema.fields.at(explicitAutoInc).name);
    }
    m_cursor.setCurrentRow(row);
}

void TableWriter::update(const QVariantList &values, const QList<bool> &changed)
{
    QStringList assignments;
    QVariantList bound;
    for (int i = 0; i < m_schema.fields.size(); ++i) {
        if (!changed.value(i))
            continue;
        assignments.append(m_cursor.columns().at(i) + QLatin1String(" = ?"));
        bound.append(m_dialect.toEngineValue(m_schema.fields.at(i), values.at(i)));
    }
    // Nothing changed: no statement runs and the current row stays as it is.
    if (assignments.isEmpty())
        return;
    // The row key is bound last, to the parameter that follows the assignments in the WHERE
    // clause.
    bound.append(m_cursor.rowKey());
    const QVariantList row = run(QLatin1String("UPDATE ") + m_cursor.quotedTable() + QLatin1String(" SET ") + assignments.join(QLatin1String(", "))
                                     + QLatin1String(" WHERE ") + m_cursor.rowKeyColumn() + QLatin1String(" = ") + m_cursor.rowKeyParameter()
                                     + QLatin1String(" RETURNING ") + m_cursor.selectList(),
                                 bound, true);
    m_cursor.setCurrentRow(row);
}

// Reads nothing back, so deleting a row that is already gone raises no error.
void TableWriter::remove(const QVariant &rowKey)
{
    run(QLatin1String("DELETE FROM ") + m_cursor.quotedTable() + QLatin1String(" WHERE ") + m_cursor.rowKeyColumn() + QLatin1String(" = ")
            + m_cursor.rowKeyParameter(),
        {rowKey}, false);
}

void TableWriter::removeAll()
{
    // No WHERE clause: every row of the table is deleted, whatever the cursor's filter.
    run(QLatin1String("DELETE FROM ") + m_cursor.quotedTable(), {}, false);
}

} // namespace prov
