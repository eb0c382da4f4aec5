// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tableappender.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/postgrescopy.h"
#include "store/sqliterowstatement.h"
#include "store/statement.h"
#include "util/error.h"

#include <utility>

namespace prov {

// Builds one column list for every non-AutoInc field, so the engine assigns the ID, and uses it
// both for a prepared SQLite INSERT and for a PostgreSQL COPY. The INSERT is tried first; when it
// yields no statement, the COPY is opened on the same table text, and with neither the constructor
// raises.
TableAppender::TableAppender(Connection &connection, const QString &tableName)
    : m_dialect(connection.dialect())
{
    const TableSchema *schema = connection.schema(tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 existiert nicht.").arg(bareTableName(tableName)));
    m_schema = *schema;
    // Temporary tables are private to this connection, so only stored tables are checked for a
    // lock held elsewhere.
    if (!m_schema.temporary)
        connection.checkTableWritable(m_schema.name);
    QStringList columns;
    QStringList placeholders;
    // Placeholders carry the field number but are bound by column position. For example, fields ID
    // (AutoInc), NAME and N give m_columns [1, 2] and the placeholders ":f1, :f2", bound as 0 and
    // 1.
    for (int i = 0; i < m_schema.fields.size(); ++i) {
        if (m_schema.fields.at(i).type == FieldType::AutoInc)
            continue;
        m_columns.append(i);
        columns.append(m_dialect.quoteName(m_schema.fields.at(i).name));
        placeholders.append(QStringLiteral(":f%1").arg(i));
    }
    // Row values and their prepared flags are kept by field, while the last bound state is kept by
    // column. With three fields, one of them AutoInc, the sizes are 3, 3, 2 and 2.
    m_values.resize(m_schema.fields.size());
    m_fromPrepared.resize(m_schema.fields.size());
    m_lastValues.resize(m_columns.size());
    m_lastFromPrepared.resize(m_columns.size());
    // A temporary table is named within the dialect's temporary schema, so the statement reaches
    // the connection's own table.
    const QString prefix = m_schema.temporary ? m_dialect.temporarySchema() + QLatin1Char('.') : QString();
    const QString table = prefix + m_dialect.quoteName(m_schema.name) + QLatin1String(" (") + columns.join(QLatin1String(", "))
        + QLatin1Char(')');
    try {
        m_native = SqliteRowStatement::prepare(connection.database(), QLatin1String("INSERT INTO ") + table + QLatin1String(" VALUES (")
                                                                          + placeholders.join(QLatin1String(", ")) + QLatin1Char(')'));
    } catch (const Error &error) {
        // throwWriteFailure never returns, so a failed prepare does not fall through to the COPY
        // attempt.
        throwWriteFailure(error.message());
    }
    if (!m_native)
        m_copy = PostgresCopy::open(connection.database(), QLatin1String("COPY ") + table + QLatin1String(" FROM STDIN"));
    if (!m_native && !m_copy)
        throwWriteFailure(QStringLiteral("der Datenbanktreiber wird nicht unterstützt"));
}

TableAppender::~TableAppender() = default;

void TableAppender::throwWriteFailure(const QString &reason) const
{
    throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, reason));
}

// A negative result from the schema means the name is missing, which is turned into an error here.
int TableAppender::fieldIndex(const QString &name) const
{
    const int index = m_schema.fieldIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Das Feld %1 fehlt in der Tabelle %2.").arg(name, m_schema.name));
    return index;
}

// By column: the engine values of the fields set. On SQLite their texts lie one after another in
// one buffer, converted as the statement binds them, so that binding a row's many texts reads
// little memory; on PostgreSQL they are kept as the fields of COPY.
struct PreparedValues
{
    QList<int> columns;
    QVariantList values; ///< by column, as far as needed; on SQLite not the texts
    QByteArray texts;
    QList<std::pair<int, int>> textSpans; ///< by column: offset and size in texts; size -1 for none
    QList<QByteArray> copyFields;         ///< by column, on PostgreSQL
};

// An out-of-range field is ignored. Clearing the prepared flag makes this value win over prepared
// values set earlier for the same row.
void TableAppender::setValue(int field, const QVariant &value)
{
    if (field >= 0 && field < m_values.size()) {
        m_values[field] = value;
        m_fromPrepared[field] = false;
    }
}

// For each given field, the column position is found, the value is converted once, and it is
// stored by column. On COPY this is the field text. On SQLite, texts are appended to one buffer
// with their spans: "AB" then "XYZ" give {0, 2} and {2, 3}. Other valid values go into values,
// which grows only as far as the column. An invalid value leaves span -1 and no entry, so it is
// later bound as an empty QVariant.
std::shared_ptr<const PreparedValues> TableAppender::prepareValues(const QList<int> &fields, const QVariantList &values) const
{
    auto prepared = std::make_shared<PreparedValues>();
    if (m_copy)
        prepared->copyFields.resize(m_columns.size());
    else
        prepared->textSpans.resize(m_columns.size(), {0, -1});
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const qsizetype column = m_columns.indexOf(fields.at(i));
        // AutoInc fields and unknown field numbers are not in m_columns and so raise here.
        if (column < 0)
            throw Error(QStringLiteral("Das Feld %1 wird in der Tabelle %2 nicht geschrieben.").arg(fields.at(i)).arg(m_schema.name));
        const QVariant engineValue = m_dialect.toEngineValue(m_schema.fields.at(fields.at(i)), values.value(i));
        prepared->columns.append(int(column));
        if (m_copy) {
            prepared->copyFields[column] = PostgresCopy::fieldOf(engineValue);
        } else if (const std::optional<QByteArray> text = SqliteRowStatement::textOf(engineValue)) {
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

// A null pointer changes nothing. Each prepared field drops any plain value set for it, so the
// last call, whether setValue or this one, decides.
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
    // COPY sends every column of every row. std::exchange resets the value and the flag, so the
    // next row starts with all fields unset, which means NULL.
    if (m_copy) {
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const int field = m_columns.at(i);
            const QVariant value = std::exchange(m_values[field], QVariant());
            m_copy->addField(std::exchange(m_fromPrepared[field], false)
                                 ? m_prepared->copyFields.at(i)
                                 : PostgresCopy::fieldOf(m_dialect.toEngineValue(m_schema.fields.at(field), value)));
        }
        // The prepared set belongs to this row only; the next row must set it again.
        m_prepared.reset();
        try {
            m_copy->endRow();
        } catch (const Error &error) {
            throwWriteFailure(error.message());
        }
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
        // The extra isNull check keeps a NULL apart from a non-null value that compares equal.
        // Rows with NAME "A", "A", "B" bind NAME for the first and third only.
        if (m_boundOnce && !boundFromPrepared && last == value && last.isNull() == value.isNull())
            continue;
        m_native->bind(int(i), m_dialect.toEngineValue(m_schema.fields.at(field), value));
        last = std::move(value);
    }
    // Holding the object keeps the buffer that the bound texts point into alive until the next
    // rebind; m_prepared is left empty for the next row.
    m_lastPrepared = std::move(m_prepared);
    m_boundOnce = true;
    try {
        m_native->run();
    } catch (const Error &error) {
        throwWriteFailure(error.message());
    }
}

void TableAppender::finish()
{
    // On SQLite every row already ran at append(), so nothing waits.
    if (!m_copy)
        return;
    try {
        m_copy->flush();
    } catch (const Error &error) {
        throwWriteFailure(error.message());
    }
}

} // namespace prov
