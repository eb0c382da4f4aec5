// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/connection.h"
#include "store/dialect.h"
#include "store/table.h"
#include "util/error.h"

namespace prov {

namespace {

// The catalog as it is now, not as this connection saw it before.
const TableSchema *freshSchema(Connection &connection, const QString &tableName)
{
    // Forgetting the cached schema first makes the next lookup read the catalog again, so tables
    // and indexes created since the last read are seen; the result is null when the table does not
    // exist.
    connection.forgetSchema(tableName);
    return connection.schema(tableName);
}

// Splits the index expression (or the index name when the expression is empty) at semicolons into
// trimmed field names, skipping empty parts. With an existing table each name must be one of its
// fields and yields that field's stored name, otherwise Error is raised. Without a table, each
// name passes through the dialect's storedName. Example: the expression "KUNDE; DATUM" gives two
// columns in that order.
QStringList indexColumns(const Dialect &dialect, const TableSchema *existing, const IndexDefinition &index)
{
    const QString expression = index.expression.isEmpty() ? index.name : index.expression;
    QStringList columns;
    for (const QString &part : expression.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const int field = existing ? existing->fieldIndex(name) : -1;
        if (existing && field < 0)
            throw Error(QStringLiteral("Der Index %1 nennt das Feld %2, das die Tabelle %3 nicht hat.").arg(index.name, name, existing->name));
        columns.append(field >= 0 ? existing->fields.at(field).name : dialect.storedName(name));
    }
    return columns;
}

void createIndexes(Connection &connection, const QString &storedTable, const TableSchema *existing, const IndexList &indexes)
{
    const Dialect &dialect = connection.dialect();
    for (const IndexDefinition &index : indexes) {
        // Indexes the table already has under the same name are skipped, so a repeated call only
        // adds the missing ones.
        if (existing && existing->index(index.name))
            continue;
        // The stored index name joins table and index name, e.g. table T with index NR gives
        // storedName("T_NR").
        const QString indexName = dialect.storedName(storedTable + QLatin1Char('_') + index.name);
        connection.execute(dialect.createIndexStatement(storedTable, indexName, indexColumns(dialect, existing, index), index.unique));
    }
}

void createTable(Connection &connection, const QString &tableName, const FieldList &fields, const IndexList &indexes, bool temporary)
{
    const Dialect &dialect = connection.dialect();
    QSqlDatabase db = connection.database();
    dialect.lockSchemaChanges(db);
    dialect.prepareSchema(db);
    const QString storedTable = dialect.storedName(bareTableName(tableName));
    connection.execute(dialect.createTableStatement(storedTable, fields, temporary));
    // Passing no existing schema makes indexColumns take the field names as given instead of
    // checking them against the catalog.
    createIndexes(connection, storedTable, nullptr, indexes);
}

} // namespace

// True only when the table exists in the current catalog and has every listed index by name;
// indexes not listed do not matter, and an empty list checks existence alone.
bool TableFilesExist(Connection &connection, const QString &tableName, const IndexList &indexes)
{
    const TableSchema *schema = freshSchema(connection, tableName);
    if (!schema)
        return false;
    for (const IndexDefinition &index : indexes) {
        if (!schema->index(index.name))
            return false;
    }
    return true;
}

void CreateTableIfMissing(Connection &connection, const QString &tableName, const FieldList &fields, const IndexList &indexes)
{
    try {
        Transaction transaction(connection);
        QSqlDatabase db = connection.database();
        // The lock is taken before the catalog is read, so the existence check and the creation
        // that follows both happen under it.
        connection.dialect().lockSchemaChanges(db);
        const TableSchema *existing = freshSchema(connection, tableName);
        // An existing table only gets its missing indexes; its fields are not compared with
        // fields.
        if (existing)
            createIndexes(connection, existing->name, existing, indexes);
        else
            createTable(connection, tableName, fields, indexes, false);
        transaction.commit();
    } catch (const Error &error) {
        // The cache may hold a schema read inside the failed transaction, so it is dropped before
        // the error is raised again with the table name.
        connection.forgetSchema(tableName);
        throw Error(QStringLiteral("Die Tabelle %1 kann nicht angelegt werden: %2").arg(bareTableName(tableName), error.message()));
    }
    // On success the cached schema is dropped as well, so the next lookup sees the new table or
    // indexes.
    connection.forgetSchema(tableName);
}

void CreateTemporaryTable(Connection &connection, const QString &tableName, const FieldList &fields, const IndexList &indexes)
{
    const Dialect &dialect = connection.dialect();
    try {
        Transaction transaction(connection);
        // Any earlier temporary table of this name is dropped first, so the new one always starts
        // empty with exactly the given fields.
        connection.execute(QStringLiteral("DROP TABLE IF EXISTS %1.%2")
                               .arg(dialect.temporarySchema(), dialect.quoteName(dialect.storedName(bareTableName(tableName)))));
        createTable(connection, tableName, fields, indexes, true);
        transaction.commit();
    } catch (const Error &error) {
        connection.forgetSchema(tableName);
        throw Error(QStringLiteral("Die Tabelle %1 kann nicht angelegt werden: %2").arg(bareTableName(tableName), error.message()));
    }
    connection.forgetSchema(tableName);
}

void RemoveTable(Connection &connection, const QString &tableName)
{
    try {
        Transaction transaction(connection);
        // A missing table is not an error: the transaction commits with nothing dropped.
        if (const TableSchema *schema = freshSchema(connection, tableName)) {
            const Dialect &dialect = connection.dialect();
            // Temporary tables are addressed through the dialect's temporary schema, all others by
            // their quoted name alone.
            const QString prefix = schema->temporary ? dialect.temporarySchema() + QLatin1Char('.') : QString();
            connection.execute(QStringLiteral("DROP TABLE %1%2").arg(prefix, dialect.quoteName(schema->name)));
        }
        transaction.commit();
    } catch (const Error &error) {
        connection.forgetSchema(tableName);
        throw Error(QStringLiteral("Die Tabelle %1 kann nicht entfernt werden: %2").arg(bareTableName(tableName), error.message()));
    }
    connection.forgetSchema(tableName);
}

} // namespace prov
