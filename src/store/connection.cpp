// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/connection.h"

#include "store/dialect.h"
#include "store/readonlydata.h"
#include "store/serveraddress.h"
#include "store/driverwarnings.h"
#include "store/serverloss.h"
#include "store/statement.h"
#include "util/error.h"
#include "util/outputfile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <unordered_map>

namespace prov {

namespace {

// Shared by every Connection of the process. Each Private takes the next value, so the connection
// names registered with QSqlDatabase never clash, for example prov_connection_0 and
// prov_connection_1.
QAtomicInt connectionCounter;

// Why \p directory (which is no folder) cannot be used: a file in its place or on its way says more
// than "missing".
QString missingDirectoryMessage(const QString &directory)
{
    // The path exists but did not pass isDir() in openLocal, so something other than a folder sits
    // in its place.
    if (QFileInfo::exists(directory))
        return QStringLiteral("Das Datenverzeichnis %1 ist kein Ordner.").arg(directory);
    // Walks upward from the parent until a level exists. That first existing ancestor decides: a
    // non-folder there gives the specific message, and a folder stops the walk with the plain one.
    for (QString level = QFileInfo(directory).absolutePath(); !level.isEmpty(); ) {
        const QFileInfo info(level);
        if (info.exists()) {
            if (!info.isDir())
                return QStringLiteral("Das Datenverzeichnis %1 ist nicht vorhanden: %2 ist kein Ordner.").arg(directory, level);
            break;
        }
        const QString parent = info.absolutePath();
        // absolutePath() of a root returns the root itself, which ends the walk when no level
        // exists.
        if (parent == level)
            break;
        level = parent;
    }
    return QStringLiteral("Das Datenverzeichnis %1 ist nicht vorhanden.").arg(directory);
}

// A session that broke off was rolled back by the server; its driver would only warn.
void rollBack(const QSqlDatabase &db)
{
    // The outcome of the ROLLBACK is not checked, so a failing rollback leaves the caller's own
    // error as the one reported.
    if (serverSessionLost(db.driver()))
        return;
    QSqlQuery query(db);
    query.exec(QStringLiteral("ROLLBACK"));
}

} // namespace

struct Connection::Private
{
    // Taken once per Connection, so reconnecting reuses the same name. disconnect() and a failed
    // connect() remove it before the next addDatabase().
    QString connectionName = QStringLiteral("prov_connection_%1").arg(connectionCounter.fetchAndAddOrdered(1));
    QString connectPath;
    ServerType serverType = ServerType::Local;
    Access access = Access::ReadWrite;
    Creation creation = Creation::CreateMissing;
    std::unique_ptr<Dialect> dialect;
    // Made by the dialect in connect(). The table lock methods and Transaction use it without a
    // null check, so they need a connected Connection.
    std::unique_ptr<TableLocker> locker;
    QHash<QString, TableSchema> schemas;
    // Nesting count per lower-cased table name. The engine lock is taken only on the step from 0
    // to 1 and released only on the step back to 0.
    QHash<QString, int> lockCounts;
    // Release callbacks keyed by owner pointer. There is at most one entry per owner, because
    // registerCursor first removes an earlier one.
    QList<QPair<const void *, std::function<void()>>> cursors;
    std::unordered_map<std::type_index, std::unique_ptr<SessionObject>> sessionObjects;
    std::shared_ptr<StatementPool> statements = std::make_shared<StatementPool>();
    // Depth of nested Transaction objects. Only the outermost one issues BEGIN and COMMIT.
    int transactionDepth = 0;
    bool sharedTransaction = false;
    // Set by an inner Transaction destroyed without commit(). The outermost commit() then rolls
    // back and raises.
    bool transactionFailed = false;
    // Kept in Private so that the address handed to the dialect stays the same across
    // setProgressHandler calls.
    std::function<void()> progressHandler;
    std::unique_ptr<GuardedDatabaseFile> guardedFile;

