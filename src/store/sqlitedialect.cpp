// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/dialect.h"

#include "store/statement.h"
#include "util/error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace prov {

namespace {

// Thin wrapper used by the schema queries below. Values are passed to runStatement separately from
// the SQL text.
QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return runStatement(db, sql, values);
}

QString tagOf(const QString &indexName, const QString &table)
{
    // Example: index "orders_ByDate" on table "Orders" gives the tag "ByDate". An index named just
    // "Orders_", or one without the prefix, keeps its full name.
    const QString prefix = table + QLatin1Char('_');
    if (indexName.startsWith(prefix, Qt::CaseInsensitive) && indexName.size() > prefix.size())
        return indexName.mid(prefix.size());
    return indexName;
}

// flock() on one file per table: the kernel ends a lock with its process, also when it dies.
// Every connection has its own descriptors, so two connections of one process exclude each other too.
class SqliteLocker : public TableLocker
{
public:
    // The folder is created when the first lock file is needed, not here.
    explicit SqliteLocker(QString lockFolder) : m_lockFolder(std::move(lockFolder)) {}
    ~SqliteLocker() override
    {
        // Closing a descriptor releases its flock, so destroying the locker drops every lock it
        // holds.
        for (int fd : std::as_const(m_files))
            ::close(fd);
    }

    bool tryLock(const QString &table) override
    {
        const int fd = fileOf(table);
        // Non-blocking. On a descriptor that already holds a shared lock from checkWritable, flock
        // converts that lock to exclusive.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_exclusive.insert(table);
            // The shared lock has become this exclusive one, so transactionEnded must no longer
            // release it.
            m_shared.remove(table);
            return true;
        }
        // EWOULDBLOCK means another descriptor, in this process or another, holds a conflicting
        // lock. Any other errno is raised as an error.
        if (errno == EWOULDBLOCK)
            return false;
        throw Error(QStringLiteral("Tabelle %1 kann nicht gesperrt werden: %2").arg(table, QString::fromLocal8Bit(std::strerror(errno))));
    }

    void unlock(const QString &table) override
    {
        // Releases only tables taken through tryLock. A shared lock from checkWritable stays until
        // transactionEnded.
        if (!m_exclusive.remove(table))
            return;
        ::flock(fileOf(table), LOCK_UN);
    }

    void checkWritable(const QString &table) override
    {
        // A table this locker already holds needs no new lock. The shared lock keeps other
        // lockers' tryLock from succeeding until the transaction ends.
        if (m_exclusive.contains(table) || m_shared.contains(table))
            return;
        if (::flock(fileOf(table), LOCK_SH | LOCK_NB) != 0)
            throw Error(tableLockedMessage(table), 5035);
        m_shared.insert(table);
    }

    void transactionEnded() override
    {
        // Releases only the shared locks; exclusive ones stay until unlock.
        for (const QString &table : std::as_const(m_shared))
            ::flock(fileOf(table), LOCK_UN);
        m_shared.clear();
    }

private:
    int fileOf(const QString &table)
    {
        // One descriptor per table for the locker's lifetime. Later calls reuse it, so every lock
        // change applies to the same open file.
        const auto found = m_files.constFind(table);
        if (found != m_files.constEnd())
            return found.value();
        if (!QDir().mkpath(m_lockFolder))
            throw Error(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(m_lockFolder));
        // Characters other than letters, digits and '_' become '_', e.g. "setup.ADT" gives
        // "setup_ADT.lock".
        QString fileName = table;
        for (QChar &c : fileName) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        }
        const QByteArray path = QFile::encodeName(QDir(m_lockFolder).filePath(fileName + QLatin1String(".lock")));
        // O_CREAT lets the first locker create the file. O_CLOEXEC keeps child processes from
        // inheriting the descriptor and with it the lock.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            throw Error(QStringLiteral("Die Sperrdatei %1 kann nicht geöffnet werden: %2")
                            .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno))));
        m_files.insert(table, fd);
        return fd;
    }

    QString m_lockFolder;
    // Maps each table name to its open lock-file descriptor.
    QHash<QString, int> m_files;
    // Tables held exclusively through tryLock.
    QSet<QString> m_exclusive;
    // Tables held shared through checkWritable until transactionEnded.
    QSet<QString> m_shared;
};

