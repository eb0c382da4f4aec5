// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tableappender.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/serverloss.h"
#include "store/sqliterowstatement.h"
#include "store/statement.h"
#include "util/error.h"

#include <utility>

namespace prov {

namespace {
// Rows per INSERT on a server: the round trip of a statement is paid once for them.
constexpr int RowsPerServerStatement = 64;
} // namespace

TableAppender::TableAppender(Connection &connection, const QString &tableName)
    : m_connection(connection), m_dialect(connection.dialect()), m_insert(connection.database())
{
    const TableSchema *schema = connection.schema(tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 existiert nicht.").arg(bareTableName(tableName)));
    m_schema = *schema;
    if (!m_schema.temporary)
        connection.checkTableWritable(m_schema.name);
    QStringList columns;
    for (int i = 0; i < m_schema.fields.size(); ++i) {
        if (m_schema.fields.at(i).type == FieldType::AutoInc)
            continue;
        m_columns.append(i);
        columns.append(m_dialect.quoteName(m_schema.fields.at(i).name));
        m_placeholders.append(QStringLiteral(":f%1").arg(i));
    }
    m_values.resize(m_schema.fields.size());
    m_fromPrepared.resize(m_schema.fields.size());
    m_lastValues.resize(m_columns.size());
    m_lastFromPrepared.resize(m_columns.size());
    const QString prefix = m_schema.temporary ? m_dialect.temporarySchema() + QLatin1Char('.') : QString();
    m_insertStart = QLatin1String("INSERT INTO ") + prefix + m_dialect.quoteName(m_schema.name) + QLatin1String(" (")
        + columns.join(QLatin1String(", ")) + QLatin1String(") VALUES ");
    try {
        m_native = SqliteRowStatement::prepare(connection.database(),
                                               m_insertStart + QLatin1Char('(') + m_placeholders.join(QLatin1String(", ")) + QLatin1Char(')'));
    } catch (const Error &error) {
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, error.message()));
    }
    if (m_native)
        return;
    const int perRow = int(qMax<qsizetype>(m_columns.size(), 1));
    m_rowsPerStatement = qBound(1, m_dialect.maxParameters() / perRow, RowsPerServerStatement);
    m_pending.reserve(m_rowsPerStatement * perRow);
}

TableAppender::~TableAppender() = default;

QString TableAppender::insertStatement(int rows) const
{
    const QString row = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1String(", ")) + QLatin1Char(')');
    return m_insertStart + QStringList(rows, row).join(QLatin1String(", "));
}
int TableAppender::fieldIndex(const QString &name) const
{
    const int index = m_schema.fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Das Feld %1 fehlt in der Tabelle %2.").arg(name, m_schema.name));
    return index;
}

// By column: the engine values of the fields set. On SQLite their texts lie one after another in
// one buffer, converted as the statement binds them, so that binding a row's many texts reads
// little memory.
struct PreparedValues
{
    QList<int> columns;
    QVariantList values; ///< by column, as far as needed; on SQLite not the texts
    QByteArray texts;
    QList<std::pair<int, int>> textSpans; ///< by column: offset and size in texts; size -1 for none
};

void TableAppender::setValue(int field, const QVariant &value)
{
    if (field >= 0 && field < m_values.size()) {
        m_values[field] = value;
        m_fromPrepared[field] = false;
    }
}

std::shared_ptr<const PreparedValues> TableAppender::prepareValues(const QList<int> &fields, const QVariantList &values) const
{
    auto prepared = std::make_shared<PreparedValues>();
    prepared->textSpans.resize(m_columns.size(), {0, -1});
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const qsizetype column = m_columns.indexOf(fields.at(i));
        if (column < 0)
            throw Error(QStringLiteral("Das Feld %1 wird in der Tabelle %2 nicht geschrieben.").arg(fields.at(i)).arg(m_schema.name));
        const QVariant engineValue = m_dialect.toEngineValue(m_schema.fields.at(fields.at(i)), values.value(i));
        prepared->columns.append(int(column));
        if (const std::optional<QByteArray> text = m_native ? SqliteRowStatement::textOf(engineValue) : std::nullopt) {
            prepared->textSpans[column] = {int(prepared->texts.size()), int(text->size())};
            prepared->texts += *text;
        } else if (engineValue.isValid()) {
            if (prepared->values.size() <= column)
                prepared->values.resize(column + 1);
            prepared->values[column] = engineValue;
        }
    }
    return prepared;
}

void TableAppender::setPreparedValues(std::shared_ptr<const PreparedValues> values)
{
    if (!values)
        return;
    for (const int column : values->columns) {
        const int field = m_columns.at(column);
        if (m_values.at(field).isValid())
            m_values[field] = QVariant();
        m_fromPrepared[field] = true;
    }
    m_prepared = std::move(values);
}

void TableAppender::append()
{
    if (!m_native) {
        // A server gets the rows in statements of many rows.
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const int field = m_columns.at(i);
            const QVariant value = std::exchange(m_values[field], QVariant());
            m_pending.append(std::exchange(m_fromPrepared[field], false) ? m_prepared->values.value(i)
                                                                          : m_dialect.toEngineValue(m_schema.fields.at(field), value));
        }
        m_prepared.reset();
        if (++m_pendingRows == m_rowsPerStatement)
            flush();
        return;
    }
    // A prepared statement keeps its bound values between runs, and the rows of a list repeat many
    // of their values: only what changed is converted and bound again.
    const bool samePrepared = m_boundOnce && m_prepared == m_lastPrepared;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const int field = m_columns.at(i);
        const bool fromPrepared = std::exchange(m_fromPrepared[field], false);
        const bool boundFromPrepared = m_lastFromPrepared[i];
        m_lastFromPrepared[i] = fromPrepared;
        if (fromPrepared) {
            // The prepared texts stay with the statement (m_lastPrepared) until they are bound again.
            if (samePrepared && boundFromPrepared)
                continue;
            const auto [offset, size] = m_prepared->textSpans.at(i);
            if (size >= 0)
                m_native->bindText(int(i), m_prepared->texts.constData() + offset, size);
            else
                m_native->bind(int(i), m_prepared->values.value(i));
            continue;
        }
        QVariant value = std::exchange(m_values[field], QVariant());
        QVariant &last = m_lastValues[i];
        if (m_boundOnce && !boundFromPrepared && last == value && last.isNull() == value.isNull())
            continue;
        m_native->bind(int(i), m_dialect.toEngineValue(m_schema.fields.at(field), value));
        last = std::move(value);
    }
    m_lastPrepared = std::move(m_prepared);
    m_boundOnce = true;
    try {
        m_native->run();
    } catch (const Error &error) {
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, error.message()));
    }
}

void TableAppender::flush()
{
    if (m_pendingRows == 0)
        return;
    try {
        if (m_pendingRows == m_rowsPerStatement) {
            if (!m_insertPrepared) {
                m_insert.setForwardOnly(true);
                if (!m_insert.prepare(insertStatement(m_rowsPerStatement)))
                    throw Error(statementFailure(m_insert));
                m_insertPrepared = true;
            }
            runPrepared(m_insert, m_pending);
            m_insert.finish();
        } else {
            runStatement(m_connection.database(), insertStatement(m_pendingRows), m_pending);
        }
    } catch (const Error &error) {
        m_pending.clear();
        m_pendingRows = 0;
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, error.message()));
    }
    m_pending.clear();
    m_pendingRows = 0;
}

void TableAppender::finish()
{
    flush();
}

} // namespace prov
