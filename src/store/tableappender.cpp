// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tableappender.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/sqliterowstatement.h"
#include "store/statement.h"
#include "util/error.h"

#include <utility>

namespace prov {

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
    m_lastValues.resize(m_columns.size());
    const QString prefix = m_schema.temporary ? m_dialect.temporarySchema() + QLatin1Char('.') : QString();
    const QString sql = QLatin1String("INSERT INTO ") + prefix + m_dialect.quoteName(m_schema.name) + QLatin1String(" (")
        + columns.join(QLatin1String(", ")) + QLatin1String(") VALUES (") + m_placeholders.join(QLatin1String(", "))
        + QLatin1Char(')');
    try {
        m_native = SqliteRowStatement::prepare(connection.database(), sql);
    } catch (const Error &error) {
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, error.message()));
    }
    if (m_native)
        return;
    m_insert.setForwardOnly(true);
    if (!m_insert.prepare(sql))
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, engineMessage(m_insert.lastError())));
}

TableAppender::~TableAppender() = default;

int TableAppender::fieldIndex(const QString &name) const
{
    const int index = m_schema.fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Das Feld %1 fehlt in der Tabelle %2.").arg(name, m_schema.name));
    return index;
}

void TableAppender::setValue(int field, const QVariant &value)
{
    if (field >= 0 && field < m_values.size())
        m_values[field] = value;
}

void TableAppender::append()
{
    // A prepared query keeps its bound values between runs, and the rows of a list repeat many of
    // their values: only what changed is converted and bound again. Named placeholders, because
    // Qt's positional binding spells the position as a text for every single value.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const int field = m_columns.at(i);
        QVariant value = std::exchange(m_values[field], QVariant());
        QVariant &last = m_lastValues[i];
        if (m_boundOnce && last == value && last.isNull() == value.isNull())
            continue;
        const QVariant engineValue = m_dialect.toEngineValue(m_schema.fields.at(field), value);
        if (m_native)
            m_native->bind(int(i), engineValue);
        else
            m_insert.bindValue(m_placeholders.at(i), engineValue);
        last = std::move(value);
    }
    m_boundOnce = true;
    if (m_native) {
        try {
            m_native->run();
        } catch (const Error &error) {
            throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, error.message()));
        }
        return;
    }
    if (!m_insert.exec())
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, engineMessage(m_insert.lastError())));
    m_insert.finish();
}

} // namespace prov