class SqliteDialect : public Dialect
{
public:
    // The lock folder sits beside the database file, so every process opening that file uses the
    // same lock files.
    explicit SqliteDialect(const QString &databaseFile)
        : m_lockFolder(QFileInfo(databaseFile).absoluteDir().filePath(QStringLiteral(".locks")))
    {
    }

    QString name() const override { return QStringLiteral("SQLite"); }

    void setProgressHandler(QSqlDatabase &db, const std::function<void()> *handler) const override
    {
        // Only the SQLite driver hands out an sqlite3* handle; for any other handle type the call
        // does nothing.
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
        if (!connection)
            return;
        if (!handler) {
            // A null handler removes any handler installed earlier.
            sqlite3_progress_handler(connection, 0, nullptr, nullptr);
            return;
        }
        // About a millisecond of work between calls.
        constexpr int instructionsBetweenCalls = 100000;
        // SQLite keeps only the raw pointer as user data, so the std::function must stay alive
        // until it is replaced or removed.
        sqlite3_progress_handler(
            connection, instructionsBetweenCalls,
            [](void *callback) {
                (*static_cast<const std::function<void()> *>(callback))();
                // Returning 0 lets the running statement continue.
                return 0;
            },
            const_cast<std::function<void()> *>(handler));
    }
    bool isPostgres() const override { return false; }
    QString storedName(const QString &name) const override { return name; }

    QString columnType(const FieldDefinition &field) const override
    {
        switch (field.type) {
        case FieldType::AutoInc: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case FieldType::Integer: return QStringLiteral("INTEGER");
        case FieldType::Smallint: return QStringLiteral("SMALLINT");
        // A size below 1 becomes VARCHAR(1); SQLite itself does not enforce the declared length.
        case FieldType::String: return QStringLiteral("VARCHAR(%1)").arg(qMax(field.size, 1));
        case FieldType::Float: return QStringLiteral("DOUBLE");
        case FieldType::Currency: return QStringLiteral("NUMERIC");
        case FieldType::Boolean: return QStringLiteral("BOOLEAN");
        case FieldType::DateTime: return QStringLiteral("DATETIME");
        case FieldType::Memo: return QStringLiteral("TEXT");
        case FieldType::Blob: return QStringLiteral("BLOB");
        }
        // Reached only for a type value outside the listed cases.
        return QStringLiteral("TEXT");
    }

    QString createTableStatement(const QString &storedTable, const FieldList &fields, bool temporary) const override
    {
        QString statement = Dialect::createTableStatement(storedTable, fields, temporary);
        // A private table lives for one list and is filled anew: IDs unique across deletions are
        // not needed there, and AUTOINCREMENT costs a write of its counter for every row.
        if (temporary)
            statement.replace(QLatin1String(" PRIMARY KEY AUTOINCREMENT"), QLatin1String(" PRIMARY KEY"));
        return statement;
    }

