// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tableupdater.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/preparedstatement.h"
#include "store/serverloss.h"
#include "store/statement.h"
#include "util/error.h"

#include <optional>

namespace prov {

// Resolves ID, each field and the optional guard to field indexes, then builds the single-row
// statement "UPDATE t SET a = ?, ... WHERE ID = ? [AND guard = ?] [AND lock condition]" and the
// batch statement with RowsPerStatement ID placeholders. The single-row statement is prepared
// here, the batch one on first use of updateAll.
TableUpdater::TableUpdater(Connection &connection, const QString &tableName, const QStringList &fields,
                           const QString &guardField)
    : m_connection(connection), m_dialect(connection.dialect()), m_updateAll(connection.database())
{
    const TableSchema *schema = connection.schema(tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 existiert nicht.").arg(bareTableName(tableName)));
    // The schema is copied, so the field indexes found below stay valid after the connection
    // forgets its cached schema.
    m_schema = *schema;
    auto fieldOf = [this](const QString &name) {
        const int index = m_schema.fieldIndex(name);
        if (index < 0)
            throw Error(QStringLiteral("Die Tabelle %1 hat kein Feld %2.").arg(m_schema.name, name));
        return index;
    };
    m_idField = fieldOf(QStringLiteral("ID"));
    QStringList assignments;
    for (const QString &name : fields) {
        m_fields.append(fieldOf(name));
        assignments.append(m_dialect.quoteName(m_schema.fields.at(m_fields.last()).name) + QLatin1String(" = ?"));
    }
    const QString idColumn = m_dialect.quoteName(m_schema.fields.at(m_idField).name);
    QString condition = m_dialect.quoteName(m_schema.fields.at(m_idField).name) + QLatin1String(" = ?");
    if (!guardField.isEmpty()) {
        m_guardField = fieldOf(guardField);
        condition += QLatin1String(" AND ") + m_dialect.quoteName(m_schema.fields.at(m_guardField).name) + QLatin1String(" = ?");
    }
    // Temporary tables get no lock check, neither in the statement nor through checkTableWritable.
    if (!m_schema.temporary)
        m_lockCondition = m_dialect.writableCondition();
    if (!m_lockCondition.isEmpty())
        condition += QLatin1String(" AND ") + m_lockCondition;
    const QString prefix = m_schema.temporary ? m_dialect.temporarySchema() + QLatin1Char('.') : QString();
    const QString sql = QLatin1String("UPDATE ") + prefix + m_dialect.quoteName(m_schema.name) + QLatin1String(" SET ")
        + assignments.join(QLatin1String(", ")) + QLatin1String(" WHERE ") + condition;
    // RowsPerStatement placeholders, e.g. 64 times "?" joined into "?, ?, ..., ?".
    QStringList idParameters(RowsPerStatement, QStringLiteral("?"));
    m_updateAllSql = QLatin1String("UPDATE ") + prefix + m_dialect.quoteName(m_schema.name) + QLatin1String(" SET ")
        + assignments.join(QLatin1String(", ")) + QLatin1String(" WHERE ") + idColumn + QLatin1String(" IN (")
        + idParameters.join(QLatin1String(", ")) + QLatin1Char(')');
    try {
        m_update = PreparedStatement::prepare(connection, sql);
    } catch (const Error &refused) {
        throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, refused.message()));
    }
}

TableUpdater::TableUpdater(TableUpdater &&) noexcept = default;
TableUpdater::~TableUpdater() = default;

bool TableUpdater::update(const QVariant &id, const QVariantList &values, const QVariant &guarded)
{
    // One statement is atomic: where it keeps the table's lock itself, it needs no transaction.
    std::optional<Transaction> transaction;
    // Without a lock condition inside the statement, the write runs in a transaction and the lock
    // is checked before it.
    if (m_lockCondition.isEmpty()) {
        transaction.emplace(m_connection);
        if (!m_schema.temporary)
            m_connection.checkTableWritable(m_schema.name);
    }
    // Parameters follow the placeholders in order: field values, ID, guard value if any, then the
    // table name for the lock condition.
    QVariantList bound;
    bound.reserve(m_fields.size() + 3);
    for (int i = 0; i < m_fields.size(); ++i)
        bound.append(m_dialect.toEngineValue(m_schema.fields.at(m_fields.at(i)), values.value(i)));
    bound.append(m_dialect.toEngineValue(m_schema.fields.at(m_idField), id));
    if (m_guardField >= 0)
        bound.append(m_dialect.toEngineValue(m_schema.fields.at(m_guardField), guarded));
    if (!m_lockCondition.isEmpty())
        bound.append(m_schema.name.toLower());
    bool found = false;
    {
        const FinishedAfterUse finished(*m_update);
        try {
            m_update->run(bound);
        } catch (const Error &refused) {
            throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, refused.message()));
        }
        // No affected row means no row matched the ID, the guard value or the lock condition.
        found = m_update->rowsAffected() > 0;
    }
    // When the lock is part of the statement and nothing was written, checkTableWritable in a
    // transaction of its own tells a lock held by another connection apart: that raises Error,
    // while a gone or changed row returns false.
    if (transaction) {
        transaction->commit();
    } else if (!found) {
        // Nothing written: the row is gone or changed, or another connection holds the lock.
        Transaction check(m_connection);
        m_connection.checkTableWritable(m_schema.name);
        check.commit();
    }
    return found;
}

// An empty ID list returns 0 without opening a transaction; otherwise all parts are written in one
// transaction that commits only when every part succeeded.
int TableUpdater::updateAll(const QVariantList &ids, const QVariantList &values)
{
    if (ids.isEmpty())
        return 0;
    Transaction transaction(m_connection);
    if (!m_schema.temporary)
        m_connection.checkTableWritable(m_schema.name);
    if (!m_updateAllPrepared) {
        m_updateAll.setForwardOnly(true);
        if (!m_updateAll.prepare(m_updateAllSql))
            throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, statementFailure(m_updateAll)));
        m_updateAllPrepared = true;
    }
    const FieldDefinition &idField = m_schema.fields.at(m_idField);
    int written = 0;
    // Example: 150 IDs give parts starting at 0, 64 and 128; the last part binds IDs 128 to 149
    // and fills its remaining 42 placeholders with ID 128 again, which matches the same row and so
    // adds no count.
    for (qsizetype first = 0; first < ids.size(); first += RowsPerStatement) {
        // The field values take placeholders 0 to n-1 and are bound again for every part; the IDs
        // follow at n onward.
        for (int i = 0; i < m_fields.size(); ++i)
            m_updateAll.bindValue(i, m_dialect.toEngineValue(m_schema.fields.at(m_fields.at(i)), values.value(i)));
        // A short last part repeats its first ID: one prepared statement serves every part.
        for (int i = 0; i < RowsPerStatement; ++i) {
            const qsizetype position = first + i < ids.size() ? first + i : first;
            m_updateAll.bindValue(int(m_fields.size()) + i, m_dialect.toEngineValue(idField, ids.at(position)));
        }
        // On failure the statement is finished and the error raised before commit, so no part of
        // the batch is committed.
        if (!m_updateAll.exec()) {
            const QString message = statementFailure(m_updateAll);
            m_updateAll.finish();
            throw Error(QStringLiteral("Tabelle %1 kann nicht geschrieben werden: %2").arg(m_schema.name, message));
        }
        // qMax keeps a count of -1, which the driver reports when it cannot tell the number, from
        // lowering the total.
        written += qMax(0, m_updateAll.numRowsAffected());
        m_updateAll.finish();
    }
    transaction.commit();
    return written;
}

} // namespace prov
