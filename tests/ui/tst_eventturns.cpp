// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "ui/common/eventturns.h"

#include <QTimer>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

namespace {

void postToLoop(const std::function<void()> &work)
{
    QMetaObject::invokeMethod(qApp, work, Qt::QueuedConnection);
}

} // namespace

class TestEventTurns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A turn hands pending events to their handlers; a turn asked for inside it does nothing, so
    // that what an event starts never turns the loop again beneath it.
    void neverTurnsInsideItsOwnTurn()
    {
        EventTurns turns;
        bool innerRan = false;
        bool innerRanInNestedTurn = true;
        bool turningSeen = false;
        postToLoop([&] {
            turningSeen = turns.isTurning();
            postToLoop([&] { innerRan = true; });
            turns.turn();
            innerRanInNestedTurn = innerRan;
        });
        turns.turn();
        QVERIFY(turningSeen);
        QVERIFY(!innerRanInNestedTurn);
        QVERIFY(!turns.isTurning());
        QTRY_VERIFY(innerRan);
    }

    void turnWhenDueKeepsTheBudget_data()
    {
        QTest::addColumn<int>("budgetMs");
        QTest::addColumn<bool>("turnsAtOnce");
        QTest::newRow("budget spent") << 0 << true;
        QTest::newRow("budget left") << 3600 * 1000 << false;
    }

    void turnWhenDueKeepsTheBudget()
    {
        QFETCH(int, budgetMs);
        QFETCH(bool, turnsAtOnce);
        EventTurns turns(EventTurns::Input::Handled, budgetMs);
        bool ran = false;
        postToLoop([&] { ran = true; });
        turns.restartBudget();
        turns.turnWhenDue();
        QCOMPARE(ran, turnsAtOnce);
        // A turn asked for outright does not wait for the budget.
        turns.turn();
        QVERIFY(ran);
    }

    // A long statement of the embedded engine turns the loop while the helper is set on its
    // connection, and no longer once it is removed.
    void turnsDuringLongStatements()
    {
        test::TestDatabase database;
        if (database.isPostgres())
            QSKIP("only the embedded engine calls back during a statement");
        PROV_REQUIRE_DATABASE(database);
        const auto connection = database.connect();
        const QString longCount = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) "
                                                 "SELECT count(*) FROM c");
        EventTurns turns(EventTurns::Input::Handled, 0);
        bool ran = false;
        turns.turnDuringStatements(connection.get());
        postToLoop([&] { ran = true; });
        connection->execute(longCount);
        QVERIFY(ran);

        turns.turnDuringStatements(nullptr);
        ran = false;
        postToLoop([&] { ran = true; });
        connection->execute(longCount);
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    // A window's modal wait ends with endWait(); an end without a wait is nothing.
    void waitEndsWithEndWait()
    {
        EventTurns turns;
        turns.endWait();
        bool ended = false;
        QTimer::singleShot(0, qApp, [&] {
            ended = true;
            turns.endWait();
        });
        turns.wait();
        QVERIFY(ended);
    }

    // What is asked for while busy is kept until the work has ended and taken once.
    void requestsWaitForTheEndOfTheWork()
    {
        EventTurns turns;
        QVERIFY(!turns.isBusy());
        {
            const EventTurns::Busy outer(turns);
            {
                const EventTurns::Busy inner(turns);
                turns.requestRepeat();
                turns.requestClose(true);
            }
            QVERIFY(turns.isBusy());
            turns.requestClose(false);
        }
        QVERIFY(!turns.isBusy());
        const EventTurns::Requests requests = turns.takeRequests();
        QVERIFY(requests.repeat);
        QVERIFY(requests.close);
        QVERIFY(requests.wholeWindow);
        const EventTurns::Requests again = turns.takeRequests();
        QVERIFY(!again.repeat && !again.close && !again.wholeWindow);
    }
};

QTEST_MAIN(TestEventTurns)
#include "tst_eventturns.moc"
