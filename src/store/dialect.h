// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace prov {

class Connection;
class PreparedStatement;
class TableLocker;

/// Everything that differs between SQLite and PostgreSQL: catalog, types, names, SQL forms, dates
/// and table locks. One instance per connection.
class Dialect
{
public:
    virtual ~Dialect() = default;
    virtual QString name() const = 0;
    virtual bool isPostgres() const = 0;
    /// Session settings right after connecting.
    virtual void initializeSession(QSqlDatabase &) const {}
    /// After tables were filled in bulk: a server plans by statistics of them, which it would
    /// otherwise gather only a while later. SQLite plans well without.
    virtual void gatherStatistics(QSqlDatabase &) const {}

    /// A catalog name quoted for SQL.
    QString quoteName(const QString &identifier) const;
    /// A text as an SQL string literal, for statements that take no bound values (trigger bodies).
    static QString sqlLiteral(const QString &text);
    /// The name a table, field or index gets when we create it.
    virtual QString storedName(const QString &name) const = 0;
    virtual QString columnType(const FieldDefinition &field) const = 0;
    /// Fields and indexes from the catalog; table found without regard to case; temporary tables first.
    virtual std::optional<TableSchema> readSchema(QSqlDatabase &db, const QString &tableName) const = 0;

    virtual QString createTableStatement(const QString &storedTable, const FieldList &fields, bool temporary) const;
    /// The schema that holds this connection's temporary tables ("temp", "pg_temp").
    virtual QString temporarySchema() const = 0;
    /// Serialises creating tables between connections, inside the creating transaction.
    virtual void lockSchemaChanges(QSqlDatabase &) const {}
    virtual QString createIndexStatement(const QString &storedTable, const QString &indexName,
                                         const QStringList &columns, bool unique) const = 0;

    /// The expression that selects a column: PostgreSQL hands timestamps and numerics over as text,
    /// so that a value read can be bound again and compares exactly. \p qualifier names the table
    /// (its alias) where a statement joins several.
    virtual QString selectExpression(const FieldDefinition &field, const QString &qualifier = {}) const;
    /// The column \p field quoted, after \p qualifier and a dot where one is given.
    QString qualifiedName(const FieldDefinition &field, const QString &qualifier) const;
    /// The column that identifies a row of a table without an ID field, and its parameter form.
    virtual QString rowIdentity() const = 0;
    virtual QString rowIdentityParameter() const { return QStringLiteral("?"); }
    /// One ORDER BY term; NULLs sort first in ascending order on both engines.
    virtual QString orderTerm(const QString &quotedColumn, bool descending) const = 0;
    /// A case-sensitive wildcard match of a column against one bound pattern.
    virtual QString wildcardCondition(const QString &quotedColumn) const = 0;
    /// \p text with '*' and '?' as wildcards, everything else literal, in the form wildcardCondition binds.
    virtual QString wildcardPattern(const QString &text) const = 0;
    /// A case-insensitive prefix pre-selection: may select more rows than match, never fewer.
    virtual QString prefixCondition(const QString &quotedColumn) const = 0;
    virtual QString prefixPattern(const QString &prefix) const = 0;

    virtual QString beginTransactionStatement(bool takesWriteLock) const = 0;
    /// Whether the statements of one transaction read one snapshot (SQLite). Where each reads its
    /// own (PostgreSQL's "read committed"), a transaction around reads and one atomic write only
    /// adds round trips.
    virtual bool transactionsShareSnapshot() const = 0;
    /// Whether a statement that fails inside a transaction makes every later one fail until it
    /// ends (PostgreSQL); SQLite goes on.
    virtual bool failedStatementSpoilsTransaction() const = 0;
    /// A condition for a write's WHERE, with the table's lock key as its one bound value: true
    /// while no other connection holds the table's lock, which it then keeps from being granted
    /// until the write's transaction ends, so that one write needs no transaction of its own.
    /// Empty where the engine has none; TableLocker::checkWritable is asked then.
    virtual QString writableCondition() const { return {}; }
    virtual int maxParameters() const = 0;
    /// SQLite keeps a forward-only statement open while a table walks; PostgreSQL reads pages.
    virtual bool streamsCursors() const = 0;
    /// After a row was inserted with an explicit AutoInc value: lets later automatic values follow it.
    virtual void afterExplicitAutoInc(QSqlDatabase &db, const QString &storedTable, const QString &column) const;

