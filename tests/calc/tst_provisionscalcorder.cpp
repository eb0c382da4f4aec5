// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/adressexinfo.h"
#include "calc/provisionscalcorder.h"
#include "calc/provisionsrulecache.h"
#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsget.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "store/settings.h"
#include "store/table.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/dates.h"
#include "util/error.h"
#include "util/inifile.h"

#include <QtTest>

using namespace prov;

namespace {

// Written both as ADRESS_ID of the stored PROVITEMS row and as the default CalcCase::vertreterID,
// so the two match unless a case sets another ID, as the "no representative" row does with 0.
constexpr int RepresentativeID = 17;
// Marker for CalcCase::method that makes storeRules write no PROVITEMS row for the representative.
constexpr int NoRow = -1;
// Marker for Entry::endsInDays that makes storeRules write 0 into TODATE instead of today plus a
// number of days.
constexpr int NoEndDate = 1000000;

// One order line as passed to AddLine; when countsForProfit is set, calculate also adds unitProfit
// * quantity to ProfitBase, e.g. PenLine adds 10 * 3 = 30.
struct Line
{
    int article;
    int group;
    double quantity;
    double price;
    double unitProfit;
    bool countsForProfit;
};

// One rule row: an article row (key in ART_ID) or a group row (key in GRUP), each going to its own
// table in storeRules. Across the data rows, type 1 gives value per unit, type 0 value percent of
// the line's net value and type 2 value percent of its profit.
struct Entry
{
    bool isArticle;
    int key; ///< ART_ID or GRUP
    int type;
    double value;
    QString bz;
    QString artn;
    int endsInDays = NoEndDate; ///< TODATE relative to today
};

/// One order calculation: the representative's settings, the entries, the order.
struct CalcCase
{
    int method = NoRow; ///< stored method of the representative's PROVITEMS row; NoRow = no row
    double provision = 0;
    int vertreterID = RepresentativeID;
    double direct = 0;
    // Order type passed to OrderPattern; the rows that use 5 expect the commission with a negative
    // sign.
    int pot = 1;
    bool secondCurrency = false;
    // Net goods value of the order, the base of the sales-percent method: 5 percent of 1000 gives
    // the 50 in the first data row.
    double netGoods = 0;
    QList<Line> lines;
    QList<Entry> entries;
    bool swiss = false;
    // Copied into GlobalSettings().AlternateCurrency.RoundToFiveCents before each row is
    // calculated.
    bool secondCurrencyFiveCents = false;
};

// Article 101, type 1, value 2: with PenLine's 3 units it earns 2 * 3 = 6, shown as "6,00" in the
// info line.
const Entry PenPerUnit2{true, 101, 1, 2, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100")};
// Article 101 in group 3, 3 units at price 50 with a unit profit of 10.
const Line PenLine{101, 3, 3, 50, 10, true};

} // namespace

// Needed so CalcCase can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CalcCase)

class TestProvisionsCalcOrder : public QObject
{
    Q_OBJECT

    test::TestDatabase m_db;
    // Opened once in initTestCase and shared by every test; reset in cleanupTestCase.
    std::unique_ptr<Connection> m_connection;

    // Deletes ALTEURO.INI first so a Swiss row does not leave its settings to the next row, writes
    // COUNTRY/EURO as 0 only for Swiss cases and then reloads the country settings from the
    // program directory.
    void writeCountrySettings(bool swiss)
    {
        const QString path = m_db.programDir() + QStringLiteral("/ALTEURO.INI");
        QFile::remove(path);
        if (swiss) {
            IniFile ini(path);
            ini.writeInteger(QStringLiteral("COUNTRY"), QStringLiteral("EURO"), 0);
            ini.save();
        }
        loadCountrySettings(m_db.programDir());
    }