    std::optional<TableSchema> readSchema(QSqlDatabase &db, const QString &tableName) const override
    {
        TableSchema schema;
        QString schemaName;
        // Looks in temp before main, as SQLite does for an unqualified name, so a temporary table
        // shadows a permanent one of the same name.
        for (const char *candidate : {"temp", "main"}) {
            const QString master = QLatin1String(candidate) == QLatin1String("temp") ? QStringLiteral("sqlite_temp_master")
                                                                                      : QStringLiteral("sqlite_master");
            QSqlQuery found = run(db, QStringLiteral("SELECT name FROM %1 WHERE type = 'table' AND lower(name) = lower(?)").arg(master),
                                  {tableName});
            if (found.next()) {
                schema.name = found.value(0).toString();
                schemaName = QLatin1String(candidate);
                break;
            }
        }
        if (schemaName.isEmpty())
            return std::nullopt;
        schema.temporary = schemaName == QLatin1String("temp");

        QSqlQuery columns = run(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?) ORDER BY cid"),
                                {schema.name, schemaName});
        int keyColumns = 0;
        int keyField = -1;
        while (columns.next()) {
            schema.fields.append(fieldFromDeclaredType(columns.value(0).toString(), columns.value(1).toString()));
            // pk is the column's position in the primary key, 0 for columns outside it.
            if (columns.value(2).toInt() > 0) {
                ++keyColumns;
                // Only a column declared exactly INTEGER aliases the rowid, so keys declared INT
                // or BIGINT stay ordinary fields.
                if (columns.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    keyField = schema.fields.size() - 1;
            }
        }
        // INTEGER PRIMARY KEY is the rowid: the engine assigns it.
        if (keyColumns == 1 && keyField >= 0)
            schema.fields[keyField].type = FieldType::AutoInc;

        QSqlQuery indexes = run(db, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?, ?)"), {schema.name, schemaName});
        while (indexes.next()) {
            IndexInfo info;
            const QString indexName = indexes.value(0).toString();
            info.tag = tagOf(indexName, schema.name);
            info.unique = indexes.value(1).toInt() != 0;
            QSqlQuery parts = run(db, QStringLiteral("SELECT name FROM pragma_index_info(?, ?) ORDER BY seqno"), {indexName, schemaName});
            bool usable = true;
            while (parts.next()) {
                // A null column name marks an expression part. Such an index cannot be described
                // by field names and is left out.
                if (parts.value(0).isNull())
                    usable = false;
                info.fields.append(parts.value(0).toString());
            }
            // An index with no parts is left out as well.
            if (usable && !info.fields.isEmpty())
                schema.indexes.append(info);
        }
        return schema;
    }

