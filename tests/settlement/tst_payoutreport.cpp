// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A payout reports exactly what it marked itself: not an order changed since the list was built,
// not an order another clerk marked meanwhile, and after a failure what was marked up to it.

#include "common/recordingmessages.h"
#include "settlement/settlementengine.h"
#include "settlementfixture.h"
#include "util/clock.h"
#include "util/error.h"

#include <QtTest>
#include <functional>

using namespace prov;
using namespace prov::test;

namespace {

// Anna's 101 (unpaid, 10,00), 102 (paid, 20,00), 103 (credit note, -5,00) and 104 (paid out, 7,00).
struct AnnasOrders
{
    explicit AnnasOrders(SettlementFixture &f)
    {
        anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        using O = SettlementFixture::Order;
        const QString name = QStringLiteral("Anna Alpha");
        unpaid = f.addOrder(O{101, QDate(2020, 1, 10), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde 1"), anna, name, 10.0});
        paid = f.addOrder(O{102, QDate(2020, 2, 10), PotInvoice, StatusPaid, 0, QStringLiteral("Kunde 2"), anna, name, 20.0});
        credit = f.addOrder(O{103, QDate(2020, 3, 10), PotCreditNote, StatusPaid, 0, QStringLiteral("Kunde 3"), anna, name, -5.0});
        paidOut = f.addOrder(O{104, QDate(2020, 4, 10), PotInvoice, StatusPaid, 0, QStringLiteral("Kunde 4"), anna, name, 7.0,
                               0, true});
    }
    int anna, unpaid, paid, credit, paidOut;
};

// Changes order \p orderId's stored record as a booking by another user would.
void changeRecord(SettlementFixture &f, int orderId, const std::function<void(TAdressExInfo &)> &change)
{
    Table orders(f.connection.get());
    orders.setTableName(QStringLiteral("Auftraege"));
    orders.open();
    orders.setIndexName(QStringLiteral("ID"));
    QVERIFY(SeekKey(orders, QString::number(orderId), true));
    TAdressExInfo record;
    QVERIFY(ReadOrderExInfo(orders, record));
    change(record);
    orders.edit();
    WriteOrderExInfo(orders, record);
    orders.post();
}

// Every update of order \p orderId fails from now on, as on a full disk.
void failWritesOf(SettlementFixture &f, int orderId)
{
    if (f.database.isPostgres()) {
        f.connection->execute(QStringLiteral("CREATE OR REPLACE FUNCTION prov_fail() RETURNS trigger AS $$ BEGIN "
                                             "RAISE EXCEPTION 'Schreibfehler'; END $$ LANGUAGE plpgsql"));
        f.connection->execute(QStringLiteral("CREATE TRIGGER prov_fail BEFORE UPDATE ON auftraege FOR EACH ROW "
                                             "WHEN (OLD.id = %1) EXECUTE FUNCTION prov_fail()")
                                  .arg(orderId));
        return;
    }
    f.connection->execute(QStringLiteral("CREATE TRIGGER prov_fail BEFORE UPDATE ON Auftraege WHEN OLD.ID = %1 BEGIN "
                                         "SELECT RAISE(ABORT, 'Schreibfehler'); END")
                              .arg(orderId));
}

} // namespace

class TestPayoutReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }
    void cleanup() { Clock::setFixedNow(QDateTime()); }

    // Between listing and marking somebody books order 101 again (or cancels it, or gives it to
    // another representative): it is not marked and the run says so; what it did mark is reported.
    void changedSinceListingIsNotMarked_data()
    {
        QTest::addColumn<bool>("allRows");
        QTest::addColumn<QString>("change");
        QTest::newRow("every row, new commission") << true << QStringLiteral("commission");
        QTest::newRow("every row, new fixed commission") << true << QStringLiteral("fixed");
        QTest::newRow("every row, other representative") << true << QStringLiteral("representative");
        QTest::newRow("every row, cancelled") << true << QStringLiteral("cancelled");
        QTest::newRow("its row, new commission") << false << QStringLiteral("commission");
    }