    void openLocal(QSqlDatabase &db);
    void openRemote(QSqlDatabase &db);
};

void Connection::Private::openLocal(QSqlDatabase &db)
{
    // An empty result from localDataDirectory means no directory was given.
    const QString directory = localDataDirectory(connectPath);
    if (directory.isEmpty())
        throw Error(QStringLiteral("Kein Datenverzeichnis angegeben."));
    // A mistyped path must not leave an empty data directory behind; the database file itself is
    // created in an existing directory.
    if (!QFileInfo(directory).isDir())
        throw Error(missingDirectoryMessage(directory));
    const QString file = localDatabaseFile(directory);
    const bool readOnly = access == Access::ReadOnly;
    // Read-only and ExistingOnly connections both need the database file to exist already. Only a
    // ReadWrite, CreateMissing connection lets SQLite create it on open.
    if ((readOnly || creation == Creation::ExistingOnly) && !QFileInfo::exists(file))
        throw Error(QStringLiteral("Im Datenverzeichnis %1 gibt es keine Datenbank (zontu.db).").arg(directory));
    // Checked before the driver connection is registered.
    if (!readOnly) {
        const QString refusal = localWriteRefusal(directory);
        if (!refusal.isEmpty())
            throw Error(refusal);
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // A reader of a write-ahead log needs its index file beside the database. In a folder it may
    // not write, with no writer at work (no log file), the file is read as one that cannot change.
    const bool immutable = readOnly && !QFileInfo::exists(file + QStringLiteral("-wal")) && !pathWriteRefusal(directory).isEmpty();
    if (immutable) {
        // The immutable parameter needs a URI file name, hence the fully encoded file URL and
        // QSQLITE_OPEN_URI. The busy timeout of 10000 ms applies in every variant.
        db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(file);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    // On this or any later throw, connect() removes the registered connection again.
    if (!db.open())
        throw Error(QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2").arg(file, engineMessage(db.lastError())));
    // Suite, module instances and the command line work on the file at the same time; a reading
    // connection takes the journal mode the writers set.
    const QList<const char *> pragmas = readOnly ? QList<const char *>{} : QList<const char *>{"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};
    for (const char *pragma : pragmas) {
        QSqlQuery query(db);
        if (!query.exec(QLatin1String(pragma)))
            throw Error(QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden: %2").arg(file, engineMessage(query.lastError())));
    }
    // The dialect is set only after everything above succeeded. isConnected() tests it, so a
    // half-opened connection is not counted as connected.
    dialect = createSqliteDialect(file);
    // No output of this process may replace the database or its journal files.
    guardedFile = std::make_unique<GuardedDatabaseFile>(file);
}

void Connection::Private::openRemote(QSqlDatabase &db)
{
    // An unparsable address is reported with the password removed from the path.
    const auto address = parseServerAddress(connectPath);
    if (!address)
        throw Error(QStringLiteral("Keine Verbindung zum Datenbankserver: \"%1\" ist keine Serveradresse "
                                   "(postgresql://... oder Schlüssel=Wert).")
                        .arg(locationWithoutPassword(connectPath)));
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // Host, port and password are set only when given, leaving the driver's defaults otherwise; a
    // port of 0 or below counts as not given.
    if (!address->host.isEmpty())
        db.setHostName(address->host);
    if (address->port > 0)
        db.setPort(address->port);
    db.setDatabaseName(address->database);
    db.setUserName(address->user);
    if (!address->password.isEmpty())
        db.setPassword(address->password);
    // Extra options are handed to the QPSQL driver as one semicolon-separated string.
    db.setConnectOptions(address->options.join(QLatin1Char(';')));
    bool opened = false;
    QByteArray printedWhileOpening;
    {
        // libpq prints the server's notices itself until it can be told otherwise, which is only
        // after Qt opened the session; what it printed meanwhile goes the way of later notices.
        StandardErrorCapture capture;
        opened = db.open();
        printedWhileOpening = capture.take();
    }
    // Notices are routed right after open(), whether it succeeded or not. Then the lines captured
    // while opening are replayed as warnings, skipping blank ones.
    routeServerNotices(db);
    for (const QByteArray &line : printedWhileOpening.split('\n'))
        if (!line.trimmed().isEmpty())
            qWarning("%s", line.constData());
    // The open result is acted on only after the captured output was printed, so those lines
    // appear even when the connection fails.
    if (!opened)
        throw Error(QStringLiteral("Keine Verbindung zum Datenbankserver %1: %2")
                        .arg(locationWithoutPassword(connectPath), serverConnectFailure(engineMessage(db.lastError()))));
    // If initializeSession throws, connect() discards the dialect and the registration.
    dialect = createPostgresDialect();
    dialect->initializeSession(db);
}

ServerType ServerTypeFromArgument(const QString &argument)
{
    // The comparison is exact: " 1" or "01" select the remote server.
    return argument == QLatin1String("1") ? ServerType::Local : ServerType::Remote;
}

QString bareTableName(const QString &tableName)
{
    // Surrounding whitespace is trimmed, then a final .adt in any case is dropped: " Adressen.ADT
    // " becomes "Adressen". The case is kept; callers lower-case the result for their keys.
    QString name = tableName.trimmed();
    if (name.endsWith(QLatin1String(".adt"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

Connection::Connection() : d(std::make_unique<Private>()) {}

Connection::~Connection()
{
    disconnect();
}

void Connection::setConnectPath(const QString &path)
{
    d->connectPath = path;
}

QString Connection::connectPath() const
{
    return d->connectPath;
}

QString Connection::displayPath() const
{
    return locationWithoutPassword(d->connectPath);
}

void Connection::setServerType(ServerType type)
{
    d->serverType = type;
}

ServerType Connection::serverType() const
{
    return d->serverType;
}

void Connection::setAccess(Access access)
{
    d->access = access;
}

Access Connection::access() const
{
    return d->access;
}

void Connection::setCreation(Creation creation)
{
    d->creation = creation;
}

void Connection::connect()
{
    // Calling connect() on an open connection does nothing, even if its settings changed since.
    if (isConnected())
        return;
    QSqlDatabase db;
    try {
        if (d->serverType == ServerType::Local)
            d->openLocal(db);
        else
            d->openRemote(db);
    } catch (...) {
        // The local handle is dropped first, because QSqlDatabase::removeDatabase warns while a
        // copy of the connection is still alive.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->connectionName);
        d->dialect.reset();
        throw;
    }
    // The locker is made only once the dialect exists, since createLocker receives this
    // Connection.
    d->locker = d->dialect->createLocker(*this);
}

void Connection::disconnect()
{
    // No dialect means not connected, so disconnect() on a closed connection, as from the
    // destructor, does nothing.
    if (!d->dialect)
        return;
    // Cursors are released and session objects dropped while the database handle is still open.
    releaseCursors();
    d->sessionObjects.clear();
    d->locker.reset();
    // A fresh pool is made rather than clearing the old one. Holders of the old shared_ptr keep
    // it, but statementPool() never hands it out again.
    d->statements = std::make_shared<StatementPool>();
    d->lockCounts.clear();
    d->schemas.clear();
    d->dialect.reset();
    d->guardedFile.reset();
    {
        // This scoped copy is destroyed before removeDatabase(), which expects no live handle to
        // the connection.
        QSqlDatabase db = QSqlDatabase::database(d->connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(d->connectionName);
}

void Connection::setProgressHandler(std::function<void()> handler)
{
    d->progressHandler = std::move(handler);
    // Without a connection the handler is only stored.
    if (!d->dialect)
        return;
    QSqlDatabase db = database();
    // The dialect gets the address of the stored function, or nullptr for an empty one, which
    // removes the handler.
    d->dialect->setProgressHandler(db, d->progressHandler ? &d->progressHandler : nullptr);
}

bool Connection::isConnected() const
{
    return d->dialect != nullptr;
}

QSqlDatabase Connection::database() const
{
    if (!isConnected())
        throw Error(QStringLiteral("Keine Verbindung zur Datenbank."));
    return QSqlDatabase::database(d->connectionName, false);
}

const Dialect &Connection::dialect() const
{
    if (!d->dialect)
        throw Error(QStringLiteral("Keine Verbindung zur Datenbank."));
    return *d->dialect;
}

const TableSchema *Connection::schema(const QString &tableName)
{
    // The cache key ignores case and the .adt extension, while the catalog lookup gets the bare
    // name with its case kept.
    const QString key = bareTableName(tableName).toLower();
    const auto found = d->schemas.constFind(key);
    if (found != d->schemas.constEnd())
        return &found.value();
    QSqlDatabase db = database();
    auto schema = dialect().readSchema(db, bareTableName(tableName));
    // A missing table is not cached, so each call asks the catalog again.
    if (!schema)
        return nullptr;
    // The pointer refers to the cached entry, so forgetSchema() or disconnect() end its use.
    return &d->schemas.insert(key, *schema).value();
}

void Connection::forgetSchema(const QString &tableName)
{
    d->schemas.remove(bareTableName(tableName).toLower());
}

std::unique_ptr<Connection> Connection::openLocation(const QString &location, Access access, Creation creation)
{
    auto connection = std::make_unique<Connection>();
    connection->setConnectPath(location);
    connection->setAccess(access);
    connection->setCreation(creation);
    // The server type is chosen from the text of the location, not by the caller.
    connection->setServerType(looksLikeServerAddress(location) ? ServerType::Remote : ServerType::Local);
    connection->connect();
    return connection;
}

bool Connection::tryLockTable(const QString &storedTable)
{
    // Raises before any count changes.
    refuseWhenReadOnly(*this);
    const QString key = storedTable.toLower();
    // operator[] inserts a zero count for a new key. It is removed again when the engine refuses
    // the lock, so a failed attempt leaves no entry.
    int &count = d->lockCounts[key];
    if (count == 0 && !d->locker->tryLock(key)) {
        d->lockCounts.remove(key);
        return false;
    }
    ++count;
    return true;
}

void Connection::unlockTable(const QString &storedTable)
{
    const QString key = storedTable.toLower();
    const auto found = d->lockCounts.find(key);
    if (found == d->lockCounts.end())
        return;
    // Unlocking a table that is not locked, or more often than it was locked, does nothing.
    // Example: lock, lock, unlock leaves the count at 1 and the lock held.
    if (--found.value() > 0)
        return;
    d->lockCounts.erase(found);
    // A session that broke off took its locks with it.
    if (!serverSessionLost(*this))
        d->locker->unlock(key);
}

void Connection::checkTableWritable(const QString &storedTable)
{
    refuseWhenReadOnly(*this);
    const QString key = storedTable.toLower();
    // A table this connection has locked is writable for it without asking the locker.
    if (d->lockCounts.contains(key))
        return;
    d->locker->checkWritable(key);
}

void Connection::registerCursor(const void *owner, std::function<void()> release)
{
    // Registering the same owner again replaces its earlier callback instead of adding a second
    // one.
    unregisterCursor(owner);
    d->cursors.append({owner, std::move(release)});
}

void Connection::unregisterCursor(const void *owner)
{
    d->cursors.removeIf([owner](const auto &entry) { return entry.first == owner; });
}

void Connection::releaseCursors()
{
    // The list is taken out before the callbacks run, so a callback that unregisters or registers
    // an owner does not change the list being walked.
    const auto cursors = std::exchange(d->cursors, {});
    for (const auto &entry : cursors)
        entry.second();
}

std::shared_ptr<StatementPool> Connection::statementPool()
{
    return d->statements;
}

bool Connection::inTransaction() const
{
    return d->transactionDepth > 0;
}

bool Connection::inSharedTransaction() const
{
    // sharedTransaction keeps its last value after the transaction ends, hence the depth test.
    return d->transactionDepth > 0 && d->sharedTransaction;
}

SessionObject *Connection::findSessionObject(std::type_index type) const
{
    const auto kept = d->sessionObjects.find(type);
    return kept == d->sessionObjects.end() ? nullptr : kept->second.get();
}

void Connection::keepSessionObject(std::type_index type, std::unique_ptr<SessionObject> object)
{
    // A null object erases the entry, which forgetSessionObject() relies on.
    if (object)
        d->sessionObjects[type] = std::move(object);
    else
        d->sessionObjects.erase(type);
}

QSqlQuery Connection::execute(const QString &sql, const QVariantList &values)
{
    return runStatement(database(), sql, values);
}

Transaction::Transaction(Connection &connection, Scope scope) : m_connection(connection)
{
    auto &d = *connection.d;
    // Only the first Transaction on the connection begins one on the engine; nested ones only
    // raise the depth.
    if (d.transactionDepth == 0) {
        // A read statement left open would keep SQLite's snapshot and make the write fail or wait.
        connection.releaseCursors();
        // If BEGIN throws, depth and flags are untouched and the constructor does not complete, so
        // no destructor runs.
        connection.execute(connection.dialect().beginTransactionStatement(scope == Scope::SharedTables));
        // Clears the failure mark left by an earlier transaction.
        d.transactionFailed = false;
        d.sharedTransaction = scope == Scope::SharedTables;
        m_outermost = true;
    }
    ++d.transactionDepth;
}

Transaction::~Transaction()
{
    auto &d = *m_connection.d;
    // The depth drops on every path, committed or not, so the next Transaction can become
    // outermost again.
    --d.transactionDepth;
    if (m_done)
        return;
    // An inner Transaction left without commit() cannot roll back only its own part, so it marks
    // the whole transaction failed for the outer commit().
    if (!m_outermost) {
        d.transactionFailed = true;
        return;
    }
    // After a disconnect there is no database to roll back and no locker to notify.
    if (m_connection.isConnected()) {
        rollBack(m_connection.database());
        // The locker learns that the transaction ended after a rollback as well as after a commit.
        d.locker->transactionEnded();
    }
}

void Transaction::commit()
{
    // A second commit() does nothing, and the destructor then only lowers the depth.
    if (m_done)
        return;
    m_done = true;
    // An inner commit() only marks itself done; the outermost one commits the changes.
    if (!m_outermost)
        return;
    auto &d = *m_connection.d;
    auto rollback = [&] {
        rollBack(m_connection.database());
        d.locker->transactionEnded();
    };
    // Example: an outer Transaction, an inner one destroyed without commit(), then the outer
    // commit(). transactionFailed is true, so it rolls back and raises instead of issuing COMMIT.
    if (d.transactionFailed) {
        rollback();
        throw Error(QStringLiteral("Die Änderungen wurden verworfen, weil ein Teilschritt fehlschlug."));
    }
    try {
        // A failing COMMIT is rolled back and rethrown. m_done is already set, so the destructor
        // does not roll back a second time.
        m_connection.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        rollback();
        throw;
    }
    d.locker->transactionEnded();
}

} // namespace prov
