// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <QVariantList>
#include <functional>
#include <memory>

namespace prov {

/// The engine's own text of an error.
QString engineMessage(const QSqlError &error);

/// Runs \p sql with bound values; raises prov::Error with the engine's message.
QSqlQuery runStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

/// A new query with \p sql prepared; raises prov::Error with the engine's message.
std::shared_ptr<QSqlQuery> newStatement(const QSqlDatabase &db, const QString &sql, bool forwardOnly);

/// Runs a prepared query with \p values; raises prov::Error with the engine's message.
void runPrepared(QSqlQuery &query, const QVariantList &values);
/// The same for a query whose values of its last run were \p bound (updated to \p values): Qt
/// formats a key and looks it up for every value bound, and a value stays bound between runs, so
/// only those that differ are bound again.
void runPrepared(QSqlQuery &query, const QVariantList &values, QVariantList &bound);

/// Prepared statements that no table uses at the moment, kept by the connection for the next
/// table object that runs the same SQL: an operation that opens its tables anew each time (a
/// booking) then prepares nothing again. Every statement has one owner at a time.
class StatementPool
{
public:
    explicit StatementPool(int limit = 256) : m_limit(limit) {}
    /// A finished statement for \p key, taken out of the pool; nullptr when there is none.
    std::shared_ptr<QSqlQuery> take(const QString &key);
    /// Keeps a finished statement; the pool forgets everything when it is full.
    void give(const QString &key, std::shared_ptr<QSqlQuery> statement);
    void clear() { m_statements.clear(); }

private:
    int m_limit;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};

/// Prepared statements kept for reuse: a table runs the same few statements again and again.
/// With a pool, statements come from it and go back to it when the cache is emptied or destroyed.
class StatementCache
{
public:
    explicit StatementCache(int limit = 24, std::weak_ptr<StatementPool> pool = {}) : m_limit(limit), m_pool(std::move(pool)) {}
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;
    /// The prepared query for \p sql; raises prov::Error when the engine refuses it. When the cache
    /// is full it is emptied first: \p beforeClear lets the owner end a statement still open.
    QSqlQuery &prepared(const QSqlDatabase &db, const QString &sql, bool forwardOnly, const std::function<void()> &beforeClear = {});
    /// As prepared(), for a statement whose best plan depends on its values. PostgreSQL plans a
    /// prepared statement for any values once it has run five times, so it is prepared anew before
    /// that; such statements never go to the pool, where they would take their runs along.
    QSqlQuery &preparedForValues(const QSqlDatabase &db, const QString &sql, bool forwardOnly,
                                 const std::function<void()> &beforeClear = {});
    /// Finishes every statement and hands it to the pool (or drops it without one).
    void clear();

private:
    struct PlannedForValues
    {
        std::shared_ptr<QSqlQuery> query;
        int runs = 0;
    };
    void makeRoom(const std::function<void()> &beforeClear);

    int m_limit;
    std::weak_ptr<StatementPool> m_pool; ///< gone with its connection
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QHash<QString, PlannedForValues> m_forValues;
};

} // namespace prov
