// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "store/connection.h"

#include <QSqlQuery>
#include <QtTest>

using namespace prov;

namespace {

// A statement that keeps the engine busy for a while.
void longStatement(Connection &connection)
{
    QSqlQuery query = connection.execute(QStringLiteral(
        "WITH RECURSIVE counter(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM counter WHERE n < 300000) "
        "SELECT count(*) FROM counter"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 300000);
}

} // namespace

class TestProgressHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calledDuringLongStatements()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        auto connection = database.connect();
        int calls = 0;
        connection->setProgressHandler([&calls] { ++calls; });
        longStatement(*connection);
        if (database.isPostgres())
            QCOMPARE(calls, 0); // the server engine cannot call back
        else
            QVERIFY(calls > 10);

        const int before = calls;
        connection->setProgressHandler({});
        longStatement(*connection);
        QCOMPARE(calls, before);
    }
};

QTEST_GUILESS_MAIN(TestProgressHandler)
#include "tst_progresshandler.moc"
