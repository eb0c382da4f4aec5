// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "settlement/settlementengine.h"
#include "settlementfixture.h"
#include "util/clock.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// Gives each test the same orders across two representatives: Anna's unpaid invoice 101 (10,00,
// with an explanation text) and paid invoice 102 (20,00), and Bert's paid credit note 103 (-5,00)
// and cancelled invoice 104 (4,00). The fields keep the ids that the fixture returns, for reading
// the stored orders back.
struct PayoutData
{
    explicit PayoutData(SettlementFixture &f)
    {
        anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        bert = f.addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        f.addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
        using O = SettlementFixture::Order;
        unpaid = f.addOrder(O{101, QDate(2020, 1, 10), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde 1"), anna,
                              QStringLiteral("Anna Alpha"), 10.0, 0, false, false, {QStringLiteral("Erklärung")}});
        paid = f.addOrder(O{102, QDate(2020, 2, 10), PotInvoice, StatusPaid, 0, QStringLiteral("Kunde 2"), anna,
                            QStringLiteral("Anna Alpha"), 20.0, 0, false, false, {}});
        credit = f.addOrder(O{103, QDate(2020, 3, 10), PotCreditNote, StatusPaid, 0, QStringLiteral("Kunde 3"), bert,
                              QStringLiteral("Bert Beta"), -5.0, 0, false, false, {}});
        cancelled = f.addOrder(O{104, QDate(2020, 4, 10), PotInvoice, StatusCancelled, 0, QStringLiteral("Kunde 4"), bert,
                                 QStringLiteral("Bert Beta"), 4.0, 0, false, false, {}});
    }
    int anna, bert, unpaid, paid, credit, cancelled;
};

// Reports the payout mark of the listed row for order \p number and, if \p note is given, its
// payout text. The table's position is restored afterwards, because marking a single row acts on
// the current row. An order not in the list reads as not paid out.
bool rowPaidOut(SettlementEngine &engine, int number, QString *note = nullptr)
{
    Table &rows = engine.workTable();
    const Bookmark former = rows.bookmark();
    bool paidOut = false;
    if (rows.locate(QStringLiteral("ID_ORDER"), number, DataSet::LocateOption::Exact)) {
        paidOut = rows.fieldByName(QStringLiteral("Vertreter_Provision_IsClose")).asBoolean();
        if (note)
            *note = rows.fieldByName(QStringLiteral("ProvisionsPayInfo")).asString();
    }
    rows.gotoBookmark(former);
    return paidOut;
}

} // namespace

