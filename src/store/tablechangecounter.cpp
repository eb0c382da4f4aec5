// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tablechangecounter.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/table.h"
#include "util/error.h"

#include <QRegularExpression>

namespace prov {

const char *const TableChangeCounter::CounterTableName = "PROVCHANGES";

namespace {

// Group and table names go into trigger definitions, which take no bound values.
void requirePlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("\"%1\" ist kein zulässiger Tabellenname.").arg(name));
}

} // namespace

TableChangeCounter::TableChangeCounter(QString group, QStringList tables)
    : m_group(std::move(group)), m_tables(std::move(tables))
{
    requirePlainName(m_group);
    for (const QString &table : std::as_const(m_tables))
        requirePlainName(table);
}

QString TableChangeCounter::triggerName(const QString &table) const
{
    return QStringLiteral("provchg_%1_%2").arg(m_group, table).toLower();
}

std::optional<qint64> TableChangeCounter::stamp(Connection &connection) const
{
    if (!connection.schema(QString::fromLatin1(CounterTableName))) {
        m_coveredAtVersion.reset();
        return std::nullopt;
    }
    const Dialect &dialect = connection.dialect();
    const QString versionQuery = dialect.schemaVersionQuery();
    if (versionQuery.isEmpty())
        return checkedStamp(connection);
    // Tables and triggers change only with the schema: while its version stays, so does their cover.
    QSqlQuery &query = m_statements.prepared(
        connection.database(),
        QStringLiteral("SELECT (SELECT %1 FROM %2 WHERE %3 = ?), (%4)")
            .arg(dialect.quoteName(dialect.storedName(QStringLiteral("N"))),
                 dialect.quoteName(dialect.storedName(QString::fromLatin1(CounterTableName))),
                 dialect.quoteName(dialect.storedName(QStringLiteral("NAME"))), versionQuery),
        true);
    runPrepared(query, {m_group});
    const bool found = query.next();
    const QVariant counter = found ? query.value(0) : QVariant();
    const qint64 version = found ? query.value(1).toLongLong() : -1;
    query.finish();
    if (found && m_coveredAtVersion == version)
        return counter.isNull() ? std::nullopt : std::optional<qint64>(counter.toLongLong());
    // The version read before the catalog: a change in between makes the next call look again.
    const std::optional<qint64> result = checkedStamp(connection);
    m_coveredAtVersion = result && found ? std::optional<qint64>(version) : std::nullopt;
    return result;
}

std::optional<qint64> TableChangeCounter::checkedStamp(Connection &connection) const
{
    const Dialect &dialect = connection.dialect();
    const QString counter = dialect.quoteName(dialect.storedName(QString::fromLatin1(CounterTableName)));
    // Every name that starts with the prefix: from the prefix up to its last character raised by one.
    const QString prefix = triggerName(QString());
    QString beyond = prefix;
    beyond.back() = QChar(beyond.back().unicode() + 1);
    QVariantList values{m_group};
    for (const QString &table : m_tables)
        values.append(dialect.storedName(table));
    values << prefix << beyond;
    QSqlQuery &query = m_statements.prepared(
        connection.database(),
        QStringLiteral("SELECT (SELECT %1 FROM %2 WHERE %3 = ?), cover.* FROM (%4) cover")
            .arg(dialect.quoteName(dialect.storedName(QStringLiteral("N"))), counter,
                 dialect.quoteName(dialect.storedName(QStringLiteral("NAME"))),
                 dialect.triggerCoverQuery(int(m_tables.size()))),
        true);
    runPrepared(query, values);
    std::optional<qint64> result;
    if (query.next() && !query.value(0).isNull() && query.value(1).toInt() == query.value(2).toInt())
        result = query.value(0).toLongLong();
    query.finish();
    return result;
}

void TableChangeCounter::install(Connection &connection) const
{
    const QString counterName = QString::fromLatin1(CounterTableName);
    CreateTableIfMissing(connection, counterName,
                         {{.name = QStringLiteral("NAME"), .type = FieldType::String, .size = 40},
                          {.name = QStringLiteral("N"), .type = FieldType::Integer, .size = 0}},
                         {{.name = QStringLiteral("NAME"), .expression = QStringLiteral("NAME"), .unique = true}});
    const Dialect &dialect = connection.dialect();
    const QString counter = dialect.storedName(counterName);
    Transaction transaction(connection);
    QSqlDatabase db = connection.database();
    dialect.lockSchemaChanges(db);
    const QString name = dialect.quoteName(dialect.storedName(QStringLiteral("NAME")));
    QSqlQuery present = connection.execute(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(dialect.quoteName(counter), name), {m_group});
    if (!present.next() || present.value(0).toInt() == 0) {
        connection.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, 0)")
                               .arg(dialect.quoteName(counter), name,
                                    dialect.quoteName(dialect.storedName(QStringLiteral("N")))),
                           {m_group});
    }
    for (const QString &table : m_tables) {
        connection.forgetSchema(table);
        const TableSchema *schema = connection.schema(table);
        if (!schema || schema->temporary)
            continue;
        for (const QString &statement : dialect.changeTriggerStatements(schema->name, triggerName(table), counter, m_group))
            connection.execute(statement);
    }
    transaction.commit();
}

} // namespace prov
