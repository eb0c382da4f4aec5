// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/adressexinfo.h"
#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsget.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "store/blob.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/bookingstatements.h"
#include "suite/ordermodule.h"
#include "suite/suiteschema.h"
#include "util/amounts.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;

namespace {

// Tests bookOrder and its helpers on a fresh database per test. init creates the suite tables and
// switches on an alternate currency " CHF" at rate 1.5583. It adds article 1 (group 2, purchase
// price 10) with a fixed entry of 2,00 per unit and article 2 (group 3, no purchase price).
// Representative 17 gets a 10 % commission on profit. addOrder writes an order header with an
// extended record and its lines. Each test then books by order number and checks the stored
// record, the totals fields, the info lines, or the refusal and the untouched EXTB blob.
constexpr int RepresentativeID = 17;

// One order line as addOrder writes it: article ID (0 for a text line), quantity, sale price and
// purchase price.
struct PositionRow
{
    int article;
    double quantity;
    double price;
    double purchasePrice;
};

// Article 1: group 2, entry 2,00 per unit; article 2: group 3, no purchase price; 99: deleted.
const QList<PositionRow> MixedLines = {
    {1, 3, 15, 10},  // profit 5 per unit: counts, earns its entry
    {2, 1, 40, 0},   // purchase price unknown: not in the profit base
    {0, 1, 5, 0},    // text line
    {1, 1, 8, 10},   // sold at a loss: takes part in nothing
    {99, 2, 10, 4},  // article gone: profit counts, no entry looked up
};

} // namespace