    void changedSinceListingIsNotMarked()
    {
        QFETCH(bool, allRows);
        QFETCH(QString, change);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        AnnasOrders data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        SettlementEngine engine;
        engine.setPayOnlyPaidInvoices(false);
        QVERIFY(f.runSettlement(engine, {.address = data.anna}));
        QCOMPARE(engine.ListedOrderIDs(), (QList<int>{data.unpaid, data.paid, data.credit}));
        QVERIFY(engine.workTable().locate(QStringLiteral("ID_ORDER"), 101, DataSet::LocateOption::Exact));
        engine.setBeforeMarkingHook([&] {
            if (change == QLatin1String("cancelled")) {
                f.connection->execute(QStringLiteral("UPDATE Auftraege SET STATUS = 6 WHERE ID = ?"), {data.unpaid});
                return;
            }
            changeRecord(f, data.unpaid, [&](TAdressExInfo &record) {
                if (change == QLatin1String("commission"))
                    record.Vertreter_Provision = 312.89;
                else if (change == QLatin1String("fixed"))
                    record.Vertreter_DirectProvsion = 5;
                else
                    record.VertreterID = data.anna + 1;
            });
        });
        engine.SetPaidOut(true, allRows);

        QVERIFY(!f.orderRecord(data.unpaid).Vertreter_Provision_IsClose);
        const PayoutReport &report = engine.payoutReport();
        QCOMPARE(report.changedOrders, QList<int>{101});
        QCOMPARE(report.marked, allRows ? 2 : 0);
        QCOMPARE(report.net, allRows ? 15.0 : 0.0);
        QCOMPARE(report.gross, allRows ? 17.85 : 0.0);
        QCOMPARE(report.markedOrderIDs, allRows ? (QList<int>{data.paid, data.credit}) : QList<int>());
        QCOMPARE(f.orderRecord(data.paid).Vertreter_Provision_IsClose, allRows);
        QCOMPARE(PayoutReportLines(report).last(), QStringLiteral("1 Auftrag geändert, bitte neu abrechnen: 101"));
        // The list shows it as listed: open.
        QVERIFY(engine.workTable().locate(QStringLiteral("ID_ORDER"), 101, DataSet::LocateOption::Exact));
        QVERIFY(!engine.workTable().fieldByName(QStringLiteral("Vertreter_Provision_IsClose")).asBoolean());
    }