    // Empties all three rule tables before writing, so each data row sees only its own rules;
    // everything is written in one transaction that is committed at the end.
    void storeRules(const CalcCase &calcCase)
    {
        Transaction transaction(*m_connection);
        for (const char *name : {ProvItemsTableName, ProvItemsGlobalTableName, ProvItemsGlobal2TableName}) {
            Table table(m_connection.get());
            table.setTableName(QString::fromLatin1(name));
            table.open();
            table.emptyTable();
        }
        // With NoRow the representative has no PROVITEMS row at all, which the "representative
        // without row" case expects to earn nothing.
        if (calcCase.method != NoRow) {
            Table items(m_connection.get());
            items.setTableName(QString::fromLatin1(ProvItemsTableName));
            items.open();
            TProvisionsAdressInfo settings;
            // The stored method is the integer of the data row cast to the enum, so 0 to 4 select
            // the methods used in the rows.
            settings.ProvisionsMethode = TProvisionsMethode(calcCase.method);
            settings.Provision = calcCase.provision;
            settings.Adress_ID = RepresentativeID;
            items.append();
            items.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(RepresentativeID);
            items.fieldByName(QStringLiteral("INFO")).setString(QStringLiteral("Vertretung Nord"));
            WriteProvItemsRow(items, settings);
            items.post();
        }
        for (const Entry &entry : calcCase.entries) {
            Table table(m_connection.get());
            table.setTableName(QString::fromLatin1(entry.isArticle ? ProvItemsGlobalTableName : ProvItemsGlobal2TableName));
            table.open();
            table.append();
            table.fieldByName(QLatin1String(entry.isArticle ? "ART_ID" : "GRUP")).setInteger(entry.key);
            table.fieldByName(QStringLiteral("TYPE")).setInteger(entry.type);
            table.fieldByName(QStringLiteral("VALUE")).setFloat(entry.value);
            table.fieldByName(QStringLiteral("BZ")).setString(entry.bz);
            table.fieldByName(QStringLiteral("ARTN")).setString(entry.artn);
            // Today comes from the clock that initTestCase fixes, so TODATE is the same on every
            // run.
            const DateTime today = toDateTime(Clock::now().date());
            // NoEndDate stores 0; otherwise -1 is yesterday, 0 today and 1 tomorrow, which the
            // expiry rows rely on.
            table.fieldByName(QStringLiteral("TODATE")).setDateTime(entry.endsInDays == NoEndDate ? 0 : today + entry.endsInDays);
            table.post();
        }
        transaction.commit();
    }

    /// A record with stale commission values that every calculation must replace.
    static void staleRecord(TAdressExInfo &info, const CalcCase &calcCase)
    {
        // Carries the case's representative and fixed order commission into the record; the other
        // fields get values no calculation gives, so a field that is not rewritten shows up in the
        // checks.
        info.VertreterID = calcCase.vertreterID;
        info.Vertreter_DirectProvsion = calcCase.direct;
        info.Vertreter_Provision = 999;
        info.Vertreter_Provision_IsClose = true;
        info.ProvisionsInfo = {QStringLiteral("alte Zeile")};
    }

