// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prepared statements kept for reuse, and those the server must plan for each run's values.

#include "storefixture.h"
#include "store/dialect.h"
#include "store/statement.h"

#include <QSqlQuery>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

const QString kSql = QStringLiteral("SELECT COUNT(*) FROM Numbers WHERE N >= ?");

/// Plans PostgreSQL made for any values for \p sql so far (pg_prepared_statements).
int genericPlans(Connection &connection, const QString &sql)
{
    QSqlQuery plans = connection.execute(QStringLiteral("SELECT statement, generic_plans FROM pg_prepared_statements"));
    int count = 0;
    while (plans.next()) {
        if (plans.value(0).toString().contains(QString(sql).replace(QLatin1Char('?'), QLatin1String("$1"))))
            count += plans.value(1).toInt();
    }
    return count;
}

} // namespace

class TestStatementCache : public QObject, private StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        connectDatabase();
        m_connection->execute(QStringLiteral("CREATE TABLE Numbers (N INTEGER)"));
        for (int n = 1; n <= 20; ++n)
            m_connection->execute(QStringLiteral("INSERT INTO Numbers VALUES (?)"), {n});
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    void runsWithEachRunsValues_data()
    {
        QTest::addColumn<bool>("forValues");
        QTest::newRow("planned once") << false;
        QTest::newRow("planned for the values") << true;
    }

    // Either way a statement runs many times with changing values and answers each run, also
    // after the cache was emptied.
    void runsWithEachRunsValues()
    {
        QFETCH(bool, forValues);
        StatementCache cache(4, m_connection->statementPool());
        for (int round = 0; round < 2; ++round) {
            for (int n = 1; n <= 12; ++n) {
                QSqlQuery &query = forValues ? cache.preparedForValues(m_connection->database(), kSql, false)
                                             : cache.prepared(m_connection->database(), kSql, false);
                runPrepared(query, {n});
                QVERIFY(query.next());
                QCOMPARE(query.value(0).toInt(), 21 - n);
                query.finish();
            }
            cache.clear();
        }
    }

    // PostgreSQL plans a statement for any values from its sixth run on; one prepared for its
    // values never gets such a plan.
    void serverPlansForTheValues()
    {
        if (!m_connection->dialect().isPostgres())
            QSKIP("only a server keeps plans with its prepared statements");
        StatementCache cache(4);
        for (const bool forValues : {false, true}) {
            // A text of its own, so that no other statement's plans are counted.
            const QString sql = kSql + (forValues ? QStringLiteral(" AND N > -1") : QStringLiteral(" AND N > -2"));
            for (int n = 1; n <= 12; ++n) {
                QSqlQuery &query = forValues ? cache.preparedForValues(m_connection->database(), sql, false)
                                             : cache.prepared(m_connection->database(), sql, false);
                runPrepared(query, {n});
                query.finish();
            }
            const int plans = genericPlans(*m_connection, sql);
            if (forValues)
                QCOMPARE(plans, 0);
            else
                QVERIFY2(plans > 0, "the server never planned the plain statement for any values");
            cache.clear();
        }
    }
};

QTEST_GUILESS_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
