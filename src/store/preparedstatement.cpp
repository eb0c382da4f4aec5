// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/preparedstatement.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/statement.h"

#include <QSqlQuery>

namespace prov {

namespace {

/// Through Qt's driver of the engine.
class QtStatement : public PreparedStatement
{
public:
    // Every call of this wrapper goes to the one QSqlQuery made here, so the query's prepared form
    // is reused on each run.
    QtStatement(const QSqlDatabase &db, const QString &sql) : m_query(newStatement(db, sql, true)) {}

    // m_bound is handed to runPrepared on every run, so this statement holds the values of the
    // last run while they are still bound.
    void run(const QVariantList &values) override { runPrepared(*m_query, values, m_bound); }
    bool next() override { return m_query->next(); }
    QVariant value(int column) const override { return m_query->value(column); }
    int rowsAffected() const override { return m_query->numRowsAffected(); }
    void finish() override { m_query->finish(); }

private:
    std::shared_ptr<QSqlQuery> m_query;
    QVariantList m_bound; ///< the values of the last run, still bound
};

} // namespace

std::unique_ptr<PreparedStatement> PreparedStatement::prepare(const Connection &connection, const QString &sql)
{
    // The dialect decides between the libpq path and Qt's driver; this function only hands it the
    // connection's QSqlDatabase.
    return connection.dialect().prepareStatement(connection.database(), sql);
}

std::unique_ptr<PreparedStatement> PreparedStatement::prepareWithQt(const QSqlDatabase &db, const QString &sql)
{
    // Only the statement is made here; nothing runs until run() is called.
    return std::make_unique<QtStatement>(db, sql);
}

} // namespace prov
