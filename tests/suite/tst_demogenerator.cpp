// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/adressexinfo.h"
#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsget.h"
#include "rules/provitems.h"
#include "rules/taxdata.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "suite/ordermodule.h"
#include "suite/suiteschema.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/dates.h"
#include "util/error.h"

#include <QSqlQuery>
#include <QtTest>

using namespace prov;

namespace {

// Tests demo data generation, with the clock fixed and country settings reset before each test. It
// checks that the same options give the same contents in every table named here and that another
// seed gives different contents. It checks that the commission the generator stores equals what
// bookOrder computes order by order, and that the data covers every pot, status, method, tax case,
// entry type and kept setting. It also checks that generation refuses a filled database or bad
// options, that master data counts follow the options, and that PostgreSQL has row statistics
// afterwards. The helpers turn tables into comparable text rows and read orders back with their
// decoded extended record.
const QList<const char *> AllTables = {"setup", "Adressen", "ArtikelMain", "Auftraege", "AuftragsPositionen",
                                       "PROVITEMS", "PROVITEMSGLOBAL", "PROVITEMSGLOBAL2", "PROVSTEUER"};

// Byte arrays become hex so binary blobs compare as text, and an invalid value becomes "NULL" so
// it is told apart from an empty string.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex());
    return value.isValid() ? value.toString() : QStringLiteral("NULL");
}

/// Every row of every table of the demo, in ID order.
QStringList dump(Connection &connection)
{
    QStringList rows;
    for (const char *name : AllTables) {
        Table table(&connection);
        table.setTableName(QString::fromLatin1(name));
        table.open();
        // The ID index is set after open so that first/next walk rows by ID, giving two databases
        // filled alike their rows in the same order.
        table.setIndexName(QStringLiteral("ID"));
        const FieldList fields = table.fieldDefinitions();
        for (table.first(); !table.eof(); table.next()) {
            // Each row starts with its table name, so equal lists mean equal contents, equal order
            // and equal tables across databases.
            QStringList values{QString::fromLatin1(name)};
            for (int i = 0; i < fields.size(); ++i)
                values.append(valueText(table.value(i)));
            rows.append(values.join(QLatin1Char('|')));
        }
    }
    return rows;
}

// An order's header values and totals as stored, with its extended record decoded; copies of a
// StoredOrder share one record through the shared_ptr.
struct StoredOrder
{
    int number = 0;
    int pot = 0;
    int status = 0;
    bool secondCurrency = false;
    double net = 0;
    double tax = 0;
    double gross = 0;
    std::shared_ptr<TAdressExInfo> record;
};

// Orders come back in ID order, so two calls on the same database line up by index, which
// bulkBookingEqualsTheOrderModule relies on when pairing generated with rebooked orders.
QList<StoredOrder> storedOrders(Connection &connection)
{
    QList<StoredOrder> orders;
    Table table(&connection);
    table.setTableName(QStringLiteral("Auftraege"));
    table.open();
    table.setIndexName(QStringLiteral("ID"));
    for (table.first(); !table.eof(); table.next()) {
        StoredOrder order;
        order.number = table.fieldByName(QStringLiteral("ID_ORDER")).asInteger();
        order.pot = table.fieldByName(QStringLiteral("POT")).asInteger();
        order.status = table.fieldByName(QStringLiteral("STATUS")).asInteger();
        order.secondCurrency = table.fieldByName(QStringLiteral("DataGrid_DM")).asBoolean();
        order.net = table.fieldByName(QStringLiteral("WW_NETTO")).asFloat();
        order.tax = table.fieldByName(QStringLiteral("MWST_BETRAG")).asFloat();
        order.gross = table.fieldByName(QStringLiteral("BRUTTO")).asFloat();
        order.record = std::make_shared<TAdressExInfo>();
        // Each order gets a fresh record, filled from the row's stored extended info.
        ReadOrderExInfo(table, *order.record);
        orders.append(order);
    }
    return orders;
}

} // namespace

class TestDemoGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A fixed now of 20 May 2025, 14:00 makes date-dependent data reproducible, such as order
        // dates, expiry dates and the pay info texts.
        Clock::setFixedNow(QDateTime(QDate(2025, 5, 20), QTime(14, 0)));
        countrySettings() = CountrySettings();
        registerRuleClasses();
    }

    void cleanup()
    {
        // An empty date-time is passed to undo the fixed time set in init.
        Clock::setFixedNow({});
    }

    void sameSeedSameData()
    {
        // Three separate databases: the first two get identical options, and the third differs
        // only in the second value, the seed.
        test::TestDatabase first;
        test::TestDatabase second;
        test::TestDatabase other;
        PROV_REQUIRE_DATABASE(first);
        const auto a = first.connect();
        const auto b = second.connect();
        const auto c = other.connect();
        const DemoSummary summary = GenerateDemoData(*a, {120, 42});
        GenerateDemoData(*b, {120, 42});
        GenerateDemoData(*c, {120, 43});
        QCOMPARE(summary.orders, 120);
        // At least one line per order.
        QVERIFY(summary.lines >= 120);
        const QStringList rows = dump(*a);
        // Sizes are compared first, so a mismatch reports the counts before the full list
        // comparison.
        QCOMPARE(rows.size(), dump(*b).size());
        QCOMPARE(rows, dump(*b));
        QVERIFY(rows != dump(*c));
    }

    void bulkBookingEqualsTheOrderModule()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        test::RecordingMessageHandler messages;
        const auto connection = db.connect();
        GenerateDemoData(*connection, {300, 7});
        const QList<StoredOrder> generated = storedOrders(*connection);
        QCOMPARE(generated.size(), 300);
        // Every order is booked again through the order module; true lets orders the generator
        // marked as paid out be rebooked too, which a plain booking refuses.
        for (const StoredOrder &order : generated)
            bookOrder(*connection, order.number, true);
        const QList<StoredOrder> booked = storedOrders(*connection);
        QCOMPARE(booked.size(), generated.size());
        int withCommission = 0;
        for (int i = 0; i < generated.size(); ++i) {
            const TAdressExInfo &bulk = *generated[i].record;
            const TAdressExInfo &single = *booked[i].record;
            // The order number is the failure context, so a mismatch names the order.
            const QByteArray context = QByteArray::number(generated[i].number);
            QVERIFY2(bulk.Vertreter_Provision == single.Vertreter_Provision, context);
            QVERIFY2(bulk.ProvisionsInfo == single.ProvisionsInfo, context);
            QVERIFY2(bulk.CurrentGewinn == single.CurrentGewinn, context);
            QVERIFY2(generated[i].net == booked[i].net, context);
            QVERIFY2(generated[i].tax == booked[i].tax, context);
            QVERIFY2(generated[i].gross == booked[i].gross, context);
            if (bulk.Vertreter_Provision != 0)
                ++withCommission;
        }
        // More than 100 of the 300 orders must carry commission, so the comparison is not made
        // mostly over zeros.
        QVERIFY(withCommission > 100);
        // The bulk rebooking must not show any message.
        QCOMPARE(messages.shown, QStringList());
    }

    void dataCoversTheCases()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const auto connection = db.connect();
        GenerateDemoData(*connection, {1500, 3});

        QSet<int> pots, statuses;
        int secondCurrency = 0, fixed = 0, withoutRepresentative = 0, paidOut = 0, creditNotesWithCommission = 0;
        const DateTime today = toDateTime(Clock::now().date());
        DateTime oldest = today;
        for (const StoredOrder &order : storedOrders(*connection)) {
            pots.insert(order.pot);
            statuses.insert(order.status);
            // Booleans are added as 0 or 1, so these counters count the orders where the condition
            // holds.
            secondCurrency += order.secondCurrency;
            fixed += order.record->Vertreter_DirectProvsion > 0;
            withoutRepresentative += order.record->VertreterID == 0;
            paidOut += order.record->Vertreter_Provision_IsClose;
            if (order.pot == PotCreditNote && order.record->Vertreter_Provision != 0) {
                ++creditNotesWithCommission;
                // A credit note's commission, where there is one, is negative.
                QVERIFY(order.record->Vertreter_Provision < 0);
            }
            if (order.record->Vertreter_Provision_IsClose)
                QVERIFY(order.record->ProvisionsPayInfo.endsWith(QStringLiteral(" ausgezahlt")));
            QVERIFY(order.gross >= order.net);
            // Every order record keeps the alternate currency rate 1.5583.
            QCOMPARE(order.record->CurrencyInfo_2EURO, 1.5583);
        }
        QCOMPARE(pots, QSet<int>({PotInvoice, PotCreditNote}));
        QCOMPARE(statuses, QSet<int>({StatusUnpaid, StatusPaid, StatusCancelled}));
        QVERIFY(secondCurrency > 0);
        QVERIFY(fixed > 0);
        QVERIFY(withoutRepresentative > 0);
        QVERIFY(paidOut > 0);
        QVERIFY(creditNotesWithCommission > 0);

        Table orders(connection.get());
        orders.setTableName(QStringLiteral("Auftraege"));
        orders.open();
        orders.setIndexName(QStringLiteral("DATE"));
        orders.first();
        // The first and last rows by the DATE index give the oldest and newest order, which bound
        // the generated date span.
        oldest = orders.fieldByName(QStringLiteral("DATE")).asDateTime();
        QVERIFY(oldest >= today - 3 * 365);
        orders.last();
        QVERIFY(orders.fieldByName(QStringLiteral("DATE")).asDateTime() <= today);

        // Every method and tax index among the representatives' settings.
        QSet<int> methods, taxes;
        Table items(connection.get());
        items.setTableName(QString::fromLatin1(ProvItemsTableName));
        items.open();
        for (items.first(); !items.eof(); items.next()) {
            TProvisionsAdressInfo settings;
            ReadProvItemsRow(items, settings);
            methods.insert(settings.ProvisionsMethode);
            taxes.insert(settings.VorsteuerIndex);
        }
        // Methods 0 to 4 and tax indexes 0 to 2 must all occur among the representatives'
        // settings.
        QCOMPARE(methods, QSet<int>({0, 1, 2, 3, 4}));
        QCOMPARE(taxes, QSet<int>({0, 1, 2}));

        // Entries of every type, one expired and one ending in the future, in both tables.
        for (const char *name : {"PROVITEMSGLOBAL", "PROVITEMSGLOBAL2"}) {
            Table entries(connection.get());
            entries.setTableName(QString::fromLatin1(name));
            entries.open();
            QSet<int> types;
            bool expired = false, future = false;
            for (entries.first(); !entries.eof(); entries.next()) {
                types.insert(entries.fieldByName(QStringLiteral("TYPE")).asInteger());
                const DateTime toDate = entries.fieldByName(QStringLiteral("TODATE")).asDateTime();
                // A TODATE of 0 is kept out of the expired check, so an entry without an end date
                // never counts as expired.
                expired = expired || (toDate != 0 && toDate < today);
                future = future || toDate > today;
            }
            QCOMPARE(types, QSet<int>({0, 1, 2}));
            QVERIFY(expired);
            QVERIFY(future);
        }

        // The settings the suite keeps.
        TSettings settings;
        loadSettingsFromConnection(*connection, settings);
        QCOMPARE(settings.TaxRate1, 19.0);
        QCOMPARE(settings.TaxRate2, 7.0);
        QVERIFY(settings.AlternateCurrency.Enabled);
        // The name is kept with its leading space.
        QCOMPARE(settings.AlternateCurrency.Name, QStringLiteral(" CHF"));
        QCOMPARE(settings.ArticleGroups.size(), 12);
        QCOMPARE(settings.ArticleGroups.first().Name, QStringLiteral("Büromaterial"));
        QVERIFY(!settings.Company.Name.isEmpty());
        QVERIFY(!settings.Company.VatId.isEmpty());
        QVERIFY(!settings.Company.Iban.isEmpty());

        // Tax data fit for a Gutschrift of every tax case; the representative under reverse charge
        // lives in Austria.
        QSet<TaxStatus> taxStatuses;
        Table addresses(connection.get());
        addresses.setTableName(QStringLiteral("Adressen"));
        addresses.open();
        for (const RepresentativeTaxData &data : TaxDataStore(*connection).readAll()) {
            taxStatuses.insert(data.Status);
            QVERIFY2(data.gutschriftError().isEmpty(), qPrintable(data.gutschriftError()));
            // Each tax data row must point to an existing address; locate also moves the table
            // onto that row for the country check below.
            QVERIFY(addresses.locate(QStringLiteral("ID"), data.AdressID, DataSet::LocateOption::Exact));
            const bool austria = addresses.fieldByName(QStringLiteral("1caption")).asString() == QStringLiteral("Österreich");
            // An address is under reverse charge exactly when its country caption is Austria.
            QCOMPARE(austria, data.Status == TaxStatus::ReverseCharge);
        }
        QCOMPARE(taxStatuses, QSet<TaxStatus>({TaxStatus::Regular, TaxStatus::SmallBusiness, TaxStatus::ReverseCharge}));
    }

    void refusesADatabaseWithData()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const auto connection = db.connect();
        GenerateDemoData(*connection, {10, 1});
        const int before = int(dump(*connection).size());
        // A second generation into a filled database must throw and leave the row count unchanged.
        QVERIFY_THROWS_EXCEPTION(Error, GenerateDemoData(*connection, {10, 1}));
        QCOMPARE(int(dump(*connection).size()), before);
        // A negative order count and zero addresses are refused as options.
        QVERIFY_THROWS_EXCEPTION(Error, GenerateDemoData(*connection, {-1, 1}));
        DemoOptions noAddresses;
        noAddresses.addresses = 0;
        QVERIFY_THROWS_EXCEPTION(Error, GenerateDemoData(*connection, noAddresses));
    }

    void masterDataOfAnyNumber()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const auto connection = db.connect();
        DemoOptions options;
        options.orders = 20;
        options.addresses = 7;
        options.articles = 700; // more than the catalogue holds
        const DemoSummary summary = GenerateDemoData(*connection, options);
        QCOMPARE(summary.customers, 7);
        QCOMPARE(summary.articles, 700);
        Table articles(connection.get());
        articles.setTableName(QStringLiteral("ArtikelMain"));
        articles.open();
        QCOMPARE(articles.recordCount(), 700);
        // Once the catalogue runs out, names must repeat, and the filter finds names ending in
        // "(2)".
        articles.setFilter(QStringLiteral("BZK=\"*(2)\""));
        articles.setFiltered(true);
        QVERIFY(articles.recordCount() > 0);
        Table addresses(connection.get());
        addresses.setTableName(QStringLiteral("Adressen"));
        addresses.open();
        // The address table holds the customers plus the representatives the generator added.
        QCOMPARE(addresses.recordCount(), 7 + summary.representatives);
    }

    // A server plans by its statistics; without them the first bookings on a new demo database
    // took five times as long until the server gathered them by itself.
    void serverKnowsTheNewRows()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        if (!db.isPostgres())
            QSKIP("statistics of a database server");
        const auto connection = db.connect();
        GenerateDemoData(*connection, {300, 1});
        // Names are given in lowercase, the form these tables have in pg_class; reltuples is the
        // planner's row estimate and stays at zero or below until statistics are gathered.
        for (const char *table : {"auftraege", "auftragspositionen", "artikelmain", "adressen"}) {
            QSqlQuery rows = connection->execute(QStringLiteral("SELECT reltuples FROM pg_class WHERE relname = ?"),
                                                 {QString::fromLatin1(table)});
            QVERIFY(rows.next());
            QVERIFY2(rows.value(0).toDouble() > 0, table);
        }
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDemoGenerator)
#include "tst_demogenerator.moc"
