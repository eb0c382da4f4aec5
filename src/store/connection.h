// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>

namespace prov {

class Dialect;
class StatementPool;

/// An object that a higher layer keeps for one session of a connection (its cache, its prepared
/// statements): made on first use by Connection::sessionObject(), dropped when the connection closes.
class SessionObject
{
public:
    virtual ~SessionObject() = default;
};

/// stADS_LOCAL: the embedded engine on a data directory (SQLite, zontu.db);
/// stADS_REMOTE: the database server (PostgreSQL, a postgresql:// URI or key=value string).
enum class ServerType { Remote, Local };

/// The program's rule for argument 2: exactly "1" is the local server, anything else the remote one.
ServerType ServerTypeFromArgument(const QString &argument);

/// Whether a connection may write. A reading connection opens the embedded engine read-only, so that
/// it works on a data directory the user may only read and never creates anything there.
enum class Access { ReadWrite, ReadOnly };

/// Whether a writing connection to a data directory without a database creates one (set-up, the
/// demo) or refuses as a reading one does (a write command on an empty folder or an unmounted share).
enum class Creation { CreateMissing, ExistingOnly };

/// The one database connection of a process (the module may open more, e.g. in tests).
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setConnectPath(const QString &path);
    QString connectPath() const;
    void setServerType(ServerType type);
    ServerType serverType() const;
    void setAccess(Access access);
    Access access() const;
    void setCreation(Creation creation);

    /// Raises prov::Error with the engine's message when the database cannot be opened.
    void connect();
    void disconnect();
    bool isConnected() const;

    QSqlDatabase database() const;
    const Dialect &dialect() const;

    /// The table's fields and indexes from the engine's catalog (name without regard to case,
    /// extension ".ADT" ignored); nullptr when the table does not exist. Cached until forgotten.
    const TableSchema *schema(const QString &tableName);
    void forgetSchema(const QString &tableName);

    /// A data directory opens the local engine, a "postgresql://" URI or a key=value string the server.
    static std::unique_ptr<Connection> openLocation(const QString &location, Access access = Access::ReadWrite,
                                                    Creation creation = Creation::CreateMissing);

    /// The connect path fit to be shown: a password in it is left out.
    QString displayPath() const;

    /// Whole-table locks of this connection (see LockTable); counted per table.
    bool tryLockTable(const QString &storedTable);
    void unlockTable(const QString &storedTable);
    /// Raises prov::Error when another connection holds the table's lock; call inside the write's transaction.
    void checkTableWritable(const QString &storedTable);

    /// Open statements of tables that must be closed before this connection writes (SQLite keeps a
    /// read snapshot while one is open).
    void registerCursor(const void *owner, std::function<void()> release);
    void unregisterCursor(const void *owner);
    void releaseCursors();

    /// Prepared statements that tables of this connection left for the next one (see StatementPool).
    /// A new pool replaces it when the connection closes, so statements of the old session never return.
    std::shared_ptr<StatementPool> statementPool();

    /// True while a transaction is open on this connection.
    bool inTransaction() const;
    /// True while the open transaction is one on shared tables (Transaction::Scope::SharedTables).
    bool inSharedTransaction() const;

    /// This session's one \p T, made on first use (from this connection when \p T takes one);
    /// dropped when the connection closes or by forgetSessionObject().
    template <class T>
    T &sessionObject()
    {
        static_assert(std::is_base_of_v<SessionObject, T>);
        if (SessionObject *kept = findSessionObject(typeid(T)))
            return static_cast<T &>(*kept);
        std::unique_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Connection &>)
            made = std::make_unique<T>(*this);
        else
            made = std::make_unique<T>();
        T &object = *made;
        keepSessionObject(typeid(T), std::move(made));
        return object;
    }
    /// This session's \p T when it has been made; nullptr before.
    template <class T>
    T *existingSessionObject() const
    {
        static_assert(std::is_base_of_v<SessionObject, T>);
        return static_cast<T *>(findSessionObject(typeid(T)));
    }
    /// Drops this session's \p T; the next sessionObject() makes a new one.
    template <class T>
    void forgetSessionObject()
    {
        keepSessionObject(typeid(T), nullptr);
    }

    /// Has \p handler called about every millisecond while a long statement of the embedded engine
    /// runs (a count, an index being built), so that a window can handle its input meanwhile. The
    /// handler must not use this connection. An empty handler removes it; the server engine never
    /// calls it.
    void setProgressHandler(std::function<void()> handler);

    /// Runs \p sql with bound values; raises prov::Error with the engine's message on failure.
    QSqlQuery execute(const QString &sql, const QVariantList &values = {});

private:
    friend class Transaction;
    SessionObject *findSessionObject(std::type_index type) const;
    void keepSessionObject(std::type_index type, std::unique_ptr<SessionObject> object);

    struct Private;
    std::unique_ptr<Private> d;
};

/// "Adressen.ADT", "adressen.adt" and "ADRESSEN" name one table: the name without extension.
QString bareTableName(const QString &tableName);

/// Runs its statements in one transaction that rolls back unless commit() was called.
/// Transactions on shared tables take the engine's write lock at once (SQLite: BEGIN IMMEDIATE).
/// A transaction begun while the connection already has one joins it: only the outermost one
/// commits; when a joined one ends without commit(), the outer commit() rolls back and raises.
class Transaction
{
public:
    /// SharedTables may write to tables other connections see and takes the write lock at once;
    /// PrivateTables writes only this connection's temporary tables and leaves other writers free.
    enum class Scope { SharedTables, PrivateTables };

    explicit Transaction(Connection &connection, Scope scope = Scope::SharedTables);
    ~Transaction();
    void commit();

private:
    Connection &m_connection;
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace prov