    QString createIndexStatement(const QString &storedTable, const QString &indexName, const QStringList &columns,
                                 bool unique) const override
    {
        QStringList quoted;
        for (const QString &column : columns)
            quoted.append(quoteName(column));
        // Example: a unique index "ix" on "t" over a and b gives CREATE UNIQUE INDEX on "t" with
        // both columns quoted in their given order.
        return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
            .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(indexName), quoteName(storedTable),
                 quoted.join(QLatin1String(", ")));
    }

    QString temporarySchema() const override { return QStringLiteral("temp"); }
    // rowid identifies a row in any ordinary SQLite table.
    QString rowIdentity() const override { return QStringLiteral("rowid"); }
    QString orderTerm(const QString &quotedColumn, bool descending) const override
    {
        return descending ? quotedColumn + QLatin1String(" DESC") : quotedColumn;
    }

    // GLOB is case-sensitive and uses '*' and '?' as wildcards.
    QString wildcardCondition(const QString &quotedColumn) const override { return quotedColumn + QLatin1String(" GLOB ?"); }
    QString wildcardPattern(const QString &text) const override
    {
        QString pattern;
        for (const QChar c : text) {
            // Only '[' is escaped, as the one-character class "[[]". '*' and '?' keep their
            // wildcard meaning, e.g. "a[1]*" becomes "a[[]1]*".
            if (c == QLatin1Char('['))
                pattern += QLatin1String("[[]");
            else
                pattern += c;
        }
        return pattern;
    }

    // LIKE folds ASCII letters only; other letters become '_' and the caller checks the candidates.
    QString prefixCondition(const QString &quotedColumn) const override
    {
        return quotedColumn + QLatin1String(" LIKE ? ESCAPE '\\'");
    }
    QString prefixPattern(const QString &prefix) const override
    {
        QString pattern;
        for (const QChar c : prefix) {
            // Example: "Mü_" becomes "M_\_%": the underscore is escaped and the umlaut is left to
            // match any one character.
            if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
                pattern += QLatin1Char('\\') + QString(c);
            else if (c.unicode() > 0x7F)
                pattern += QLatin1Char('_');
            else
                pattern += c;
        }
        return pattern + QLatin1Char('%');
    }

    // IMMEDIATE takes the database write lock at BEGIN, so a writer meets a busy database at the
    // start rather than at its first write. DEFERRED takes locks only as statements need them.
    QString beginTransactionStatement(bool takesWriteLock) const override
    {
        // Writes to temporary tables lock only the connection's own temporary database.
        return takesWriteLock ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED");
    }
    bool transactionsShareSnapshot() const override { return true; }
    bool failedStatementSpoilsTransaction() const override { return false; }
    int maxParameters() const override { return 32000; }
    bool streamsCursors() const override { return true; }
    // SQLite has no separate boolean storage, so booleans are stored as 1 and 0.
    QVariant toEngineBoolean(bool value) const override { return value ? 1 : 0; }

    std::unique_ptr<TableLocker> createLocker(Connection &) const override
    {
        // Each call gives a new locker with its own descriptors over the shared lock folder.
        return std::make_unique<SqliteLocker>(m_lockFolder);
    }

    // SQLite has row triggers only; writes are serialised anyway, so the counter row costs nothing.
    QStringList changeTriggerStatements(const QString &storedTable, const QString &triggerName,
                                        const QString &counterTable, const QString &group) const override
    {
        QStringList statements;
        // One UPDATE adds 1 to column N of the counter row whose NAME equals group. The group text
        // is placed into the SQL between single quotes.
        const QString raise = QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE %3 = '%4';")
                                  .arg(quoteName(counterTable), quoteName(QStringLiteral("N")),
                                       quoteName(QStringLiteral("NAME")), group);
        // The triggers fire once per row, so a statement changing 20 rows raises N by 20.
        for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString name = triggerName + QLatin1Char('_') + QString::fromLatin1(event).toLower();
            // Dropping first lets the statements be run again on a table that already has the
            // triggers.
            statements.append(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteName(name)));
            statements.append(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN %4 END")
                                  .arg(quoteName(name), QString::fromLatin1(event), quoteName(storedTable), raise));
        }
        return statements;
    }
    QStringList appendOnlyTriggerStatements(const QString &storedTable, const QString &triggerName,
                                            const QString &message) const override
    {
        QStringList statements;
        for (const char *event : {"UPDATE", "DELETE"}) {
            const QString name = triggerName + QLatin1Char('_') + QString::fromLatin1(event).toLower();
            statements.append(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteName(name)));
            // These BEFORE triggers abort an UPDATE or DELETE with the message before any row
            // changes; INSERT stays allowed.
            statements.append(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, %4); END")
                                  .arg(quoteName(name), QString::fromLatin1(event), quoteName(storedTable), sqlLiteral(message)));
        }
        return statements;
    }
    QString triggerCoverQuery(int tables) const override
    {
        // Returns two counts: watched tables with a trigger named within the range of the last two
        // parameters, and watched tables that exist. With tables = 3 the VALUES list gets three
        // placeholders, so the query takes five bound values.
        return QStringLiteral("WITH watched(name) AS (VALUES %1) "
                              "SELECT (SELECT COUNT(DISTINCT lower(tbl_name)) FROM sqlite_master WHERE type = 'trigger' "
                              "AND lower(tbl_name) IN (SELECT name FROM watched) AND name >= ? AND name < ?) AS triggered, "
                              "(SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) IN (SELECT name FROM watched)) "
                              "AS present")
            .arg(QStringLiteral("(lower(?)), ").repeated(tables - 1) + QStringLiteral("(lower(?))"));
    }
    // schema_version changes with every schema change, so two differing reads show that tables,
    // indexes or triggers changed in between.
    QString schemaVersionQuery() const override { return QStringLiteral("SELECT schema_version FROM pragma_schema_version"); }

private:
    QString m_lockFolder;
};

} // namespace

std::unique_ptr<Dialect> createSqliteDialect(const QString &databaseFile)
{
    return std::make_unique<SqliteDialect>(databaseFile);
}

} // namespace prov
