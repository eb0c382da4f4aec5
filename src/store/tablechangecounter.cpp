// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/tablechangecounter.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/table.h"
#include "util/error.h"

#include <QRegularExpression>

namespace prov {

// Holds one row per group: NAME is the group and N is the counter the triggers raise.
const char *const TableChangeCounter::CounterTableName = "PROVCHANGES";

namespace {

// Group and table names go into trigger definitions, which take no bound values.
void requirePlainName(const QString &name)
{
    // A name must start with a letter followed by letters, digits or '_'. "a-b" and "1x" are
    // rejected.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("\"%1\" ist kein zulässiger Tabellenname.").arg(name));
}

} // namespace

// Checking here means every later piece of SQL built from the group or table names contains only
// such names.
TableChangeCounter::TableChangeCounter(QString group, QStringList tables)
    : m_group(std::move(group)), m_tables(std::move(tables))
{
    requirePlainName(m_group);
    for (const QString &table : std::as_const(m_tables))
        requirePlainName(table);
}

QString TableChangeCounter::triggerName(const QString &table) const
{
    // Lowercased: group "Orders" and table "Kunden" give "provchg_orders_kunden". With an empty
    // table this is the prefix shared by every trigger of the group.
    return QStringLiteral("provchg_%1_%2").arg(m_group, table).toLower();
}

std::optional<qint64> TableChangeCounter::stamp(Connection &connection) const
{
    // Without the counter table there is nothing to probe, so the cached probe is dropped as well.
    if (!connection.schema(QString::fromLatin1(CounterTableName))) {
        m_probe.reset();
        return std::nullopt;
    }
    const Dialect &dialect = connection.dialect();
    const Probe checked = coverChecked(dialect);
    const QString versionQuery = dialect.schemaVersionQuery();
    if (versionQuery.isEmpty()) {
        // The engine's check is cheap enough to make every time.
        const std::optional<qint64> result = stampOf(row(connection, QStringLiteral("SELECT ") + checked.expression, checked.values, 1).at(0));
        // The cover-checked expression is cached as the probe only when the cover held, so probe()
        // stays empty otherwise.
        m_probe = result ? std::optional<Probe>(checked) : std::nullopt;
        return result;
    }
    // Tables and triggers change only with the schema: while its version stays, so does their
    // cover. The version is read in the same statement as the catalog.
    if (m_probe) {
        // The cached probe compares the schema version. Once the version moved it yields NULL, and
        // the full check below runs instead.
        if (const std::optional<qint64> probed = stampOf(row(connection, QStringLiteral("SELECT ") + m_probe->expression, m_probe->values, 1).at(0)))
            return probed;
    }
    // Column 0 is the stamp and column 1 is the schema version read alongside it.
    const QVariantList found = row(connection, QStringLiteral("SELECT %1, (%2)").arg(checked.expression, versionQuery), checked.values, 2);
    const std::optional<qint64> result = stampOf(found.at(0));
    // The probe is reset before it is rebuilt, so a cover that fails leaves no probe behind.
    m_probe.reset();
    if (result) {
        // The new probe binds the version just read and the group. While the version is unchanged,
        // it reads N straight from the group's row.
        m_probe = Probe{QStringLiteral("(SELECT CASE WHEN (%1) = ? THEN (SELECT %2 FROM %3 WHERE %4 = ?) END)")
                            .arg(versionQuery, dialect.quoteName(dialect.storedName(QStringLiteral("N"))),
                                 dialect.quoteName(dialect.storedName(QString::fromLatin1(CounterTableName))),
                                 dialect.quoteName(dialect.storedName(QStringLiteral("NAME")))),
                        {found.at(1), m_group}};
    }
    return result;
}

TableChangeCounter::Probe TableChangeCounter::coverChecked(const Dialect &dialect) const
{
    // Every trigger name that starts with the prefix: from the prefix up to its last character raised by one.
    const QString prefix = triggerName(QString());
    QString beyond = prefix;
    // Raises the final '_' of the prefix by one character, so the half-open range from prefix to
    // beyond holds exactly the names that begin with the prefix.
    beyond.back() = QChar(beyond.back().unicode() + 1);
    Probe probe;
    probe.expression =
        QStringLiteral("(SELECT CASE WHEN cover.triggered = cover.present THEN (SELECT %1 FROM %2 WHERE %3 = ?) END "
                       "FROM (%4) cover)")
            .arg(dialect.quoteName(dialect.storedName(QStringLiteral("N"))),
                 dialect.quoteName(dialect.storedName(QString::fromLatin1(CounterTableName))),
                 dialect.quoteName(dialect.storedName(QStringLiteral("NAME"))),
                 dialect.triggerCoverQuery(int(m_tables.size())));
    // The order of the bound values follows the placeholders in the text: first the group of the
    // inner SELECT, then one stored name per watched table, then the two range ends for
    // triggerCoverQuery.
    probe.values.append(m_group);
    for (const QString &table : m_tables)
        probe.values.append(dialect.storedName(table));
    probe.values << prefix << beyond;
    return probe;
}

QVariantList TableChangeCounter::row(Connection &connection, const QString &sql, const QVariantList &values, int columns) const
{
    // A row missing from the result yields invalid QVariants, which stampOf reads as NULL.
    // finish() frees the cached statement for its next run.
    QSqlQuery &query = m_statements.prepared(connection.database(), sql, true);
    runPrepared(query, values);
    QVariantList result;
    const bool found = query.next();
    for (int column = 0; column < columns; ++column)
        result.append(found ? query.value(column) : QVariant());
    query.finish();
    return result;
}

std::optional<qint64> TableChangeCounter::stampOf(const QVariant &probed)
{
    if (probed.isNull())
        return std::nullopt;
    return probed.toLongLong();
}

void TableChangeCounter::install(Connection &connection) const
{
    const QString counterName = QString::fromLatin1(CounterTableName);
    // Created outside the transaction below; the unique index on NAME allows only one counter row
    // per group.
    CreateTableIfMissing(connection, counterName,
                         {{.name = QStringLiteral("NAME"), .type = FieldType::String, .size = 40},
                          {.name = QStringLiteral("N"), .type = FieldType::Integer, .size = 0}},
                         {{.name = QStringLiteral("NAME"), .expression = QStringLiteral("NAME"), .unique = true}});
    const Dialect &dialect = connection.dialect();
    const QString counter = dialect.storedName(counterName);
    Transaction transaction(connection);
    QSqlDatabase db = connection.database();
    // Schema changes are locked for the length of the transaction, so the counter row and the
    // triggers are made together.
    dialect.lockSchemaChanges(db);
    const QString name = dialect.quoteName(dialect.storedName(QStringLiteral("NAME")));
    QSqlQuery present = connection.execute(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(dialect.quoteName(counter), name), {m_group});
    // No row or a count of 0 means the group is new; its counter starts at 0.
    if (!present.next() || present.value(0).toInt() == 0) {
        connection.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, 0)")
                               .arg(dialect.quoteName(counter), name,
                                    dialect.quoteName(dialect.storedName(QStringLiteral("N")))),
                           {m_group});
    }
    for (const QString &table : m_tables) {
        // The cached schema is dropped so that a table made or changed since is read afresh before
        // its triggers are made.
        connection.forgetSchema(table);
        const TableSchema *schema = connection.schema(table);
        // Missing tables and temporary tables get no triggers.
        if (!schema || schema->temporary)
            continue;
        for (const QString &statement : dialect.changeTriggerStatements(schema->name, triggerName(table), counter, m_group))
            connection.execute(statement);
    }
    transaction.commit();
}

} // namespace prov
