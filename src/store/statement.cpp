// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/statement.h"

#include "store/serverloss.h"
#include "util/error.h"

namespace prov {

QString engineMessage(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

QSqlQuery runStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    refuseWhenSessionLost(db.driver());
    QSqlQuery query(db);
    // PostgreSQL's forward-only results are dropped by the next statement on the connection, so
    // its results are received whole; SQLite steps through them.
    query.setForwardOnly(db.driverName() != QLatin1String("QPSQL"));
    // Statements without values run unprepared: PostgreSQL cannot prepare every statement (SET).
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        throw Error(statementFailure(query));
    return query;
}

void runPrepared(QSqlQuery &query, const QVariantList &values)
{
    QVariantList bound;
    runPrepared(query, values, bound);
}

namespace {

// Whether \p value binds as \p bound does: the same type (1 and 1.0 are equal but bind
// differently) and value, and the same null-ness (a null text binds NULL, an empty one '', and
// the two compare equal).
bool bindsAs(const QVariant &value, const QVariant &bound)
{
    if (value.metaType() != bound.metaType() || value != bound || value.isNull() != bound.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString().isNull() == bound.toString().isNull();
    case QMetaType::QByteArray: return value.toByteArray().isNull() == bound.toByteArray().isNull();
    default: return true;
    }
}

} // namespace

void runPrepared(QSqlQuery &query, const QVariantList &values, QVariantList &bound)
{
    refuseWhenSessionLost(query.driver());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i >= bound.size() || !bindsAs(values.at(i), bound.at(i)))
            query.bindValue(int(i), values.at(i));
    }
    bound = values;
    if (!query.exec())
        throw Error(statementFailure(query));
}

std::shared_ptr<QSqlQuery> newStatement(const QSqlDatabase &db, const QString &sql, bool forwardOnly)
{
    refuseWhenSessionLost(db.driver());
    auto query = std::make_shared<QSqlQuery>(db);
    query->setForwardOnly(forwardOnly);
    if (!query->prepare(sql))
        throw Error(statementFailure(*query));
    return query;
}

namespace {

// PostgreSQL's custom plans: the first five runs of a prepared statement are planned for their
// values; later ones may get one plan for any values.
constexpr int kRunsPlannedForTheirValues = 5;

QString poolKey(const QString &sql, bool forwardOnly)
{
    return (forwardOnly ? QLatin1Char('F') : QLatin1Char('S')) + sql;
}

} // namespace

std::shared_ptr<QSqlQuery> StatementPool::take(const QString &key)
{
    return m_statements.take(key);
}

void StatementPool::give(const QString &key, std::shared_ptr<QSqlQuery> statement)
{
    if (m_statements.size() >= m_limit)
        m_statements.clear();
    m_statements.insert(key, std::move(statement));
}

StatementCache::~StatementCache()
{
    clear();
}

void StatementCache::clear()
{
    const std::shared_ptr<StatementPool> pool = m_pool.lock();
    for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
        it.value()->finish();
        if (pool)
            pool->give(it.key(), it.value());
    }
    m_statements.clear();
    for (const PlannedForValues &statement : std::as_const(m_forValues))
        statement.query->finish();
    m_forValues.clear();
}

void StatementCache::makeRoom(const std::function<void()> &beforeClear)
{
    if (m_statements.size() + m_forValues.size() < m_limit)
        return;
    if (beforeClear)
        beforeClear();
    clear();
}

QSqlQuery &StatementCache::prepared(const QSqlDatabase &db, const QString &sql, bool forwardOnly,
                                   const std::function<void()> &beforeClear)
{
    const QString key = poolKey(sql, forwardOnly);
    const auto found = m_statements.constFind(key);
    if (found != m_statements.constEnd())
        return *found.value();
    makeRoom(beforeClear);
    const std::shared_ptr<StatementPool> pool = m_pool.lock();
    std::shared_ptr<QSqlQuery> query = pool ? pool->take(key) : nullptr;
    if (!query)
        query = newStatement(db, sql, forwardOnly);
    m_statements.insert(key, query);
    return *query;
}

QSqlQuery &StatementCache::preparedForValues(const QSqlDatabase &db, const QString &sql, bool forwardOnly,
                                             const std::function<void()> &beforeClear)
{
    const QString key = poolKey(sql, forwardOnly);
    const auto found = m_forValues.find(key);
    if (found != m_forValues.end() && found->runs < kRunsPlannedForTheirValues) {
        ++found->runs;
        return *found->query;
    }
    if (found == m_forValues.end())
        makeRoom(beforeClear);
    else
        found->query->finish();
    std::shared_ptr<QSqlQuery> query = newStatement(db, sql, forwardOnly);
    m_forValues.insert(key, {query, 1});
    return *query;
}

} // namespace prov
