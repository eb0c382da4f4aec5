// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "settlement/settlementengine.h"
#include "settlement/provisionstempinfo.h"
#include "settlement/settlementyears.h"
#include "settlementfixture.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// Customers, three representatives (two entitled) and documents of 2008 and 2009.
struct RunData
{
    // Adds five addresses. Only Bert (st_none) and Anna (st_high) are entitled; Carl represents
    // order 1003 without being entitled. Each order names its number, date, document type, status,
    // customer id and name, representative id and name, commission, fixed amount, two flags and
    // info lines. Order 1002 has its first flag set and is later listed as paid. Customer 999 of
    // order 1007 is never added, so its address lookup fails.
    explicit RunData(SettlementFixture &f)
    {
        customer1 = f.addAddress(QStringLiteral("Karl"), QStringLiteral("Kunde"), QStringLiteral("Kunde GmbH"),
                                 {QStringLiteral("Text 0"), QStringLiteral("Text 1")});
        customer2 = f.addAddress(QStringLiteral("Klara"), QStringLiteral("Käufer"));
        anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        bert = f.addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
        carl = f.addAddress(QStringLiteral("Carl"), QStringLiteral("Gamma"));
        f.addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);

        using O = SettlementFixture::Order;
        // Two info lines, of which DisplayText shows only the first.
        jan = f.addOrder(O{1001, QDate(2008, 1, 15), PotInvoice, StatusUnpaid, customer1, QStringLiteral("Kunde GmbH"),
                           anna, QStringLiteral("Anna Alpha"), 10.0, 0, false, false,
                           {QStringLiteral("Umsatz: 5 %"), QStringLiteral("Zeile 2")}});
        // The leap day 29.02.2008 tests the inclusive end of February. With its commission paid,
        // this order is hidden by the default payout filter.
        leapDay = f.addOrder(O{1002, QDate(2008, 2, 29), PotInvoice, StatusPaid, customer2, QStringLiteral("Klara Käufer"),
                               bert, QStringLiteral("Bert Beta"), 20.0, 0, true, false, {}});
        march = f.addOrder(O{1003, QDate(2008, 3, 1), PotInvoice, StatusUnpaid, customer1, QStringLiteral("Kunde GmbH"),
                             carl, QStringLiteral("Carl Gamma"), 7.5, 0, false, false, {}});
        cancelled = f.addOrder(O{1004, QDate(2008, 4, 10), PotInvoice, StatusCancelled, customer2,
                                 QStringLiteral("Klara Käufer"), anna, QStringLiteral("Anna Alpha"), 4.0, 0, false, false, {}});
        creditNote = f.addOrder(O{1005, QDate(2008, 5, 20), PotCreditNote, StatusPaid, customer1, QStringLiteral("Kunde GmbH"),
                                  anna, QStringLiteral("Anna Alpha"), -3.0, 0, false, false, {}});
        // Representative 0 with a large commission: no filter combination may ever list this
        // order.
        noRepresentative = f.addOrder(O{1006, QDate(2008, 6, 15), PotInvoice, StatusUnpaid, customer1,
                                        QStringLiteral("Kunde GmbH"), 0, QString(), 99.0, 0, false, false, {}});
        // A fixed amount equal to the commission makes the amount show with the "Fest:" prefix.
        fixed = f.addOrder(O{1007, QDate(2008, 12, 31), PotInvoice, StatusUnpaid, 999, QStringLiteral("Gelöschte Adresse"),
                             bert, QStringLiteral("Bert Beta"), 12.0, 12.0, false, false, {}});
        // Dated in 2009, so only runs without a year list it.
        nextYear = f.addOrder(O{1008, QDate(2009, 1, 2), PotInvoice, StatusUnpaid, customer1, QStringLiteral("Kunde GmbH"),
                                anna, QStringLiteral("Anna Alpha"), 1.0, 0, false, false, {}});
        // Document type 0 is neither invoice nor credit note; it is never listed and does not
        // count for the first settlement year.
        quote = f.addOrder(O{1009, QDate(2008, 7, 1), 0, StatusUnpaid, customer1, QStringLiteral("Kunde GmbH"), anna,
                             QStringLiteral("Anna Alpha"), 50.0, 0, false, false, {}});
    }
    // Address record ids as returned by the fixture, used to compare the engine's address fields.
    int customer1, customer2, anna, bert, carl;
    // Order record ids (ORGID), which differ from the document numbers 1001 to 1009.
    int jan, leapDay, march, cancelled, creditNote, noRepresentative, fixed, nextYear, quote;
};

