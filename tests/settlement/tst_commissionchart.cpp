// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "rules/provisionsget.h"
#include "settlement/commissionchart.h"
#include "settlement/settlementengine.h"
#include "store/connection.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "util/clock.h"
#include "util/country.h"

#include <QSet>
#include <QtTest>

using namespace prov;

// The chart beside the settlement list must tell the same story as the list's sums.
class TestCommissionChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the time every Clock reader sees at 20 May 2025, 14:00, so each run of a test works
    // against the same moment; country settings are reset and the rule classes registered before
    // each test.
    void init()
    {
        Clock::setFixedNow(QDateTime(QDate(2025, 5, 20), QTime(14, 0)));
        countrySettings() = CountrySettings();
        registerRuleClasses();
    }

    // Clearing the fixed time with an empty QDateTime and releasing the global settings keeps one
    // test's clock and settings from reaching the next one.
    void cleanup()
    {
        Clock::setFixedNow({});
        ReleaseGlobalSettings();
    }

    // Each row gives the year text, the period index and payout filter for the list, and how many
    // demo orders to generate; every row expects the chart's totals to equal the engine's sums.
    void sumsEqualTheSettlement_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("period");
        QTest::addColumn<PayoutFilter>("payout");
        QTest::addColumn<int>("orders");
        QTest::newRow("all years, all states") << QStringLiteral("Ignorieren") << 0 << PayoutFilter::All << 600;
        QTest::newRow("one year, open") << QStringLiteral("2024") << 0 << PayoutFilter::Open << 600;
        QTest::newRow("a quarter, paid") << QStringLiteral("2024") << 2 << PayoutFilter::Paid << 600;
        // More rows than one page of the table.
        QTest::newRow("many pages") << QStringLiteral("Ignorieren") << 0 << PayoutFilter::All << 5000;
    }

    // Runs the list once with address 0 and once for a single representative; each time the chart
    // built from the work table must give the paid and open totals of engine.sums().
    void sumsEqualTheSettlement()
    {
        QFETCH(QString, year);
        QFETCH(int, period);
        QFETCH(PayoutFilter, payout);
        QFETCH(int, orders);
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        const auto connection = database.connect();
        GenerateDemoData(*connection, {orders, 11});

        SettlementEngine engine;
        engine.open(*connection);
        engine.setYearText(year);
        engine.setPeriodIndex(period);
        engine.setPayoutFilter(payout);
        QVERIFY(engine.selectAddress(0));
        QVERIFY(engine.run());
        QVERIFY(engine.workTable().recordCount() > 0);
        // With 5000 orders the list must hold more than 2000 rows, so the chart has to read beyond
        // the first page of the table; rows with fewer orders pass through the first operand.
        QVERIFY(orders < 5000 || engine.workTable().recordCount() > 2000);

        const CommissionChartData all = CommissionChartOfList(engine.workTable());
        // Compared within 1e-6 instead of exactly, since doubles summed in another order can
        // differ in their last bits.
        QVERIFY(qAbs(all.paidTotal() - engine.sums().paidNet) < 1e-6);
        QVERIFY(qAbs(all.openTotal() - engine.sums().openNet) < 1e-6);
        QVERIFY(all.series.size() > 1);
        QSet<QString> names;
        for (const CommissionChartData::Series &series : all.series) {
            // One paid value per month in every series, so a series value and its month share an
            // index.
            QCOMPARE(series.paid.size(), all.months.size());
            names.insert(series.name);
        }
        QCOMPARE(names.size(), all.series.size());
        // The months run without gaps: each is exactly one month after the one before, e.g.
        // 2024-03 follows 2024-02.
        for (qsizetype i = 1; i < all.months.size(); ++i)
            QCOMPARE(all.months.at(i), all.months.at(i - 1).addMonths(1));

        // One representative: one series whose paid and open parts are the list's sums.
        const int representative = engine.EntitledAdressIDs().first();
        QVERIFY(engine.selectAddress(representative));
        QVERIFY(engine.run());
        const CommissionChartData one = CommissionChartOfList(engine.workTable());
        // An empty list must give no series at all, any other list exactly one.
        QCOMPARE(one.series.size(), engine.workTable().recordCount() > 0 ? 1 : 0);
        QVERIFY(qAbs(one.paidTotal() - engine.sums().paidNet) < 1e-6);
        QVERIFY(qAbs(one.openTotal() - engine.sums().openNet) < 1e-6);
    }

    // Moves the cursor to the third row and builds the chart; the row ID afterwards must be the
    // same, so building the chart must leave the table's current row where it was.
    void keepsTheCurrentRow()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        const auto connection = database.connect();
        GenerateDemoData(*connection, {200, 3});
        SettlementEngine engine;
        engine.open(*connection);
        engine.setYearText(QStringLiteral("Ignorieren"));
        engine.setPayoutFilter(PayoutFilter::All);
        QVERIFY(engine.run());
        Table &rows = engine.workTable();
        rows.first();
        rows.next();
        rows.next();
        const int current = rows.fieldByName(QStringLiteral("ID")).asInteger();
        CommissionChartOfList(rows);
        QCOMPARE(rows.fieldByName(QStringLiteral("ID")).asInteger(), current);
    }

    // Year 2001 is expected to select no demo orders: the chart is then empty, has no series, and
    // both totals add up to 0.
    void emptyList()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        const auto connection = database.connect();
        GenerateDemoData(*connection, {50, 3});
        SettlementEngine engine;
        engine.open(*connection);
        engine.setYearText(QStringLiteral("2001"));
        QVERIFY(engine.run());
        const CommissionChartData chart = CommissionChartOfList(engine.workTable());
        QVERIFY(chart.isEmpty());
        QVERIFY(chart.series.isEmpty());
        QCOMPARE(chart.paidTotal() + chart.openTotal(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestCommissionChart)
#include "tst_commissionchart.moc"
