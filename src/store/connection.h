// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QHash>
#include <QSqlDatabase>
#include <memory>

namespace prov {

class Dialect;

/// stADS_LOCAL: the embedded engine on a data directory (SQLite, zontu.db);
/// stADS_REMOTE: the database server (PostgreSQL, a postgresql:// URI or key=value string).
enum class ServerType { Remote, Local };

/// The program's rule for argument 2: exactly "1" is the local server, anything else the remote one.
ServerType ServerTypeFromArgument(const QString &argument);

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
    static std::unique_ptr<Connection> openLocation(const QString &location);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// "Adressen.ADT", "adressen.adt" and "ADRESSEN" name one table: the name without extension.
QString bareTableName(const QString &tableName);

/// Runs its statements in one transaction that rolls back unless commit() was called.
/// Write transactions take the engine's write lock at once (SQLite: BEGIN IMMEDIATE).
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace prov