class TestPayoutMarking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fixed clock makes the payout note carry "05.03.2024".
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }
    void cleanup() { Clock::setFixedNow(QDateTime()); }

    void singleRowAndUndo()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        PayoutData data(f);
        RecordingMessageHandler messages;
        SettlementEngine engine;
        // With every payout state and the default options, 101, 102 and 103 are listed; the
        // cancelled 104 is not.
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        Table &rows = engine.workTable();
        // Makes 101 the current row, which a single-row payout marks.
        QVERIFY(rows.locate(QStringLiteral("ID_ORDER"), 101, DataSet::LocateOption::Exact));
        QCOMPARE(engine.payoutButtonCaption(), QStringLiteral("Auszahlen"));

        // false as the second argument marks only the current row, and no question is asked.
        engine.SetPaidOut(true, false);
        QVERIFY(messages.questions.isEmpty());
        TAdressExInfo record = f.orderRecord(data.unpaid);
        QVERIFY(record.Vertreter_Provision_IsClose);
        QCOMPARE(record.ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt"));
        // The rest of the record is written back as it was.
        QCOMPARE(record.ProvisionsInfo, QStringList{QStringLiteral("Erklärung")});
        QCOMPARE(record.Default_Worker, QStringLiteral("Suite-Bearbeiter"));
        QCOMPARE(record.Vertreter_Provision, 10.0);
        // The row mirrors the order and stays current.
        QCOMPARE(rows.fieldByName(QStringLiteral("ID_ORDER")).asInteger(), 101);
        QVERIFY(rows.fieldByName(QStringLiteral("Vertreter_Provision_IsClose")).asBoolean());
        QCOMPARE(rows.fieldByName(QStringLiteral("ProvisionsPayInfo")).asString(), QStringLiteral("05.03.2024 ausgezahlt"));
        QCOMPARE(engine.payoutButtonCaption(), QStringLiteral("Auszahlung löschen"));
        // Net only: 10 paid; 20 and the credit note's -5 open.
        QCOMPARE(engine.sumLines(), (QStringList{QStringLiteral("Summe Netto - bezahlt:   10,00 €"),
                                                 QStringLiteral("Summe Netto - Offen:   15,00 €")}));
        QVERIFY(!f.orderRecord(data.paid).Vertreter_Provision_IsClose);

        // Taking the payout back clears the mark and adds "zurückgenommen" to the existing note.
        engine.SetPaidOut(false, false);
        record = f.orderRecord(data.unpaid);
        QVERIFY(!record.Vertreter_Provision_IsClose);
        QCOMPARE(record.ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt zurückgenommen"));
        QCOMPARE(engine.payoutButtonCaption(), QStringLiteral("Auszahlen"));
        QCOMPARE(engine.sumLines(), (QStringList{QStringLiteral("Summe Netto - bezahlt:   0,00 €"),
                                                 QStringLiteral("Summe Netto - Offen:   25,00 €")}));

        // Taking back a payout that was never made leaves no note.
        engine.SetPaidOut(false, false);
        QCOMPARE(f.orderRecord(data.unpaid).ProvisionsPayInfo, QString());
    }

    // The engine asks nothing: the window asks before it calls (answered no, it does not call).
    void allRowsAsksNothing()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        PayoutData data(f);
        RecordingMessageHandler messages;
        // A question answered no would stop the payout, so the marks below show that none was
        // asked.
        messages.questionAnswers = {false};
        SettlementEngine engine;
        // Before a run the list is empty and a payout would mark nothing.
        QVERIFY(!engine.payoutWouldMark());
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        QVERIFY(engine.payoutWouldMark());
        // Unpaid invoices are marked too, so every listed row is counted.
        engine.setPayOnlyPaidInvoices(false);
        engine.SetPaidOut(true, true);
        QVERIFY(messages.questions.isEmpty());
        QVERIFY(f.orderRecord(data.unpaid).Vertreter_Provision_IsClose);
        QVERIFY(f.orderRecord(data.credit).Vertreter_Provision_IsClose);
        QCOMPARE(engine.payoutReport().marked, engine.workTable().recordCount());
    }

    void allRows_data()
    {
        QTest::addColumn<bool>("onlyPaidOption");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QStringList>("sumLines");
        // Listed: 101 (unpaid invoice, 10), 102 (paid invoice, 20), 103 (paid credit note, -5).
        QTest::newRow("option ticked: paid invoices only")
            << true << QList<int>{102, 103}
            << QStringList{QStringLiteral("Summe Netto - bezahlt:   15,00 €"), QStringLiteral("Summe Netto - Offen:   10,00 €")};
        QTest::newRow("option not ticked: every row")
            << false << QList<int>{101, 102, 103}
            << QStringList{QStringLiteral("Summe Netto - bezahlt:   25,00 €"), QStringLiteral("Summe Netto - Offen:   0,00 €")};
    }

    void allRows()
    {
        QFETCH(bool, onlyPaidOption);
        QFETCH(QList<int>, marked);
        QFETCH(QStringList, sumLines);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        PayoutData data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        QCOMPARE(engine.workTable().recordCount(), 3);

        // The list sorted by the payout mark must still be marked completely.
        engine.workTable().setIndexName(QStringLiteral("Vertreter_Provision_IsClose"));
        engine.setPayOnlyPaidInvoices(onlyPaidOption);
        engine.SetPaidOut(true, true);
        for (int number : {101, 102, 103})
            QCOMPARE(rowPaidOut(engine, number), marked.contains(number));
        QCOMPARE(f.orderRecord(data.unpaid).Vertreter_Provision_IsClose, marked.contains(101));
        QVERIFY(f.orderRecord(data.paid).Vertreter_Provision_IsClose);
        // The credit note gets the same payout note as an invoice.
        QCOMPARE(f.orderRecord(data.credit).ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt"));
        // The cancelled order is not listed, so it stays untouched.
        QVERIFY(!f.orderRecord(data.cancelled).Vertreter_Provision_IsClose);
        QCOMPARE(engine.workTable().indexName(), QStringLiteral("Vertreter_Provision_IsClose"));
        QCOMPARE(engine.sumLines(), sumLines);
    }

    void cancelledCommissionSubtracted()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        PayoutData data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        SettlementEngine engine;
        // With only paid invoices, the cancelled 104 is listed as well as 102 and 103.
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All, .onlyPaidInvoices = true})); // 102, 103, 104
        QCOMPARE(engine.workTable().recordCount(), 3);
        engine.setPayOnlyPaidInvoices(false);
        engine.SetPaidOut(true, true);
        // The cancelled order's 4,00 is subtracted: 20,00 - 5,00 - 4,00 = 11,00.
        QCOMPARE(engine.sumLines(), (QStringList{QStringLiteral("Summe Netto - bezahlt:   11,00 €"),
                                                 QStringLiteral("Summe Netto - Offen:   0,00 €")}));
        QVERIFY(f.orderRecord(data.cancelled).Vertreter_Provision_IsClose);

        // The paid list lists them again, read from the orders.
        engine.setPayoutFilter(PayoutFilter::Paid);
        QVERIFY(engine.run());
        QCOMPARE(engine.workTable().recordCount(), 3);
        QCOMPARE(engine.sums().paidNet, 11.0);
    }

    void unreadableRecordStopsAndKeepsWhatWasWritten()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        PayoutData data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All})); // 101, 102, 103 in this order
        // Order 102's stored record can no longer be read, so marking stops at it.
        f.storeRawRecord(data.paid, QByteArray("\x78\x01 kein Datensatz"));
        engine.setPayOnlyPaidInvoices(false);
        try {
            engine.SetPaidOut(true, true);
            QFAIL("The unreadable record was not reported.");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("Auftrags 102")), qPrintable(error.message()));
        }
        // The order before the damaged one stays marked, in the order and in the list; nothing after it.
        QVERIFY(f.orderRecord(data.unpaid).Vertreter_Provision_IsClose);
        QVERIFY(rowPaidOut(engine, 101));
        QVERIFY(!rowPaidOut(engine, 102));
        QVERIFY(!f.orderRecord(data.credit).Vertreter_Provision_IsClose);
        QVERIFY(!rowPaidOut(engine, 103));
        // The sums follow the partial state: 101's 10,00 paid, and 20,00 - 5,00 open.
        QCOMPARE(engine.sumLines(), (QStringList{QStringLiteral("Summe Netto - bezahlt:   10,00 €"),
                                                 QStringLiteral("Summe Netto - Offen:   15,00 €")}));
    }

    void orderGoneIsSkipped_data()
    {
        QTest::addColumn<bool>("allRows");
        QTest::newRow("its row") << false;
        QTest::newRow("every row") << true;
    }

    void orderGoneIsSkipped()
    {
        QFETCH(bool, allRows);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        PayoutData data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        SettlementEngine engine;
        // Set before the run, so that marking every row includes the unpaid 101.
        engine.setPayOnlyPaidInvoices(false);
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        {
            // The table is opened on the fixture's own connection and closed at the end of the
            // block, before the payout runs.
            Table orders(f.connection.get());
            orders.setTableName(QStringLiteral("Auftraege"));
            orders.open();
            orders.setIndexName(QStringLiteral("ID"));
            QVERIFY(SeekKey(orders, QString::number(data.unpaid), true));
            orders.remove();
        }
        QVERIFY(engine.workTable().locate(QStringLiteral("ID_ORDER"), 101, DataSet::LocateOption::Exact));
        // 101 is the current row; with allRows false only that row is attempted.
        engine.SetPaidOut(true, allRows);
        // Holds both when the row stays listed unmarked and when it has left the list.
        QVERIFY(!rowPaidOut(engine, 101));
        // The others are marked all the same.
        QCOMPARE(rowPaidOut(engine, 102), allRows);
        QCOMPARE(f.orderRecord(data.credit).Vertreter_Provision_IsClose, allRows);
    }

    void twoInstancesDoNotMeet()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        PayoutData data(f);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        // A second connection to the same database stands for another user.
        std::unique_ptr<Connection> second = f.database.connect();

        SettlementEngine first;
        QVERIFY(f.runSettlement(first, {.address = data.anna, .payout = PayoutFilter::All}));
        // Anna's list holds 101 and 102.
        QCOMPARE(first.workTable().recordCount(), 2); // 101, 102

        // Another user opens the settlement on the same data and lists another address.
        SettlementEngine other;
        other.open(*second);
        QVERIFY(other.selectAddress(data.bert));
        other.setPayoutFilter(PayoutFilter::All);
        // With only paid invoices, Bert's list holds the credit note and the cancelled order.
        other.setOnlyPaidInvoices(true);
        QVERIFY(other.run());
        QCOMPARE(other.workTable().recordCount(), 2); // 103, 104

        // Neither opening nor running emptied or filled the first one's list.
        QCOMPARE(first.ListedOrderIDs(), (QList<int>{data.unpaid, data.paid}));
        QCOMPARE(other.ListedOrderIDs(), (QList<int>{data.credit, data.cancelled}));

        first.setPayOnlyPaidInvoices(false);
        // Marks only the orders in the first engine's own list; Bert's orders stay unmarked.
        first.SetPaidOut(true, true);
        QVERIFY(f.orderRecord(data.unpaid).Vertreter_Provision_IsClose);
        QVERIFY(f.orderRecord(data.paid).Vertreter_Provision_IsClose);
        QVERIFY(!f.orderRecord(data.credit).Vertreter_Provision_IsClose);
        QVERIFY(!f.orderRecord(data.cancelled).Vertreter_Provision_IsClose);
        // The other engine's rows keep the state they were listed with.
        QVERIFY(!rowPaidOut(other, 103));
        QVERIFY(!rowPaidOut(other, 104));
        QCOMPARE(other.workTable().recordCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPayoutMarking)
#include "tst_payoutmarking.moc"
