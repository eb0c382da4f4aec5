// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/bulkwriter.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/serverloss.h"
#include "store/statement.h"
#include "util/error.h"

namespace prov {

namespace {

// Enough rows per statement to make the per-statement cost vanish, few enough to keep the
// statement small.
constexpr int PreferredRowsPerStatement = 64;

} // namespace

BulkWriter::BulkWriter(Connection &connection, const QString &tableName, const QStringList &columns)
    : m_connection(connection)
{
    const TableSchema *schema = connection.schema(tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 ist nicht vorhanden.").arg(tableName));
    // The statement uses the catalog's spelling of the table and field names, not the caller's.
    m_table = schema->name;
    // Fields keep the caller's column order, and addRow takes its values in that order.
    for (const QString &column : columns) {
        const int index = schema->fieldIndex(column);
        if (index < 0)
            throw Error(QStringLiteral("Die Tabelle %1 hat kein Feld %2.").arg(tableName, column));
        m_fields.append(schema->fields.at(index));
    }
    // The engine's parameter limit caps the rows per statement: 999 parameters and 13 columns give
    // 76 rows, which qBound lowers to 64, while 200 columns give only 4. qMax keeps an empty
    // column list from dividing by zero, and qBound keeps at least one row.
    const int maxRows = connection.dialect().maxParameters() / int(qMax<qsizetype>(m_fields.size(), 1));
    m_rowsPerStatement = qBound(1, maxRows, PreferredRowsPerStatement);
    m_pending.reserve(m_rowsPerStatement * m_fields.size());
}

QString BulkWriter::insertStatement(int rows) const
{
    const Dialect &dialect = m_connection.dialect();
    QStringList names;
    for (const FieldDefinition &field : m_fields)
        names.append(dialect.quoteName(field.name));
    // One parenthesised group per row, such as "(?,?,?)" for three columns, repeated once for each
    // row.
    const QString placeholders = QLatin1Char('(') + QStringList(m_fields.size(), QStringLiteral("?")).join(QLatin1Char(','))
        + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(dialect.quoteName(m_table), names.join(QLatin1Char(',')),
             QStringList(rows, placeholders).join(QLatin1Char(',')));
}

void BulkWriter::addRow(const QVariantList &values)
{
    if (values.size() != m_fields.size())
        throw Error(QStringLiteral("Falsche Anzahl von Werten für die Tabelle %1.").arg(m_table));
    const Dialect &dialect = m_connection.dialect();
    for (qsizetype i = 0; i < values.size(); ++i)
        m_pending.append(dialect.toEngineValue(m_fields.at(i), values.at(i)));
    // A full batch is written at once, so the buffer never holds more than one statement's rows.
    if (++m_pendingRows == m_rowsPerStatement)
        flush();
}

void BulkWriter::flush()
{
    if (m_pendingRows == 0)
        return;
    // Only the full-size statement is prepared and kept, since every batch except the one finish()
    // flushes has that size; a shorter remainder is built and run once.
    if (m_pendingRows == m_rowsPerStatement) {
        if (!m_fullBatchPrepared) {
            m_fullBatch = QSqlQuery(m_connection.database());
            if (!m_fullBatch.prepare(insertStatement(m_rowsPerStatement)))
                throw Error(statementFailure(m_fullBatch));
            m_fullBatchPrepared = true;
        }
        runPrepared(m_fullBatch, m_pending);
    } else {
        runStatement(m_connection.database(), insertStatement(m_pendingRows), m_pending);
    }
    m_pending.clear();
    m_pendingRows = 0;
}

void BulkWriter::finish()
{
    flush();
    // Once all rows are written, the dialect is told about every AutoInc column written
    // explicitly, so later automatic values follow the ones given.
    for (const FieldDefinition &field : std::as_const(m_fields)) {
        if (field.type == FieldType::AutoInc) {
            QSqlDatabase db = m_connection.database();
            m_connection.dialect().afterExplicitAutoInc(db, m_table, field.name);
        }
    }
}

} // namespace prov