// Collects ID_ORDER in the work table's current index order. It moves the table's cursor, so
// callers must locate again before reading a row.
QList<int> listedNumbers(SettlementEngine &engine)
{
    QList<int> numbers;
    Table &rows = engine.workTable();
    for (rows.first(); !rows.eof(); rows.next())
        numbers.append(rows.fieldByName(QStringLiteral("ID_ORDER")).asInteger());
    return numbers;
}

// Positions the work table's cursor on the row with this document number using an exact match. It
// returns false if no such row is listed.
bool locateNumber(SettlementEngine &engine, int number)
{
    return engine.workTable().locate(QStringLiteral("ID_ORDER"), number, DataSet::LocateOption::Exact);
}

} // namespace

class TestSettlementRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the layout of the PROVTEMP1 work table and the life of the table, which is tied to
    // its TProvisionsTempInfo owner.
    void workTableStructure()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        {
            TProvisionsTempInfo work;
            work.Open(*f.connection);
            // Open leaves the table active and sorted by ID, with no rows.
            QVERIFY(work.table().isActive());
            QCOMPARE(work.table().indexName(), QStringLiteral("ID"));
            QCOMPARE(work.table().recordCount(), 0);
            const TableSchema *schema = f.connection->schema(QStringLiteral("PROVTEMP1"));
            QVERIFY(schema);
            QCOMPARE(schema->fields.size(), 45);
            // The field name is compared in lower case exactly as spelled in the schema.
            QCOMPARE(schema->fields.at(8).name.toLower(), QStringLiteral("vertreter_directprovsion"));
            QCOMPARE(schema->fields.at(44).name.toLower(), QStringLiteral("xadress_9"));
            // Every index that Indexes() declares must exist in the opened schema. The sorting
            // test below checks that the engine's runs build only some of them.
            for (const IndexDefinition &index : TProvisionsTempInfo::Indexes())
                QVERIFY2(schema->index(index.name), qPrintable(index.name));
            QCOMPARE(TProvisionsTempInfo::Indexes().size(), 7);
            QVERIFY(schema->index(QStringLiteral("ID"))->unique);

            // Open of an open table changes nothing.
            work.table().append();
            work.table().fieldByName(QStringLiteral("ID_ORDER")).setInteger(5);
            work.table().post();
            // A second Open on the same owner keeps the row just posted rather than recreating the
            // table.
            work.Open(*f.connection);
            QCOMPARE(work.table().recordCount(), 1);
        }
        // Gone with its owner.
        f.connection->forgetSchema(QStringLiteral("PROVTEMP1"));
        // The schema is re-read after it is forgotten, so a null result means the table is gone,
        // not just uncached.
        QVERIFY(!f.connection->schema(QStringLiteral("PROVTEMP1")));

        // A new owner starts empty.
        TProvisionsTempInfo again;
        again.Open(*f.connection);
        // A new owner creates its table afresh, so the row posted earlier is not seen.
        QCOMPARE(again.table().recordCount(), 0);
    }

    // A working table that cannot be made is one error for the caller, headed as every message
    // about it; the table stays closed and nothing is shown on the way.
    void workTableFailureIsOneError()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TProvisionsTempInfo work;
        // With the connection cut, creating the table must fail inside Open.
        f.connection->disconnect();
        QString raised;
        try {
            work.Open(*f.connection);
        } catch (const Error &error) {
            raised = error.message();
        }
        // The message must start with the common heading and carry further detail after it.
        QVERIFY(raised.startsWith(ProvTempOpenErrorHeading()));
        QVERIFY(raised.size() > ProvTempOpenErrorHeading().size());
        QVERIFY(!work.table().isActive());
        // The handler records every message shown; the failure must reach the caller only as the
        // exception.
        QVERIFY(messages.shown.isEmpty());
    }

    // Checks that sorting by a column builds that column's index on demand, and that a run
    // rebuilds only the index of the current list order.
    void sortingBuildsTheIndexItNeeds()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine));
        const QString name = QString::fromLatin1(TProvisionsTempInfo::TableName);
        // Forgets the cached schema before each lookup, so the answer reflects the table as it is
        // now stored.
        auto hasIndex = [&](const QString &tag) {
            f.connection->forgetSchema(name);
            const TableSchema *schema = f.connection->schema(name);
            return schema && schema->index(tag);
        };
        // A run builds the index of the list's order only.
        QVERIFY(hasIndex(QStringLiteral("ID")));
        // A plain run is sorted by ID and has not built the Vertreter index.
        QVERIFY(!hasIndex(QStringLiteral("Vertreter")));
        for (const IndexDefinition &index : TProvisionsTempInfo::Indexes()) {
            // Setting each declared index as the list order must build it and re-sort the listed
            // rows.
            engine.setListOrder(index.name);
            QVERIFY2(hasIndex(index.name), qPrintable(index.name));
            Table &rows = engine.workTable();
            QCOMPARE(rows.indexName(), index.name);
            QVariantList values;
            for (rows.first(); !rows.eof(); rows.next())
                values.append(rows.fieldByName(index.name).value());
            // The default run lists five rows: 1001, 1003, 1005, 1007 and 1008.
            QCOMPARE(values.size(), 5);
            for (qsizetype i = 1; i < values.size(); ++i) {
                const QVariant &a = values.at(i - 1);
                const QVariant &b = values.at(i);
                // Strings are compared as text and all other values as numbers. Equal neighbours
                // are allowed, so only a strict decrease fails.
                const bool descending = a.typeId() == QMetaType::QString ? b.toString() < a.toString() : b.toDouble() < a.toDouble();
                QVERIFY2(!descending, qPrintable(index.name + QLatin1String(": ") + a.toString() + QLatin1String(" > ") + b.toString()));
            }
        }
        // The next run keeps the order and builds its index again, and only that one.
        QVERIFY(engine.run());
        QCOMPARE(engine.workTable().indexName(), QStringLiteral("OrderAdress"));
        QVERIFY(hasIndex(QStringLiteral("OrderAdress")));
        // The run builds a new table, so indexes built for earlier orders are gone.
        QVERIFY(!hasIndex(QStringLiteral("Vertreter")));
        QCOMPARE(listedNumbers(engine).size(), 5);
    }

    // Checks the engine's list of selectable addresses and how selection behaves before any run.
    void addressList()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        engine.open(*f.connection);
        // Right after open, nothing is selected: address 0, shown as "Alle".
        QCOMPARE(engine.selectedAdressID(), 0);
        QCOMPARE(engine.selectedAddressInfo(), QStringLiteral("Alle"));
        MemTable &list = engine.addressList();
        QStringList infos;
        QList<int> ids;
        QList<int> taxes;
        for (list.first(); !list.eof(); list.next()) {
            infos.append(list.fieldByName(QStringLiteral("INFO")).asString());
            ids.append(list.fieldByName(QStringLiteral("ADRESS_ID")).asInteger());
            taxes.append(list.fieldByName(QStringLiteral("STEUERINDEX")).asInteger());
        }
        // Two fixed entries come first: "Alle" with id 0 and "Spezielle Provisionen" with id -1.
        // The entitled representatives follow by name.
        QCOMPARE(infos, (QStringList{QStringLiteral("Alle"), QStringLiteral("Spezielle Provisionen"),
                                     QStringLiteral("Anna Alpha"), QStringLiteral("Bert Beta")}));
        QCOMPARE(ids, (QList<int>{0, -1, data.anna, data.bert}));
        // Anna, entered as st_high, gets tax index 0; Bert, entered as st_none, gets 2.
        QCOMPARE(taxes.mid(2), (QList<int>{0, 2}));
        QCOMPARE(engine.EntitledAdressIDs(), (QList<int>{data.anna, data.bert}));
        QCOMPARE(engine.EntitledTaxIndexes(), (QList<int>{0, 2}));
        QVERIFY(engine.selectAddress(data.bert));
        QCOMPARE(engine.selectedAddressInfo(), QStringLiteral("Bert Beta"));
        // Carl is not entitled, so selecting him fails and Bert stays selected.
        QVERIFY(!engine.selectAddress(data.carl));
        QCOMPARE(engine.selectedAdressID(), data.bert);
        // Before any run the sum lines hold only the placeholder.
        QCOMPARE(engine.sumLines(), QStringList{QStringLiteral("Summen")});
    }

    void ignoredYearListsEverything()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // The fixture's default run has no year, and its payout filter hides paid commissions, so
        // 1002 is left out.
        QVERIFY(f.runSettlement(engine));
        // Unpaid commissions of unpaid and paid invoices and credit notes, by date; no quote, no
        // order without representative, no cancelled document, no paid-out commission.
        QCOMPARE(listedNumbers(engine), (QList<int>{1001, 1003, 1005, 1007, 1008}));
        QCOMPARE(engine.headerText(), QStringLiteral("<B>Alle</b><br>Alle Rechnungen. <br>Unbezahlte Provisionen"));
        // ListedOrderIDs returns the record ids in the same order as the listed numbers.
        QCOMPARE(engine.ListedOrderIDs(), (QList<int>{data.jan, data.march, data.creditNote, data.fixed, data.nextYear}));
    }

    void periodBoundsAreInclusive_data()
    {
        // Periods are passed as indices; the row names give the meaning of each index used here.
        QTest::addColumn<int>("period");
        QTest::addColumn<QList<int>>("numbers");
        // For the whole of 2008 with all payouts, 1002 now counts. 1004 (cancelled), 1006 (no
        // representative) and 1008 (2009) stay out.
        QTest::newRow("whole year") << 0 << QList<int>{1001, 1002, 1003, 1005, 1007};
        QTest::newRow("February of a leap year") << 6 << QList<int>{1002};
        // The quarter includes 1003, dated 1 March, just after the leap day.
        QTest::newRow("first quarter") << 1 << QList<int>{1001, 1002, 1003};
        // December includes 1007, dated 31 December, so the end of the range is inclusive.
        QTest::newRow("December") << 16 << QList<int>{1007};
        // A period with no documents gives an empty list rather than an error.
        QTest::newRow("November") << 15 << QList<int>{};
    }

    void periodBoundsAreInclusive()
    {
        QFETCH(int, period);
        QFETCH(QList<int>, numbers);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // Fields not named keep the fixture's defaults, such as the address filter "Alle".
        QVERIFY(f.runSettlement(engine, {.year = QStringLiteral("2008"), .period = period, .payout = PayoutFilter::All}));
        QCOMPARE(listedNumbers(engine), numbers);
    }

    void specialProvisions()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // Address -1 lists the orders of representatives who are not entitled. That is only Carl's
        // 1003; order 1006, with no representative, still does not appear.
        QVERIFY(f.runSettlement(engine, {.address = -1, .payout = PayoutFilter::All}));
        QCOMPARE(listedNumbers(engine), QList<int>{1003});
        Table &rows = engine.workTable();
        rows.first();
        // A non-entitled representative's row gets tax index 2, and gross equals net (7.50), so no
        // tax is added.
        QCOMPARE(rows.fieldByName(QStringLiteral("STEUERINDEX")).asInteger(), 2);
        QCOMPARE(rows.fieldByName(QStringLiteral("VertreterID")).asInteger(), data.carl);
        QCOMPARE(engine.sums().openNet, 7.5);
        QCOMPARE(engine.sums().openGross, 7.5);
        QVERIFY(engine.headerText().startsWith(QStringLiteral("<B>Spezielle Provisionen</b><br>")));
    }

    void oneRepresentativeWithTax()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // For Anna in 2008 this leaves the open invoice 1001 and the credit note 1005. 1004 is
        // cancelled, 1008 lies in 2009 and 1009 is a quote.
        QVERIFY(f.runSettlement(engine, {.address = data.anna, .year = QStringLiteral("2008")}));
        QCOMPARE(listedNumbers(engine), (QList<int>{1001, 1005}));
        // 10.00 - 3.00 net, plus 19 % each.
        QCOMPARE(engine.sums().openNet, 7.0);
        // 7.00 × 1.19 is not exact in floating point, so gross is compared within a tolerance
        // rather than for equality.
        QVERIFY(qAbs(engine.sums().openGross - 8.33) < 1e-9);
        // The paid line has its own wording, with a double colon and a double space before
        // "Brutto", and it is kept as such.
        QCOMPARE(engine.sumLines(),
                 (QStringList{QStringLiteral("Summe/bezahlt Netto: :   0,00 € -  Brutto:   0,00 €"),
                              QStringLiteral("Summe/Offen Netto:   7,00 € - Brutto:   8,33 €")}));
        QCOMPARE(engine.headerText(), QStringLiteral("<B>Anna Alpha</b><br>Alle Rechnungen. Bereich vom 01.01.2008 bis "
                                                     "31.12.2008<br>Unbezahlte Provisionen"));
    }

    void swissGrossSumsRoundHalvesUp()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // The settings here are global and persist between tests. The country settings are reset
        // at the end of this test.
        countrySettings().SwissMode = true;
        countrySettings().DecimalSeparator = QLatin1Char('.');
        countrySettings().ThousandSeparator = QLatin1Char('\'');
        countrySettings().CurrencyText = QStringLiteral(" SFr\".\"");
        // With a tax rate of 2.5 %, net 1.00 and 3.00 give gross 1.025 and 3.075.
        GlobalSettings().TaxRate1 = 2.5;
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        // Gross 1.025 and 3.075: halves of the five-cent step, each rounded up.
        f.addOrder({3001, QDate(2010, 5, 5), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde"), anna,
                    QStringLiteral("Anna Alpha"), 1.0, 0, false, false, {}});
        f.addOrder({3002, QDate(2010, 5, 6), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde"), anna,
                    QStringLiteral("Anna Alpha"), 3.0, 0, false, false, {}});
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine));
        QCOMPARE(engine.sums().openNet, 4.0);
        // Each gross is rounded on its own: 1.025 becomes 1.05 and 3.075 becomes 3.10, so the
        // total is 4.15. Rounding the total of 4.10 instead would give 4.10.
        QCOMPARE(engine.sums().openGross, 4.15);
        // The Swiss separators and the currency text appear in the formatted sum line.
        QCOMPARE(engine.sumLines().last(), QStringLiteral("Summe/Offen Netto:   4.00 SFr. - Brutto:   4.15 SFr."));
        countrySettings() = CountrySettings();
    }

    void rowFields()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // With all payouts, 1002 is listed too, so its paid flag can be read.
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        Table &rows = engine.workTable();
        // Reads a field of the current row as a string by its Latin-1 name.
        auto text = [&rows](const char *field) { return rows.fieldByName(QString::fromLatin1(field)).asString(); };

        QVERIFY(locateNumber(engine, 1001));
        QCOMPARE(rows.fieldByName(QStringLiteral("ORGID")).asInteger(), data.jan);
        QCOMPARE(rows.fieldByName(QStringLiteral("ADRESSID")).asInteger(), data.customer1);
        QCOMPARE(rows.fieldByName(QStringLiteral("VertreterID")).asInteger(), data.anna);
        QCOMPARE(text("Vertreter"), QStringLiteral("Anna Alpha"));
        QCOMPARE(text("OrderAdress"), QStringLiteral("Kunde GmbH"));
        QCOMPARE(DateToDisplayText(rows.fieldByName(QStringLiteral("DATE")).asDateTime()), QStringLiteral("15.01.2008"));
        QCOMPARE(rows.fieldByName(QStringLiteral("ORGSTATUS")).asInteger(), StatusUnpaid);
        QCOMPARE(rows.fieldByName(QStringLiteral("STEUERINDEX")).asInteger(), 0);
        QCOMPARE(rows.fieldByName(QStringLiteral("ProvisionsInfo")).asLines(),
                 (QStringList{QStringLiteral("Umsatz: 5 %"), QStringLiteral("Zeile 2")}));
        // The ten XAdress fields expected for customer 1, as the fixture stores that address.
        const QStringList xadress{QStringLiteral("Kunde GmbH"), QStringLiteral("Herr"), QStringLiteral("Sehr geehrter Herr"),
                                  QStringLiteral("Karl"), QStringLiteral("Kunde"), QStringLiteral("Hauptstr. 1"),
                                  QStringLiteral("12345"), QStringLiteral("Musterstadt"), QStringLiteral("Karl"),
                                  QStringLiteral("K-Kunde")};
        for (int i = 0; i < 10; ++i)
            QCOMPARE(text(qPrintable(QStringLiteral("XAdress_%1").arg(i))), xadress.at(i));
        // The address text lines are copied into Adress_n; unused slots up to Adress_19 stay
        // empty.
        QCOMPARE(text("Adress_0"), QStringLiteral("Text 0"));
        QCOMPARE(text("Adress_1"), QStringLiteral("Text 1"));
        QCOMPARE(text("Adress_19"), QString());
        // For the commission info, DisplayText shows only the first of the stored lines.
        QCOMPARE(engine.DisplayText(rows, QStringLiteral("ProvisionsInfo"), false), QStringLiteral("Umsatz: 5 %"));
        QCOMPARE(engine.DisplayText(rows, QStringLiteral("Vertreter_Provision"), false), QStringLiteral("10,00 €"));

        // The customer's address is gone: listed without address texts.
        QVERIFY(locateNumber(engine, 1007));
        QCOMPARE(text("XAdress_0"), QString());
        QCOMPARE(text("Adress_0"), QString());
        QCOMPARE(text("OrderAdress"), QStringLiteral("Gelöschte Adresse"));
        // Bert's tax index, 2, is taken from the entitled representative, not from the customer.
        QCOMPARE(rows.fieldByName(QStringLiteral("STEUERINDEX")).asInteger(), 2);
        // A fixed amount is shown with the "Fest:" prefix.
        QCOMPARE(engine.DisplayText(rows, QStringLiteral("Vertreter_Provision"), false), QStringLiteral("Fest:  12,00 €"));

        QVERIFY(locateNumber(engine, 1002));
        // The stored paid flag of 1002 is true, and DisplayText renders it as "bezahlt", just as
        // it does the paid document status.
        QVERIFY(rows.fieldByName(QStringLiteral("Vertreter_Provision_IsClose")).asBoolean());
        QCOMPARE(engine.DisplayText(rows, QStringLiteral("Vertreter_Provision_IsClose"), false), QStringLiteral("bezahlt"));
        QCOMPARE(engine.DisplayText(rows, QStringLiteral("ORGSTATUS"), false), QStringLiteral("bezahlt"));
    }

    void representativeZeroNeverListed()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // The only order in June 2008 is 1006, which has no representative, so nothing is listed
        // even with all payouts.
        QVERIFY(f.runSettlement(engine, {.year = QStringLiteral("2008"), .period = 10 /* Juni */, .payout = PayoutFilter::All}));
        QVERIFY(engine.workTable().isEmpty());
        QVERIFY(!engine.ListedOrderIDs().contains(data.noRepresentative));
    }

    void cancelledDocuments_data()
    {
        // One row per setting of the paid-invoices option, with the numbers and net totals
        // expected.
        QTest::addColumn<bool>("onlyPaidInvoices");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<double>("openNet");
        QTest::addColumn<double>("paidNet");
        // Toggle up: unpaid and paid documents; toggle down: paid and cancelled ones, the cancelled
        // commission subtracted.
        QTest::newRow("toggle up") << false << QList<int>{1001, 1002, 1003, 1005, 1007} << 26.5 << 20.0;
        // Open: -3.00 from 1005, and 1004's 4.00 subtracted, giving -7.00. 1002 still gives 20.00
        // paid.
        QTest::newRow("toggle down") << true << QList<int>{1002, 1004, 1005} << -7.0 << 20.0;
    }

    void cancelledDocuments()
    {
        QFETCH(bool, onlyPaidInvoices);
        QFETCH(QList<int>, numbers);
        QFETCH(double, openNet);
        QFETCH(double, paidNet);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.year = QStringLiteral("2008"), .payout = PayoutFilter::All,
                                         .onlyPaidInvoices = onlyPaidInvoices}));
        QCOMPARE(listedNumbers(engine), numbers);
        QCOMPARE(engine.sums().openNet, openNet);
        QCOMPARE(engine.sums().paidNet, paidNet);
        // The header names the paid-invoices selection exactly when the option is on.
        QCOMPARE(engine.headerText().contains(QStringLiteral("Bezahlte Rechnungen. ")), onlyPaidInvoices);
    }

    void paidOutFilter()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // With the paid filter only 1002, the one paid commission, is listed. Bert has no tax, so
        // gross equals net at 20.00.
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::Paid}));
        QCOMPARE(listedNumbers(engine), QList<int>{1002});
        QCOMPARE(engine.sumLines().first(), QStringLiteral("Summe/bezahlt Netto: :   20,00 € -  Brutto:   20,00 €"));
        QVERIFY(engine.headerText().endsWith(QStringLiteral("<br>Bezahlte Provisionen")));
    }

    void secondCurrency()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // Global settings that this test does not reset.
        GlobalSettings().AlternateCurrency.Enabled = true;
        GlobalSettings().AlternateCurrency.Rate = 2.0;
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        // With the last flag set and a rate of 2.0, the stored 30.00 and 8.00 are listed as 15.00
        // and 4.00.
        f.addOrder({2001, QDate(2010, 5, 5), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde"), anna,
                    QStringLiteral("Anna Alpha"), 30.0, 8.0, false, true, {}});
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine));
        Table &rows = engine.workTable();
        rows.first();
        QCOMPARE(rows.fieldByName(QStringLiteral("Vertreter_Provision")).asFloat(), 15.0);
        QCOMPARE(rows.fieldByName(QStringLiteral("Vertreter_DirectProvsion")).asFloat(), 4.0);
        QCOMPARE(engine.sums().openNet, 15.0);
        // Anna's tax index gives 15.00 × 1.19 = 17.85.
        QCOMPARE(engine.sums().openGross, 17.85);
    }

    void emptyResult()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // No order lies in 2001, so the run succeeds with an empty table.
        QVERIFY(f.runSettlement(engine, {.year = QStringLiteral("2001")}));
        QVERIFY(engine.workTable().isEmpty());
        QVERIFY(engine.ListedOrderIDs().isEmpty());
        // Both sum lines still appear, with zero amounts.
        QCOMPARE(engine.sumLines(),
                 (QStringList{QStringLiteral("Summe/bezahlt Netto: :   0,00 € -  Brutto:   0,00 €"),
                              QStringLiteral("Summe/Offen Netto:   0,00 € - Brutto:   0,00 €")}));
        QCOMPARE(engine.payoutButtonCaption(), QStringLiteral("Auszahlen"));
    }

    // The year list starts at the earliest invoice or credit note; a quote, an undated order or
    // none at all count for nothing.
    void firstSettlementYear()
    {
        // An empty database has no first year.
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        QCOMPARE(FirstSettlementYear(*f.connection), std::nullopt);
        using O = SettlementFixture::Order;
        // An undated invoice and a quote from 1999 leave the result empty.
        f.addOrder(O{1, QDate(), PotInvoice, StatusUnpaid, 0, {}, 0, {}, 0, 0, false, false, {}});
        f.addOrder(O{2, QDate(1999, 5, 1), 0, StatusUnpaid, 0, {}, 0, {}, 0, 0, false, false, {}});
        QCOMPARE(FirstSettlementYear(*f.connection), std::nullopt);
        RunData data(f);
        // The earliest qualifying document of RunData is in 2008.
        QCOMPARE(FirstSettlementYear(*f.connection), std::optional<int>(2008));
        f.addOrder(O{3, QDate(2003, 12, 31), PotCreditNote, StatusPaid, 0, {}, 0, {}, 0, 0, false, false, {}});
        // An earlier credit note moves the first year back to 2003.
        QCOMPARE(FirstSettlementYear(*f.connection), std::optional<int>(2003));
    }

    void runChangesNoOrder()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        // A byte-wise snapshot of every stored order record, taken before the runs.
        const QMap<int, QByteArray> before = f.storedRecords();
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        engine.setOnlyPaidInvoices(true);
        // A second run with a changed option must not write to the orders either.
        QVERIFY(engine.run());
        QCOMPARE(f.storedRecords(), before);
    }

    void progressCancelAndNoNesting()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        // Opens without running, so the first run below is the one observed.
        f.openSettlement(engine, {.payout = PayoutFilter::All});
        QList<int> positions;
        int count = 0;
        bool nestedRunAccepted = false;
        int finished = 0;
        connect(&engine, &SettlementEngine::runFinished, this, [&] { ++finished; });
        auto connection = connect(&engine, &SettlementEngine::progress, this, [&](int position, int total) {
            positions.append(position);
            count = total;
            if (position == 1) {
                // A run started from inside a progress callback is refused while the outer run
                // goes on.
                nestedRunAccepted = engine.run();
                QVERIFY(engine.isRunning());
            }
            // A cancel requested at position 2 stops the run before the third document, so only
            // 1001 and 1002 are listed.
            if (position == 2)
                engine.requestCancel();
        });
        QVERIFY(engine.run());
        QVERIFY(!nestedRunAccepted);
        // runFinished fires once, for the outer run only.
        QCOMPARE(finished, 1);
        QVERIFY(!engine.isRunning());
        // 7 documents pass the filter (no year); the run stops after the second.
        QCOMPARE(count, 7);
        QCOMPARE(positions, (QList<int>{0, 1, 2}));
        QCOMPARE(listedNumbers(engine), (QList<int>{1001, 1002}));
        disconnect(connection);

        // The next run starts afresh; the order without representative is not listed.
        QVERIFY(engine.run());
        // A full run lists the seven minus order 1006, which has no representative.
        QCOMPARE(engine.workTable().recordCount(), 6);
    }

    void failedRunKeepsPreviousList()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RunData data(f);
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine));
        // The state of the last good run, which a failed run must leave unchanged.
        const QList<int> listed = engine.ListedOrderIDs();
        const QString header = engine.headerText();
        const QStringList sumLines = engine.sumLines();
        int finished = 0;
        connect(&engine, &SettlementEngine::runFinished, this, [&finished] { ++finished; });

        // The address table vanishes under the open settlement: the next run cannot look addresses up.
        {
            // The address table is removed through a second connection; it is closed again before
            // the run.
            std::unique_ptr<Connection> other = f.database.connect();
            RemoveTable(*other, QStringLiteral("Adressen"));
        }
        engine.setPayoutFilter(PayoutFilter::All);
        bool raised = false;
        try {
            // The failure comes out of run() as an Error rather than as a false return.
            engine.run();
        } catch (const Error &) {
            raised = true;
        }
        QVERIFY(raised);
        // runFinished fires even for the failed run, and the engine is no longer running.
        QCOMPARE(finished, 1);
        QVERIFY(!engine.isRunning());
        // The previous work table stays open, with its list, header and sums unchanged.
        QVERIFY(engine.workTable().isActive());
        QCOMPARE(engine.ListedOrderIDs(), listed);
        QCOMPARE(engine.headerText(), header);
        QCOMPARE(engine.sumLines(), sumLines);
    }

    void damagedRecordDoesNotQualify()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_none);
        const int id = f.addOrder({3001, QDate(2011, 1, 1), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde"), anna,
                                   QStringLiteral("Anna Alpha"), 5.0, 0, false, false, {}});
        {
            // Opens the orders table directly and finds the new record by its ID index.
            Table orders(f.connection.get());
            orders.setTableName(QStringLiteral("Auftraege"));
            orders.open();
            orders.setIndexName(QStringLiteral("ID"));
            QVERIFY(SeekKey(orders, QString::number(id), true));
            orders.edit();
            // Overwrites the EXTB field with bytes that cannot be read as the record's data.
            orders.fieldByName(QStringLiteral("EXTB")).setBytes(QByteArray("\x78\x01garbage", 9));
            orders.post();
        }
        SettlementEngine engine;
        // The run still succeeds, but the unreadable order does not qualify, so nothing is listed.
        QVERIFY(f.runSettlement(engine));
        QVERIFY(engine.workTable().isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSettlementRun)
#include "tst_settlementrun.moc"