    // The same holds for taking a payout back.
    void changedSinceListingIsNotTakenBack()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        AnnasOrders data(f);
        RecordingMessageHandler messages;
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.address = data.anna, .payout = PayoutFilter::Paid}));
        QCOMPARE(engine.ListedOrderIDs(), QList<int>{data.paidOut});
        engine.setBeforeMarkingHook([&] {
            changeRecord(f, data.paidOut, [](TAdressExInfo &record) { record.Vertreter_Provision = 70; });
        });
        engine.SetPaidOut(false, false);
        QVERIFY(f.orderRecord(data.paidOut).Vertreter_Provision_IsClose);
        QCOMPARE(engine.payoutReport().changedOrders, QList<int>{104});
        QCOMPARE(engine.payoutReport().marked, 0);
        QVERIFY(!engine.payoutReport().paidOut);
    }

    // Two clerks pay Anna out at the same time, one listing all her invoices and one the paid ones
    // only; each run reports only what it marked itself, so that 102 is paid once.
    void twoClerksPayOnlyTheirOwnMarks()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        AnnasOrders data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true, true};
        std::unique_ptr<Connection> second = f.database.connect();

        SettlementEngine first;
        first.setPayOnlyPaidInvoices(false);
        QVERIFY(f.runSettlement(first, {.address = data.anna}));
        QCOMPARE(first.ListedOrderIDs(), (QList<int>{data.unpaid, data.paid, data.credit}));

        SettlementEngine other;
        other.open(*second);
        QVERIFY(other.selectAddress(data.anna));
        other.setOnlyPaidInvoices(true);
        other.setPayOnlyPaidInvoices(false);
        QVERIFY(other.run());
        QCOMPARE(other.ListedOrderIDs(), (QList<int>{data.paid, data.credit}));

        // The other clerk's payout runs after the first one's list and before its marks.
        first.setBeforeMarkingHook([&] { other.SetPaidOut(true, true); });
        first.SetPaidOut(true, true);

        QCOMPARE(other.payoutReport().marked, 2);
        QCOMPARE(other.payoutReport().net, 15.0);
        QCOMPARE(other.payoutReport().markedOrderIDs, (QList<int>{data.paid, data.credit}));
        QCOMPARE(first.payoutReport().marked, 1);
        QCOMPARE(first.payoutReport().net, 10.0);
        QCOMPARE(first.payoutReport().gross, 11.9);
        QCOMPARE(first.payoutReport().markedOrderIDs, QList<int>{data.unpaid});
        QCOMPARE(first.payoutReport().markedMeanwhile, 2);
        QCOMPARE(PayoutReportLines(first.payoutReport()),
                 (QStringList{QStringLiteral("In diesem Lauf ausgezahlt: 1 Auftrag, Netto:   10,00 € - Brutto:   11,90 €"),
                              QStringLiteral("Inzwischen anderweitig ausgezahlt, hier nicht gezählt: 2 Aufträge")}));
        // The list of the first shows the state of the orders, its sums all paid ones.
        QCOMPARE(first.sums().paidNet, 25.0);
        for (int order : {data.unpaid, data.paid, data.credit})
            QVERIFY(f.orderRecord(order).Vertreter_Provision_IsClose);
    }

    // A write that fails part-way keeps what was written before it and says what that is.
    void writeFailureReportsWhatWasMarked_data()
    {
        QTest::addColumn<bool>("allRows");
        QTest::newRow("every row") << true;
        QTest::newRow("its row") << false;
    }

    void writeFailureReportsWhatWasMarked()
    {
        QFETCH(bool, allRows);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        AnnasOrders data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        SettlementEngine engine;
        engine.setPayOnlyPaidInvoices(false);
        QVERIFY(f.runSettlement(engine, {.address = data.anna}));
        QVERIFY(engine.workTable().locate(QStringLiteral("ID_ORDER"), 103, DataSet::LocateOption::Exact));
        failWritesOf(f, data.credit);
        try {
            engine.SetPaidOut(true, allRows);
            QFAIL("The write failure was not raised.");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("Schreibfehler")), qPrintable(error.message()));
            // Nothing marked: the message is the failure's alone.
            const QString marked = QStringLiteral("\nIn diesem Lauf ausgezahlt: 2 Aufträge, Netto:   30,00 € - Brutto:   35,70 €");
            QVERIFY2(allRows ? error.message().endsWith(marked) : !error.message().contains(QStringLiteral("In diesem Lauf")),
                     qPrintable(error.message()));
        }
        QCOMPARE(engine.payoutReport().marked, allRows ? 2 : 0);
        QCOMPARE(engine.payoutReport().markedOrderIDs, allRows ? (QList<int>{data.unpaid, data.paid}) : QList<int>());
        QCOMPARE(f.orderRecord(data.unpaid).Vertreter_Provision_IsClose, allRows);
        QCOMPARE(f.orderRecord(data.paid).Vertreter_Provision_IsClose, allRows);
        QVERIFY(!f.orderRecord(data.credit).Vertreter_Provision_IsClose);
        QCOMPARE(engine.sums().paidNet, allRows ? 30.0 : 0.0);
    }
};

QTEST_GUILESS_MAIN(TestPayoutReport)
#include "tst_payoutreport.moc"