class TestOrderModule : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Created in init for each test, and reset in cleanup before m_db.
    std::unique_ptr<Connection> m_connection;

    // Opens a table on the test's connection; the caller owns it.
    std::unique_ptr<Table> openTable(const char *name)
    {
        auto table = std::make_unique<Table>(m_connection.get());
        table->setTableName(QString::fromLatin1(name));
        table->open();
        return table;
    }

    // Appends an article named "Artikel <group>"; on the fresh table of init, the two calls there
    // give IDs 1 and 2, which MixedLines refers to.
    void addArticle(int group, double purchasePrice)
    {
        Table articles(m_connection.get());
        articles.setTableName(QString::fromLatin1(ArtikelMainTableName));
        articles.open();
        articles.append();
        articles.fieldByName(QStringLiteral("BZK")).setString(QStringLiteral("Artikel %1").arg(group));
        articles.fieldByName(QStringLiteral("GRUP")).setInteger(group);
        articles.fieldByName(QStringLiteral("EKEU")).setFloat(purchasePrice);
        articles.post();
    }

    /// An order with the record \p info and the lines; returns its ID.
    int addOrder(int number, int pot, bool secondCurrency, const TAdressExInfo &info, const QList<PositionRow> &rows)
    {
        Table orders(m_connection.get());
        orders.setTableName(QString::fromLatin1(AuftraegeTableName));
        orders.open();
        orders.append();
        orders.fieldByName(QStringLiteral("ID_ORDER")).setInteger(number);
        orders.fieldByName(QStringLiteral("POT")).setInteger(pot);
        // Every test order starts unpaid.
        orders.fieldByName(QStringLiteral("STATUS")).setInteger(StatusUnpaid);
        orders.fieldByName(QStringLiteral("DataGrid_DM")).setBoolean(secondCurrency);
        // The extended record goes into the row before post, so the order exists with its EXTB
        // blob from the start.
        WriteOrderExInfo(orders, info);
        orders.post();
        // The ID is read after post, once the row holds its key; the lines refer to it.
        const int id = orders.fieldByName(QStringLiteral("ID")).asInteger();

        Table positions(m_connection.get());
        positions.setTableName(QString::fromLatin1(AuftragsPositionenTableName));
        positions.open();
        // Stored in reverse so that the line order must come from POS.
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            positions.append();
            positions.fieldByName(QStringLiteral("AUFTRAG_ID")).setInteger(id);
            // POS is i + 1, so the first row gets POS 1 although it is posted last.
            positions.fieldByName(QStringLiteral("POS")).setInteger(i + 1);
            positions.fieldByName(QStringLiteral("ART_ID")).setInteger(rows[i].article);
            positions.fieldByName(QStringLiteral("MENGE")).setFloat(rows[i].quantity);
            positions.fieldByName(QStringLiteral("PREIS")).setFloat(rows[i].price);
            positions.fieldByName(QStringLiteral("EK")).setFloat(rows[i].purchasePrice);
            // Every line carries 19 % tax, so MixedLines' net of 118 gives 22,42 tax.
            positions.fieldByName(QStringLiteral("MWST")).setFloat(19);
            positions.post();
        }
        return id;
    }

    // The record has a stale commission of 999 and an old info line that a booking must replace,
    // and SkontoDay, ForeDoc and Vertreter that it must keep.
    static TAdressExInfo representativeRecord()
    {
        TAdressExInfo info;
        info.Vertreter = QStringLiteral("Vertretung Nord");
        info.VertreterID = RepresentativeID;
        info.ProvisionsInfo = {QStringLiteral("alte Zeile")};
        info.Vertreter_Provision = 999;
        info.SkontoDay = 10;
        info.ForeDoc = QStringLiteral("Lieferschein 7");
        return info;
    }

    // Returns an invalid QVariant when no order has this ID; an unset field also compares equal to
    // QVariant(), which the tests use to spot unbooked orders.
    QVariant orderField(int id, const QString &field)
    {
        const std::unique_ptr<Table> orders = openTable(AuftraegeTableName);
        orders->setIndexName(QStringLiteral("ID"));
        if (!SeekKey(*orders, QString::number(id), true))
            return {};
        return orders->fieldByName(field).value();
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_db);
        Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        countrySettings() = CountrySettings();
        registerRuleClasses();
        m_connection = m_db->connect();
        createSuiteTables(*m_connection);
        CreateProvItemsTable(*m_connection);
        // Creates the tables of the global entries; this must not throw.
        QVERIFY_THROWS_NO_EXCEPTION(TProvisionsGlobalInfo().CreateTables(*m_connection));
        TSettings &settings = GlobalSettings();
        settings.AlternateCurrency.Enabled = true;
        settings.AlternateCurrency.Rate = 1.5583;
        settings.AlternateCurrency.Name = QStringLiteral(" CHF");
        // Five-cent rounding is off, so converted amounts keep values such as 9,3498 for the
        // checks.
        settings.AlternateCurrency.RoundToFiveCents = false;

        addArticle(2, 10);
        addArticle(3, 0);
        const std::unique_ptr<Table> entries = openTable(ProvItemsGlobalTableName);
        entries->append();
        entries->fieldByName(QStringLiteral("ART_ID")).setInteger(1);
        // BZ and ARTN appear in the entry's info line as "Ordner - A-1".
        entries->fieldByName(QStringLiteral("BZ")).setString(QStringLiteral("Ordner"));
        entries->fieldByName(QStringLiteral("ARTN")).setString(QStringLiteral("A-1"));
        entries->fieldByName(QStringLiteral("TYPE")).setInteger(pit_fixPerUnit);
        entries->fieldByName(QStringLiteral("VALUE")).setFloat(2);
        entries->post();

        const std::unique_ptr<Table> itemsTable = openTable(ProvItemsTableName);
        Table &items = *itemsTable;
        TProvisionsAdressInfo settingsRow;
        // A commission of 10 % on profit for representative 17, with no other settings.
        settingsRow.ProvisionsMethode = prvm_fromProfit;
        settingsRow.Provision = 10;
        settingsRow.Adress_ID = RepresentativeID;
        items.append();
        items.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(RepresentativeID);
        WriteProvItemsRow(items, settingsRow);
        items.post();
    }

    void cleanup()
    {
        // The connection is dropped before its database.
        m_connection.reset();
        m_db.reset();
        Clock::setFixedNow({});
    }

    void booking_data()
    {
        QTest::addColumn<int>("pot");
        QTest::addColumn<bool>("secondCurrency");
        QTest::addColumn<double>("provision");
        QTest::addColumn<double>("profitBase");
        QTest::addColumn<QStringList>("info");
        const QString entryLine = QStringLiteral("Feste Provision für Artikel Ordner - A-1 = ");
        const QString methodLine = QStringLiteral("Provision in % auf Gewinn. Prozentangabe: 10,00");
        // Profit base: 3 x 5 + 2 x 6 = 27; 10 % of it plus the entry of 3 x 2,00.
        QTest::newRow("invoice") << PotInvoice << false << 8.7 << 27.0
                                 << QStringList{entryLine + QStringLiteral("6,00 \u20AC"), methodLine};
        // A credit note gets the same profit base and info lines as an invoice, with the
        // commission negated.
        QTest::newRow("credit note") << PotCreditNote << false << -8.7 << 27.0
                                     << QStringList{entryLine + QStringLiteral("6,00 \u20AC"), methodLine};
        // Purchase prices converted: 10 and 4 become 15,583 and 6,2332 CHF; the entry's 6,00 becomes
        // 9,3498 CHF. Profit base: 3 x (15 - 15,583) < 0 drops out; 2 x (10 - 6,2332) = 7,5336.
        QTest::newRow("second currency") << PotInvoice << true << 0.75 << 7.5336 << QStringList{methodLine};
    }

    void booking()
    {
        QFETCH(int, pot);
        QFETCH(bool, secondCurrency);
        QFETCH(double, provision);
        QFETCH(double, profitBase);
        QFETCH(QStringList, info);
        test::RecordingMessageHandler messages;
        const int id = addOrder(4711, pot, secondCurrency, representativeRecord(), MixedLines);

        // false books without overriding a payout; the returned record must be byte-equal to the
        // one stored.
        const TAdressExInfo returned = bookOrder(*m_connection, 4711, false);
        const TAdressExInfo stored = ReadOrderRecord(*m_connection, 4711);
        QCOMPARE(stored.Vertreter_Provision, provision);
        QCOMPARE(stored.ProvisionsInfo, info);
        QCOMPARE(stored.CurrentGewinn, profitBase);
        QCOMPARE(stored.Vertreter_Provision_IsClose, false);
        // The order module's own fields stay as they were.
        QCOMPARE(stored.SkontoDay, 10);
        QCOMPARE(stored.ForeDoc, QStringLiteral("Lieferschein 7"));
        QCOMPARE(stored.Vertreter, QStringLiteral("Vertretung Nord"));
        QCOMPARE(returned.SaveToStream(true), stored.SaveToStream(true));
        // Net 3 x 15 + 40 + 5 + 8 + 2 x 10 = 118, tax 19 % = 22,42, gross 140,42; the text line
        // counts in the totals.
        QCOMPARE(orderField(id, QStringLiteral("WW_NETTO")).toDouble(), 118.0);
        QCOMPARE(orderField(id, QStringLiteral("MWST_BETRAG")).toDouble(), 22.42);
        QCOMPARE(orderField(id, QStringLiteral("BRUTTO")).toDouble(), 140.42);
        QCOMPARE(messages.shown, QStringList());
    }

    void secondCurrencyEntryIsConverted()
    {
        TAdressExInfo info = representativeRecord();
        const QList<PositionRow> rows = {{1, 3, 20, 10}};
        addOrder(815, PotInvoice, true, info, rows);
        const TAdressExInfo stored = bookOrder(*m_connection, 815, false);
        // 3 x (20 - 15,583) = 13,251 profit; 10 % = 1,3251; entry 9,3498 CHF.
        QCOMPARE(stored.Vertreter_Provision, 10.67);
        QCOMPARE(stored.ProvisionsInfo.first(), QStringLiteral("Feste Provision für Artikel Ordner - A-1 = 9,35 CHF"));
    }

    void paidOutOrderIsRefused()
    {
        TAdressExInfo info = representativeRecord();
        info.Vertreter_Provision_IsClose = true;
        info.ProvisionsPayInfo = QStringLiteral("10.01.2024 ausgezahlt");
        const int id = addOrder(500, PotInvoice, false, info, MixedLines);
        // The blob is taken before the refused booking to prove it is left untouched.
        const QByteArray before = orderField(id, QStringLiteral("EXTB")).toByteArray();

        try {
            bookOrder(*m_connection, 500, false);
            QFAIL("a paid-out order was booked again");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QStringLiteral("bereits ausgezahlt")));
        }
        QCOMPARE(orderField(id, QStringLiteral("EXTB")).toByteArray(), before);

        // true books anyway: the payout flag is cleared and the pay info records the reversal with
        // the fixed clock's date, 05.03.2024.
        const TAdressExInfo rebooked = bookOrder(*m_connection, 500, true);
        QCOMPARE(rebooked.Vertreter_Provision, 8.7);
        QCOMPARE(rebooked.Vertreter_Provision_IsClose, false);
        QCOMPARE(rebooked.ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt zurückgenommen"));
        QCOMPARE(ReadOrderRecord(*m_connection, 500).ProvisionsPayInfo, rebooked.ProvisionsPayInfo);
    }

    void bookingTwiceGivesTheSameRecord()
    {
        addOrder(600, PotInvoice, false, representativeRecord(), MixedLines);
        const QByteArray first = bookOrder(*m_connection, 600, false).SaveToStream(true);
        // Booking an unchanged order again gives a byte-identical record, stale values of the
        // first booking included.
        QCOMPARE(bookOrder(*m_connection, 600, false).SaveToStream(true), first);
    }

    void onlyInvoicesAndCreditNotesAreBooked()
    {
        const int quote = addOrder(700, 0, false, representativeRecord(), MixedLines);
        try {
            bookOrder(*m_connection, 700, false);
            QFAIL("a quote was booked");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QStringLiteral("Nur Rechnungen und Gutschriften")));
        }
        // An invoice with the quote's number is the one that is booked.
        const int invoice = addOrder(700, PotInvoice, false, representativeRecord(), MixedLines);
        QCOMPARE(bookOrder(*m_connection, 700, false).Vertreter_Provision, 8.7);
        QCOMPARE(orderField(quote, QStringLiteral("WW_NETTO")), QVariant());
        QCOMPARE(orderField(invoice, QStringLiteral("WW_NETTO")).toDouble(), 118.0);

        addOrder(700, PotCreditNote, false, representativeRecord(), MixedLines);
        // Once an invoice and a credit note both carry 700, booking by that number throws; an
        // unknown number throws for both booking and reading.
        QVERIFY_THROWS_EXCEPTION(Error, bookOrder(*m_connection, 700, false));
        QVERIFY_THROWS_EXCEPTION(Error, bookOrder(*m_connection, 701, false));
        QVERIFY_THROWS_EXCEPTION(Error, ReadOrderRecord(*m_connection, 701));
    }

    void bookingWaitsForAnotherUsersTableLock()
    {
        const int id = addOrder(750, PotInvoice, false, representativeRecord(), MixedLines);
        const QByteArray before = orderField(id, QStringLiteral("EXTB")).toByteArray();
        const std::unique_ptr<Connection> other = m_db->connect();
        Table theirs(other.get());
        theirs.setTableName(QString::fromLatin1(AuftraegeTableName));
        theirs.open();
        // Another connection locks the orders table; booking must fail with error code 5035 and
        // write neither the blob nor the totals.
        QVERIFY(LockTable(theirs));
        try {
            bookOrder(*m_connection, 750, false);
            QFAIL("an order was booked into a table another user has locked");
        } catch (const Error &error) {
            QCOMPARE(error.code(), 5035);
        }
        QCOMPARE(orderField(id, QStringLiteral("EXTB")).toByteArray(), before);
        QCOMPARE(orderField(id, QStringLiteral("WW_NETTO")), QVariant());

        UnlockTable(theirs);
        // After the unlock the same booking succeeds with the usual 8,7 and net 118.
        QCOMPARE(bookOrder(*m_connection, 750, false).Vertreter_Provision, 8.7);
        QCOMPARE(orderField(id, QStringLiteral("WW_NETTO")).toDouble(), 118.0);
    }

    void recordChangedSinceReadIsNotOverwritten()
    {
        // Another workstation marks the payout between the booking's read and its write.
        const int id = addOrder(770, PotInvoice, false, representativeRecord(), MixedLines);
        BookingStatements &statements = BookingStatements::of(*m_connection);
        // The order is read through the connection's BookingStatements first, as a booking does,
        // before the other connection changes it.
        const BookableOrder order = statements.readOrder(770);
        TAdressExInfo paidOut = representativeRecord();
        paidOut.Vertreter_Provision_IsClose = true;
        paidOut.ProvisionsPayInfo = QStringLiteral("05.03.2024 ausgezahlt");
        const std::unique_ptr<Connection> other = m_db->connect();
        Table theirs(other.get());
        theirs.setTableName(QString::fromLatin1(AuftraegeTableName));
        theirs.open();
        theirs.setIndexName(QStringLiteral("ID"));
        QVERIFY(SeekKey(theirs, QString::number(id), true));
        theirs.edit();
        WriteOrderExInfo(theirs, paidOut);
        theirs.post();
        const QByteArray marked = orderField(id, QStringLiteral("EXTB")).toByteArray();

        try {
            // Writing with the order as read earlier must fail, since the stored record changed
            // meanwhile; the third argument is passed only to complete the call.
            statements.writeBooking(order, statements.packer().pack(representativeRecord().SaveToStream(true)), {1, 2, 3});
            QFAIL("a payout marked meanwhile was overwritten");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QStringLiteral("inzwischen von einem anderen Benutzer")));
        }
        QCOMPARE(orderField(id, QStringLiteral("EXTB")).toByteArray(), marked);
        QCOMPARE(orderField(id, QStringLiteral("WW_NETTO")), QVariant());
        // The payout marked by the other connection survives, and the totals stay unwritten.
        QVERIFY(ReadOrderRecord(*m_connection, 770).Vertreter_Provision_IsClose);
    }

    void orderWithoutStoredRecordIsBooked()
    {
        const int id = addOrder(780, PotInvoice, false, representativeRecord(), MixedLines);
        {
            const std::unique_ptr<Table> orders = openTable(AuftraegeTableName);
            orders->setIndexName(QStringLiteral("ID"));
            QVERIFY(SeekKey(*orders, QString::number(id), true));
            orders->edit();
            // Clears EXTB to NULL, so the order has no stored record at all.
            orders->fieldByName(QStringLiteral("EXTB")).clear();
            orders->post();
        }
        QVERIFY(orderField(id, QStringLiteral("EXTB")).isNull());
        const TAdressExInfo booked = bookOrder(*m_connection, 780, false);
        // Booking still works from the lines alone and gives the usual profit base of 27.
        QCOMPARE(booked.CurrentGewinn, 27.0);
        QCOMPARE(orderField(id, QStringLiteral("WW_NETTO")).toDouble(), 118.0);
        QCOMPARE(ReadOrderRecord(*m_connection, 780).CurrentGewinn, 27.0);
    }

    void bookingsOfOneConnectionFollowEachOther()
    {
        // Statements kept between bookings must not carry one order's rows into the next one.
        const int first = addOrder(760, PotInvoice, false, representativeRecord(), MixedLines);
        const int second = addOrder(761, PotCreditNote, false, representativeRecord(), {{2, 2, 30, 20}});
        QCOMPARE(bookOrder(*m_connection, 760, false).Vertreter_Provision, 8.7);
        // 10 % of 2 x (30 - 20), negative for a credit note; article 2 has no entry.
        QCOMPARE(bookOrder(*m_connection, 761, false).Vertreter_Provision, -2.0);
        QCOMPARE(orderField(first, QStringLiteral("WW_NETTO")).toDouble(), 118.0);
        // Net 2 x 30 = 60, which shows no rows of order 760 were carried over.
        QCOMPARE(orderField(second, QStringLiteral("WW_NETTO")).toDouble(), 60.0);
        QCOMPARE(ReadOrderRecord(*m_connection, 760).Vertreter_Provision, 8.7);
    }

    void articleWithoutGroupIsFound()
    {
        Table articles(m_connection.get());
        articles.setTableName(QString::fromLatin1(ArtikelMainTableName));
        articles.open();
        articles.append();
        articles.fieldByName(QStringLiteral("BZK")).setString(QStringLiteral("ohne Gruppe"));
        articles.post();
        const int article = articles.fieldByName(QStringLiteral("ID")).asInteger();
        // The group-less article comes first, so its line is at index 0.
        const int id = addOrder(950, PotInvoice, false, representativeRecord(), {{article, 1, 10, 5}, {1, 1, 15, 10}});
        const QList<OrderLine> lines = ReadOrderLines(*m_connection, id);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].ArticleID, article);
        QCOMPARE(lines[0].ArticleFound, true);
        // An article without GRUP is still found, with group 0.
        QCOMPARE(lines[0].GroupNo, 0);
        QCOMPARE(lines[1].ArticleFound, true);
        QCOMPARE(lines[1].GroupNo, 2);
    }

    void orderWithoutRepresentative()
    {
        TAdressExInfo info;
        info.Vertreter_Provision = 5;
        info.ProvisionsInfo = {QStringLiteral("alt")};
        addOrder(800, PotInvoice, false, info, MixedLines);
        const TAdressExInfo stored = bookOrder(*m_connection, 800, false);
        // Without a representative, the commission becomes 0 and the old info lines are cleared,
        // but the profit base is still computed.
        QCOMPARE(stored.Vertreter_Provision, 0.0);
        QVERIFY(stored.ProvisionsInfo.isEmpty());
        QCOMPARE(stored.CurrentGewinn, 27.0);
    }

    void totals_data()
    {
        QTest::addColumn<QList<double>>("lines"); // quantity, price, tax percent per line
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("gross");
        // 1,005 is stored in binary just below the half, yet rounds up to 1,01, so rounding goes
        // by the decimal form.
        QTest::newRow("half cent judged on the decimal form") << QList<double>{1, 1.005, 0} << 1.01 << 0.0 << 1.01;
        QTest::newRow("binary half") << QList<double>{1, 0.125, 0} << 0.13 << 0.0 << 0.13;
        // Half a cent rounds away from zero for negative amounts too.
        QTest::newRow("returned goods") << QList<double>{-1, 1.005, 0} << -1.01 << 0.0 << -1.01;
        // Net 19,98 + 0,50 = 20,48; tax 3,7962 + 0,035 = 3,8312, rounded once to 3,83, where
        // rounding each rate apart would give 3,84.
        QTest::newRow("two rates") << QList<double>{2, 9.99, 19, 1, 0.5, 7} << 20.48 << 3.83 << 24.31;
        QTest::newRow("no lines") << QList<double>{} << 0.0 << 0.0 << 0.0;
    }

    void totals()
    {
        QFETCH(QList<double>, lines);
        QFETCH(double, net);
        QFETCH(double, tax);
        QFETCH(double, gross);
        QList<OrderLine> orderLines;
        // Values are taken in triples; a trailing incomplete triple is ignored, and an empty list
        // gives no lines and zero totals.
        for (int i = 0; i + 2 < lines.size(); i += 3) {
            OrderLine line;
            line.Quantity = lines[i];
            line.Price = lines[i + 1];
            line.TaxPercent = lines[i + 2];
            orderLines.append(line);
        }
        const OrderTotals totals = CalculateOrderTotals(orderLines);
        QCOMPARE(totals.Net, net);
        QCOMPARE(totals.Tax, tax);
        QCOMPARE(totals.Gross, gross);
    }

    // A line or a total beyond what an amount holds is refused before anything is written.
    void amountsBeyondTheLimitAreRefused_data()
    {
        QTest::addColumn<QList<PositionRow>>("rows");
        QTest::addColumn<QString>("refusal"); // empty: booked
        // 1e300 x 1e300 overflows to infinity.
        QTest::newRow("1e300 x 1e300") << QList<PositionRow>{{1, 1e300, 1e300, 0}} << QStringLiteral("Die Zeile 1");
        QTest::newRow("line of 1e12") << QList<PositionRow>{{1, 1, 5, 0}, {1, 1e6, 1e6, 0}} << QStringLiteral("Die Zeile 2");
        QTest::newRow("infinite price") << QList<PositionRow>{{1, 1, qInf(), 0}} << QStringLiteral("Die Zeile 1");
        QTest::newRow("infinite purchase price") << QList<PositionRow>{{1, 1, 5, -qInf()}} << QStringLiteral("Die Zeile 1");
        // Each line of 6e11 passes alone, but their sum of 1,2e12 is refused.
        QTest::newRow("total beyond") << QList<PositionRow>{{0, 1, 6e11, 0}, {0, 1, 6e11, 0}}
                                      << QStringLiteral("Seine Summe");
        // No purchase price, so no profit; the entry's 2,00 per unit on 6e11 units gives a
        // commission of 1,2e12.
        QTest::newRow("fixed commission beyond") << QList<PositionRow>{{1, 6e11, 1, 0}} << QStringLiteral("Seine Provision");
        // A single line of 5e11 stays within the limit and is booked.
        QTest::newRow("a large line") << QList<PositionRow>{{0, 2, 2.5e11, 0}} << QString();
    }

    void amountsBeyondTheLimitAreRefused()
    {
        QFETCH(QList<PositionRow>, rows);
        QFETCH(QString, refusal);
        addArticle(2, 10);
        const int id = addOrder(950, PotInvoice, false, representativeRecord(), rows);
        const QVariant before = orderField(id, QStringLiteral("EXTB"));
        try {
            bookOrder(*m_connection, 950, false);
            QVERIFY2(refusal.isEmpty(), "booked");
        } catch (const Error &error) {
            QVERIFY2(!refusal.isEmpty() && error.message().contains(refusal), qPrintable(error.message()));
            QVERIFY2(error.message().contains(AmountLimitText()), qPrintable(error.message()));
            // A refusal leaves EXTB exactly as it was before the booking.
            QCOMPARE(orderField(id, QStringLiteral("EXTB")), before);
        }
    }

    void linesInPositionOrder()
    {
        const int id = addOrder(900, PotInvoice, false, representativeRecord(), MixedLines);
        // The lines come back in POS order although addOrder stored them in reverse.
        const QList<OrderLine> lines = ReadOrderLines(*m_connection, id);
        QCOMPARE(lines.size(), MixedLines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].ArticleID, MixedLines[i].article);
            QCOMPARE(lines[i].Quantity, MixedLines[i].quantity);
            QCOMPARE(lines[i].Price, MixedLines[i].price);
        }
        QCOMPARE(lines[0].ArticleFound, true);
        QCOMPARE(lines[0].GroupNo, 2);
        QCOMPARE(lines[1].GroupNo, 3);
        QCOMPARE(lines[2].ArticleFound, false);
        QCOMPARE(lines[4].ArticleFound, false);
    }
};

QTEST_GUILESS_MAIN(TestOrderModule)
#include "tst_ordermodule.moc"
