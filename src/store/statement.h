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

/// Runs a prepared query with \p values; raises prov::Error with the engine's message.
void runPrepared(QSqlQuery &query, const QVariantList &values);

/// Prepared statements kept for reuse: a table runs the same few statements again and again.
class StatementCache
{
public:
    explicit StatementCache(int limit = 24) : m_limit(limit) {}
    /// The prepared query for \p sql; raises prov::Error when the engine refuses it. When the cache
    /// is full it is emptied first: \p beforeClear lets the owner end a statement still open.
    QSqlQuery &prepared(const QSqlDatabase &db, const QString &sql, bool forwardOnly, const std::function<void()> &beforeClear = {});
    void clear() { m_statements.clear(); }

private:
    int m_limit;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};

} // namespace prov