    /// Stored values of a field and the values of the dataset interface.
    QVariant toEngineValue(const FieldDefinition &field, const QVariant &value) const;
    QVariant fromEngineValue(const FieldDefinition &field, const QVariant &stored) const;
    /// The first moment of a day as a value to compare a date column with.
    virtual QVariant dayBoundary(double dayNumber) const;
    QVariant toEngineDate(double dayNumber) const;
    double fromEngineDate(const QVariant &stored) const;
    virtual QVariant toEngineBoolean(bool value) const = 0;
    /// A memo text as its column stores it.
    virtual QVariant memoToEngine(const FieldDefinition &field, const QString &text) const;
    /// Creates what tables of this program need besides themselves; inside the creating transaction.
    virtual void prepareSchema(QSqlDatabase &) const {}
    /// Has \p handler called now and then while a statement runs (nullptr removes it); an engine
    /// that cannot interrupt its statements never calls it.
    virtual void setProgressHandler(QSqlDatabase &, const std::function<void()> *) const {}

    virtual std::unique_ptr<TableLocker> createLocker(Connection &connection) const = 0;
    /// A statement of \p db prepared for many runs (see PreparedStatement); through Qt's driver
    /// unless the engine has a better way.
    virtual std::unique_ptr<PreparedStatement> prepareStatement(const QSqlDatabase &db, const QString &sql) const;

    /// Statements that make every committed change of \p storedTable raise the counter row
    /// \p group of \p counterTable (columns NAME, N) by one; the triggers' names start with
    /// \p triggerName. Replace triggers of the same name. Names are the program's own, not user text.
    virtual QStringList changeTriggerStatements(const QString &storedTable, const QString &triggerName,
                                                const QString &counterTable, const QString &group) const = 0;
    /// A query of one row about the tables named by the first \p tables bound values: "triggered",
    /// how many of them carry a trigger whose name lies between the next two bound names (the first
    /// included; a prefix as a range, since SQLite prepares a LIKE with a bound pattern anew for every
    /// execution), and "present", how many of them exist, as an unqualified name in a statement
    /// finds them. Cheap enough to ask before every use of a cache.
    virtual QString triggerCoverQuery(int tables) const = 0;
    /// A query of one value that changes whenever any connection makes or drops a table or a
    /// trigger; empty when the engine has none. Lets a change counter ask the catalog only then.
    virtual QString schemaVersionQuery() const { return {}; }

    /// Statements that make the engine itself refuse every UPDATE and DELETE (and emptying) of
    /// \p storedTable with \p message; the triggers' names start with \p triggerName. Replace
    /// triggers of the same name. Names and message are the program's own, not user text.
    virtual QStringList appendOnlyTriggerStatements(const QString &storedTable, const QString &triggerName,
                                                    const QString &message) const = 0;
    /// A query without values that makes transactions appending to \p storedTable wait for each
    /// other until the first ends, while readers go on; empty where the write lock a shared
    /// transaction takes at its begin does so already (SQLite).
    virtual QString serializeAppendsStatement(const QString &) const { return {}; }
};

/// Whole-table locks of one connection across processes.
class TableLocker
{
public:
    virtual ~TableLocker() = default;
    /// False when another connection holds the lock.
    virtual bool tryLock(const QString &table) = 0;
    virtual void unlock(const QString &table) = 0;
    /// Raises prov::Error (code 5035) when another connection holds the table's lock. Runs inside
    /// the write's transaction, so that a lock cannot be granted while the write is under way.
    virtual void checkWritable(const QString &table) = 0;
    /// The outermost transaction ended: what checkWritable held is released.
    virtual void transactionEnded() {}
};

std::unique_ptr<Dialect> createSqliteDialect(const QString &databaseFile);
std::unique_ptr<Dialect> createPostgresDialect();

/// The field type of a declared column type ("VARCHAR(40)", "character varying(40)", "bytea" ...).
FieldDefinition fieldFromDeclaredType(const QString &name, const QString &declaredType);

/// The message of a table locked by another user.
QString tableLockedMessage(const QString &table);

} // namespace prov