    // ProfitBase is raised before each AddLine, and Finish runs only once after all lines; the
    // profit-percent row gets 100 * 1 from its first line only, since the second one does not
    // count for profit.
    static void calculate(TProvisionsCalcOrder &calculator, const CalcCase &calcCase)
    {
        for (const Line &line : calcCase.lines) {
            if (line.countsForProfit)
                calculator.ProfitBase += line.unitProfit * line.quantity;
            calculator.AddLine(line.article, line.group, line.quantity, line.price, line.unitProfit);
        }
        calculator.Finish();
    }

private Q_SLOTS:
    // Rule classes must be registered before any calculator is made; the test that unregisters
    // TProvisionsGet registers them again.
    void initTestCase()
    {
        PROV_REQUIRE_DATABASE(m_db);
        // Fixed clock so the TODATE values written by storeRules are stable.
        Clock::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(10, 30)));
        registerRuleClasses();
        m_connection = m_db.connect();
        CreateProvItemsTable(*m_connection);
        QVERIFY_THROWS_NO_EXCEPTION(TProvisionsGlobalInfo().CreateTables(*m_connection));
        TSettings &settings = GlobalSettings();
        // Second-currency settings that the "second currency" rows compute with, e.g. 6 * 1.5583 =
        // 9.3498, shown as 9,35 CHF.
        settings.AlternateCurrency.Enabled = true;
        settings.AlternateCurrency.Rate = 1.5583;
        settings.AlternateCurrency.Name = QStringLiteral(" CHF");
    }

    // Resets the clock and the country settings so later tests do not inherit the fixed date or
    // Swiss settings.
    void cleanupTestCase()
    {
        m_connection.reset();
        Clock::setFixedNow({});
        countrySettings() = CountrySettings();
    }

    void orderCommission_data()
    {
        QTest::addColumn<CalcCase>("calcCase");
        QTest::addColumn<double>("provision");
        QTest::addColumn<QStringList>("info");
        const QString euro = QStringLiteral(" \u20AC");
        CalcCase c;

        // Method 2 with 5: 5 percent of the net goods 1000 is 50, plus the pen entry's 6 gives 56.
        c = CalcCase{2, 5};
        c.netGoods = 1000;
        c.entries = {PenPerUnit2};
        c.lines = {PenLine};
        QTest::newRow("sales percent plus article entry") << c << 56.0
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 6,00" + euro,
                           "Provision in % auf Umsatz. Prozentangabe: 5,00"};

        // Method 3 with 10: ProfitBase is 100 * 1 from the first line only, so 10 percent gives
        // 10.
        c = CalcCase{3, 10};
        c.lines = {{201, 5, 1, 150, 100, true}, {202, 5, 1, 50, 50, false}};
        QTest::newRow("profit percent of lines with purchase price") << c << 10.0
            << QStringList{"Provision in % auf Gewinn. Prozentangabe: 10,00"};

        // Method 4 earns the stored 25 with no lines at all.
        c = CalcCase{4, 25};
        QTest::newRow("fixed method") << c << 25.0
            << QStringList{"Feste Provision in aktueller Währung. Wert: 25,00" + euro};

        // Method 1 only pays through entries; with none, the commission is 0 and no info line is
        // written.
        c = CalcCase{1, 0};
        c.lines = {PenLine};
        QTest::newRow("articles only, no entries") << c << 0.0 << QStringList();

        // A fixed order commission of 30 replaces both the sales percent and the entry, and only
        // its own line remains.
        c = CalcCase{2, 5};
        c.direct = 30;
        c.netGoods = 1000;
        c.entries = {PenPerUnit2};
        c.lines = {PenLine};
        QTest::newRow("fixed order commission") << c << 30.0 << QStringList{"Nur feste Provision: 30,00" + euro};

        // Order type 5 turns the fixed 25 into -25.
        c = CalcCase{4, 25};
        c.pot = 5;
        QTest::newRow("credit note") << c << -25.0
            << QStringList{"Feste Provision in aktueller Währung. Wert: 25,00" + euro};

        // VertreterID 0 earns nothing even though a row and an entry exist.
        c = CalcCase{2, 5};
        c.vertreterID = 0;
        c.netGoods = 1000;
        c.entries = {PenPerUnit2};
        c.lines = {PenLine};
        QTest::newRow("no representative") << c << 0.0 << QStringList();

        // Method 0 earns nothing even with a matching entry.
        c = CalcCase{0, 5};
        c.entries = {PenPerUnit2};
        c.lines = {PenLine};
        QTest::newRow("stored as inactive") << c << 0.0 << QStringList();

        c = CalcCase{NoRow, 0};
        c.entries = {PenPerUnit2};
        c.lines = {PenLine};
        QTest::newRow("representative without row") << c << 0.0 << QStringList();

        // The same article twice adds 6 + 6 = 12 but yields one info line.
        c = CalcCase{1, 0};
        c.entries = {PenPerUnit2};
        c.lines = {PenLine, PenLine};
        QTest::newRow("same article twice") << c << 12.0
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 6,00" + euro};

        // Swiss rounding: the line's 1.02 becomes 1.00 and the sales part 0.1234 brings the sum to
        // 1.10; rounding only the total of 1.1434 would give 1.15.
        c = CalcCase{2, 1};
        c.swiss = true;
        c.netGoods = 12.34;
        c.entries = {{true, 101, 1, 1.02, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100")}};
        c.lines = {{101, 3, 1, 5, 2, true}};
        QTest::newRow("five-cent rounding per line and of the sum") << c << 1.1
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 1.02 SFr.",
                           "Provision in % auf Umsatz. Prozentangabe: 1.00"};

        // 5 percent of 20.5 is 1.025, exactly half a step between 1.00 and 1.05, and goes up to
        // 1.05.
        c = CalcCase{2, 5};
        c.swiss = true;
        c.netGoods = 20.5;
        QTest::newRow("five cents: half of the step goes up") << c << 1.05
            << QStringList{"Provision in % auf Umsatz. Prozentangabe: 5.00"};

        // 2.5 percent of 43 is 1.075, halfway between 1.05 and 1.10, and goes up to 1.10.
        c = CalcCase{2, 2.5};
        c.swiss = true;
        c.netGoods = 43;
        QTest::newRow("five cents: 1.075 goes up") << c << 1.1
            << QStringList{"Provision in % auf Umsatz. Prozentangabe: 2.50"};

        // The line's 1.025 becomes 1.05 in the sum while the info line shows it to two decimals as
        // 1.03.
        c = CalcCase{1, 0};
        c.swiss = true;
        c.entries = {{true, 101, 1, 1.025, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100")}};
        c.lines = {{101, 3, 1, 5, 2, true}};
        QTest::newRow("five cents: a line's half goes up") << c << 1.05
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 1.03 SFr."};

        // Credit note of 1.025: the half step is rounded away from zero to -1.05.
        c = CalcCase{4, 1.025};
        c.pot = 5;
        c.swiss = true;
        QTest::newRow("five cents: credit note half away from zero") << c << -1.05
            << QStringList{"Feste Provision in aktueller Währung. Wert: 1.05 SFr."};

        // Outside Switzerland 0.125 is rounded to the cent at the end: 0.13.
        c = CalcCase{1, 0};
        c.entries = {{true, 101, 1, 0.125, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100")}};
        c.lines = {{101, 3, 1, 5, 2, true}};
        QTest::newRow("half cent rounded at the end") << c << 0.13
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 0,13" + euro};

        // A negative fixed order commission gives 0 and no info line, not the 50 of the sales
        // percent.
        c = CalcCase{2, 5};
        c.direct = -5;
        c.netGoods = 1000;
        QTest::newRow("negative fixed order commission") << c << 0.0 << QStringList();

        // Group 3, type 2 with 10: 10 percent of the profit 7.5 * 2 = 15 gives 1.50.
        c = CalcCase{1, 0};
        c.entries = {{false, 3, 2, 10, QStringLiteral("  Schreibwaren "), QString()}};
        c.lines = {{105, 3, 2, 20, 7.5, true}};
        QTest::newRow("group entry") << c << 1.5
            << QStringList{"Feste Provision für Artikel Schreibwaren = 1,50" + euro};

        // The article entry ended yesterday; it still wins over the group entry, so the line earns
        // 0 and the info line carries no name.
        c = CalcCase{1, 0};
        c.entries = {{true, 101, 1, 2, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100"), -1},
                     {false, 3, 1, 5, QStringLiteral("Schreibwaren"), QString()}};
        c.lines = {PenLine};
        QTest::newRow("expired article entry hides the group") << c << 0.0
            << QStringList{"Feste Provision für Artikel  = 0,00" + euro};

        // Entries ending today and tomorrow both apply: the pen's 6 plus 5 for one unit of article
        // 106 in group 3 gives 11.
        c = CalcCase{1, 0};
        c.entries = {{true, 101, 1, 2, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100"), 0},
                     {false, 3, 1, 5, QStringLiteral(" Schreibwaren"), QString(), 1}};
        c.lines = {PenLine, {106, 3, 1, 10, 1, true}};
        QTest::newRow("entries ending today and tomorrow apply") << c << 11.0
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 6,00" + euro,
                           "Feste Provision für Artikel  Schreibwaren = 5,00" + euro};

        // Orders in the second currency (rate 1.5583, " CHF").
        c = CalcCase{1, 0};
        // The per-unit amount is converted: 2 * 3 * 1.5583 = 9.3498, rounded to 9.35.
        c.secondCurrency = true;
        c.entries = {PenPerUnit2};
        c.lines = {PenLine};
        QTest::newRow("second currency: amount per unit converted") << c << 9.35
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 9,35 CHF"};

        // A percentage is taken of the net value as given: 5 percent of 3 * 20 = 3, not converted
        // again.
        c = CalcCase{1, 0};
        c.secondCurrency = true;
        c.entries = {{true, 101, 0, 5, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100")}};
        c.lines = {{101, 3, 3, 20, 4, true}};
        QTest::newRow("second currency: percent of the net value as given") << c << 3.0
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 3,00 CHF"};

        // 10 percent of the profit 2 * 7.5 = 15 gives 1.50 without conversion.
        c = CalcCase{1, 0};
        c.secondCurrency = true;
        c.entries = {{true, 101, 2, 10, QStringLiteral("Kugelschreiber"), QStringLiteral("K-100")}};
        c.lines = {{101, 3, 2, 20, 7.5, true}};
        QTest::newRow("second currency: percent of the profit as given") << c << 1.5
            << QStringList{"Feste Provision für Artikel Kugelschreiber - K-100 = 1,50 CHF"};

        // 25 * 1.5583 = 38.9575, rounded to the cent as 38.96.
        c = CalcCase{4, 25};
        c.secondCurrency = true;
        QTest::newRow("second currency: fixed method") << c << 38.96
            << QStringList{"Feste Provision in aktueller Währung. Wert: 38,96 CHF"};

        // With five-cent rounding of the second currency, 38.9575 becomes 38.95.
        c = CalcCase{4, 25};
        c.secondCurrency = true;
        c.secondCurrencyFiveCents = true;
        QTest::newRow("second currency: fixed method, five cents") << c << 38.95
            << QStringList{"Feste Provision in aktueller Währung. Wert: 38,95 CHF"};

        // The fixed order commission of 30 is taken as it is, not converted.
        c = CalcCase{2, 5};
        c.secondCurrency = true;
        c.direct = 30;
        QTest::newRow("second currency: fixed order commission") << c << 30.0
            << QStringList{"Nur feste Provision: 30,00 CHF"};

        // 5 percent of 1000 as a credit note gives -50, with no conversion.
        c = CalcCase{2, 5};
        c.secondCurrency = true;
        c.pot = 5;
        c.netGoods = 1000;
        QTest::newRow("second currency: credit note, sales percent") << c << -50.0
            << QStringList{"Provision in % auf Umsatz. Prozentangabe: 5,00"};
    }

    // Each row runs twice, once reading the rules from the database and once from a preloaded
    // ProvisionsRuleCache, and both records must serialize alike.
    void orderCommission()
    {
        QFETCH(CalcCase, calcCase);
        QFETCH(double, provision);
        QFETCH(QStringList, info);
        // Records the messages shown during the calculation; any shown message fails the row.
        test::RecordingMessageHandler messages;
        writeCountrySettings(calcCase.swiss);
        // Set for each row because helpers and other rows change this global.
        GlobalSettings().AlternateCurrency.RoundToFiveCents = calcCase.secondCurrencyFiveCents;
        storeRules(calcCase);

        TAdressExInfo record;
        staleRecord(record, calcCase);
        // The record is part of the pattern, and the checks below read the results from it.
        OrderPattern pattern{record, calcCase.pot, calcCase.secondCurrency, calcCase.netGoods};
        {
            // The calculator lives in its own scope, so the record is checked only after it has
            // been destroyed.
            TProvisionsCalcOrder calculator(*m_connection, pattern);
            calculate(calculator, calcCase);
        }
        QCOMPARE(record.Vertreter_Provision, provision);
        QCOMPARE(record.ProvisionsInfo, info);
        // staleRecord set this to true, so the calculation must have cleared it.
        QCOMPARE(record.Vertreter_Provision_IsClose, false);
        QCOMPARE(messages.shown, QStringList());

        // The preloaded rules give the same record.
        ProvisionsRuleCache cache(*m_connection);
        TAdressExInfo cached;
        staleRecord(cached, calcCase);
        OrderPattern cachedPattern{cached, calcCase.pot, calcCase.secondCurrency, calcCase.netGoods};
        {
            TProvisionsCalcOrder calculator(cache, cachedPattern);
            calculate(calculator, calcCase);
        }
        // Compares the whole serialized records, not just the commission and the info lines.
        QCOMPARE(cached.SaveToStream(true), record.SaveToStream(true));
    }

    // FinishAmount with the first flag set gives a negative result whatever the sign, e.g. 7.5
    // becomes -7.5; the euro cases round half away from zero, and 1.005, slightly below 1.005 as a
    // double, must still give 1.01.
    void helpers()
    {
        writeCountrySettings(false);
        GlobalSettings().AlternateCurrency.RoundToFiveCents = false;
        QCOMPARE(TProvisionsCalcOrder::FinishAmount(false, true, 0.125), 0.13);
        QCOMPARE(TProvisionsCalcOrder::FinishAmount(false, true, -0.125), -0.13);
        QCOMPARE(TProvisionsCalcOrder::FinishAmount(true, true, -7.5), -7.5);
        QCOMPARE(TProvisionsCalcOrder::FinishAmount(true, true, 7.5), -7.5);
        QCOMPARE(TProvisionsCalcOrder::FinishAmount(false, true, 1.005), 1.01);
        QCOMPARE(TProvisionsCalcOrder::RoundBaseAmount(1.02), 1.02);
        QCOMPARE(TProvisionsCalcOrder::ToSecondCurrency(10), 15.583);
        // With RoundToFiveCents on, ToSecondCurrency(10) goes from 15.583 to 15.6, and
        // FinishAmount rounds 1.02 to 1.0 only when its second flag is false.
        GlobalSettings().AlternateCurrency.RoundToFiveCents = true;
        // The second currency's rounding applies to second-currency amounts only.
        QCOMPARE(TProvisionsCalcOrder::ToSecondCurrency(10), 15.6);
        QCOMPARE(TProvisionsCalcOrder::FinishAmount(false, false, 1.02), 1.0);
        QCOMPARE(TProvisionsCalcOrder::FinishAmount(false, true, 1.02), 1.02);
        QCOMPARE(TProvisionsCalcOrder::RoundBaseAmount(1.02), 1.02);
        GlobalSettings().AlternateCurrency.RoundToFiveCents = false;
        // Under Swiss country settings RoundBaseAmount rounds 1.02 to 1.0, and the converted
        // 15.583 becomes 15.6 even though RoundToFiveCents is off.
        writeCountrySettings(true);
        QCOMPARE(TProvisionsCalcOrder::RoundBaseAmount(1.02), 1.0);
        QCOMPARE(TProvisionsCalcOrder::ToSecondCurrency(10), 15.6);
        // Restores the default country settings for the tests that follow.
        writeCountrySettings(false);
    }

    // With TProvisionsGet unregistered, a fixed 25 yields 0 and no info lines.
    void withoutRegisteredGetterNothingIsEarned()
    {
        writeCountrySettings(false);
        CalcCase c{4, 25};
        storeRules(c);
        SimpleChannelRegistry::unregisterClass(QStringLiteral("TProvisionsGet"));
        TAdressExInfo record;
        staleRecord(record, c);
        OrderPattern pattern{record, 1, false, 0};
        {
            TProvisionsCalcOrder calculator(*m_connection, pattern);
            calculator.Finish();
        }
        // Registered again before the checks, because a failing QCOMPARE returns at once and would
        // leave the class unregistered for later tests.
        registerRuleClasses();
        QCOMPARE(record.Vertreter_Provision, 0.0);
        QVERIFY(record.ProvisionsInfo.isEmpty());
    }

    // A damaged database is not "no rules": the calculator refuses and names the table, and the
    // record keeps what it held instead of being rewritten to no commission.
    void missingGroupTableIsRefused()
    {
        // The group table is removed after storing the rules, so the article entry exists but the
        // group table cannot be read.
        writeCountrySettings(false);
        CalcCase c{1, 0};
        c.entries = {PenPerUnit2};
        storeRules(c);
        RemoveTable(*m_connection, QString::fromLatin1(ProvItemsGlobal2TableName));
        TAdressExInfo record;
        staleRecord(record, c);
        OrderPattern pattern{record, 1, false, 150};
        QString refusal;
        // The constructor, AddLine and Finish all run inside the try, so an error raised by any of
        // them is caught.
        try {
            TProvisionsCalcOrder calculator(*m_connection, pattern);
            calculator.AddLine(101, 3, 3, 50, 10);
            calculator.Finish();
        } catch (const Error &error) {
            refusal = error.message();
        }
        // The message must name the missing table.
        QVERIFY2(refusal.contains(QLatin1String(ProvItemsGlobal2TableName)), qPrintable(refusal));
        QCOMPARE(record.Vertreter_Provision, 999.0);
        QCOMPARE(record.ProvisionsInfo, QStringList{QStringLiteral("alte Zeile")});
        // Recreates the group table so later tests find all rule tables again.
        QVERIFY_THROWS_NO_EXCEPTION(TProvisionsGlobalInfo().CreateTables(*m_connection));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestProvisionsCalcOrder)
#include "tst_provisionscalcorder.moc"
