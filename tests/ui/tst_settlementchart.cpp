// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/chartimage.h"
#include "chart/chartparts.h"
#include "common/recordingmessages.h"
#include "outputtesting.h"
#include "settlementscreenfixture.h"
#include "ui/chart/commissionchart.h"
#include "ui/settlement/settlementchartpane.h"
#include "rules/provisionsget.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "util/clock.h"

#include <QBarSet>
#include <QCheckBox>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <numeric>

using namespace prov;
using namespace prov::test;

namespace {

// Returns the chart view's current data by reference; the helpers below call it again after each
// action instead of keeping a copy.
const CommissionChartData &chartOf(TFProv4 &screen)
{
    return screen.chartPane()->chartView()->data();
}

// Adds paid and open of every series per month. value(i) yields 0 where a series is shorter, e.g.
// series A paid {0,5} open {10,0} and series B open {0,3} give {10,8}.
QList<double> monthTotals(const CommissionChartData &data)
{
    QList<double> totals(data.months.size(), 0.0);
    for (const CommissionChartData::Series &series : data.series) {
        for (qsizetype i = 0; i < totals.size(); ++i)
            totals[i] += series.paid.value(i) + series.open.value(i);
    }
    return totals;
}

// Sums only the part the member pointer picks (paid or open) over all series, per month, with the
// same zero for missing months.
QList<double> summed(const CommissionChartData &data, QList<double> CommissionChartData::Series::*part)
{
    QList<double> sums(data.months.size(), 0.0);
    for (const CommissionChartData::Series &series : data.series) {
        for (qsizetype i = 0; i < sums.size(); ++i)
            sums[i] += (series.*part).value(i);
    }
    return sums;
}

// Names in the order of the data's series, compared with the expected representatives and the bar
// labels.
QStringList seriesNames(const CommissionChartData &data)
{
    QStringList names;
    for (const CommissionChartData::Series &series : data.series)
        names.append(series.name);
    return names;
}

// The net amounts of the sum lines (paid, open), read as the user reads them.
QPair<double, double> netSums(const QStringList &lines)
{
    // Takes the first amount before " €" in a line and parses it the German way, so "1.234,56 €"
    // gives 1234.56. A line without an amount gives NaN, and NaN fails every later comparison.
    static const QRegularExpression amount(QStringLiteral("(-?[0-9.]+,[0-9]{2}) €"));
    const QLocale german(QLocale::German, QLocale::Germany);
    auto net = [&](const QString &line) {
        bool ok = false;
        const double value = german.toDouble(amount.match(line).captured(1), &ok);
        return ok ? value : qQNaN();
    };
    // A cancelled run's note stands before the two sum lines.
    QStringList sums = lines;
    sums.removeAll(CancelledRunText());
    // Exactly two sum lines must remain after the cancel note is removed; otherwise both sums are
    // NaN and differenceFromSums reports a difference.
    return sums.size() == 2 ? qMakePair(net(sums.at(0)), net(sums.at(1))) : qMakePair(qQNaN(), qQNaN());
}

// The amounts of the first months of a year, the others none.
QList<double> year(QList<double> firstMonths)
{
    // Pads to twelve months with zeros, e.g. {0,0,5} becomes 0,0,5 followed by nine zeros; a
    // longer list is cut to twelve.
    firstMonths.resize(12, 0.0);
    return firstMonths;
}

// Lists of different length never match; otherwise each month may differ by half a cent at most,
// to absorb rounding in the sums.
bool sameAmounts(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (qAbs(a.at(i) - b.at(i)) > 0.005)
            return false;
    }
    return true;
}

// Two decimals separated by spaces, used only in failure messages.
QString listed(const QList<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts.append(QString::number(value, 'f', 2));
    return texts.join(QLatin1Char(' '));
}

// Reads the page count from pdfinfo's "Pages:" line. It gives -1 when the process does not finish
// within 60 seconds or prints no such line, and the caller's check of at least one page then
// fails.
int pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    if (!process.waitForFinished(60000))
        return -1;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Empty when the chart's net amounts are the settlement's sum lines; else what differs.
QString differenceFromSums(const SettlementScreenFixture &f)
{
    // Paid and open totals of the chart must each lie within half a cent of the sum lines the
    // screen shows. On a mismatch, both sides are returned for the failure message.
    const CommissionChartData &data = chartOf(*f.screen);
    const QPair<double, double> sums = netSums(f.sumLines());
    if (qAbs(data.paidTotal() - sums.first) < 0.005 && qAbs(data.openTotal() - sums.second) < 0.005)
        return {};
    return QStringLiteral("chart %1 / %2, sums %3").arg(data.paidTotal()).arg(data.openTotal()).arg(f.sumLines().join(QLatin1Char('|')));
}

} // namespace

class TestSettlementChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test runs with the same fixed current time; cleanup passes an invalid QDateTime to end
    // that.
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }
    void cleanup() { Clock::setFixedNow(QDateTime()); }

    // Each row names the list button, the chart's first month, the expected totals per month and
    // the representatives that have a series.
    void chartFollowsTheList_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("firstMonth");
        QTest::addColumn<QList<double>>("perMonth");
        QTest::addColumn<QStringList>("representatives");
        const QStringList abc{QStringLiteral("Anna Alpha"), QStringLiteral("Bert Beta"), QStringLiteral("Carl Gamma")};
        // The chart spans the chosen period, January to December, whatever the list's first and last month.
        const QDate january(2020, 1, 1);
        QTest::newRow("Nicht bezahlt") << QStringLiteral("FP_open") << january
                                       << QList<double>{10, 20, 0, 0, 8, 3, 0, 0, 0, 0, 0, 0} << abc;
        QTest::newRow("Alles") << QStringLiteral("FP_all") << january << QList<double>{10, 20, 5, 0, 8, 3, 0, 0, 0, 0, 0, 0} << abc;
        QTest::newRow("Gezahlt") << QStringLiteral("FP_pay") << january << QList<double>{0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                                 << QStringList{QStringLiteral("Anna Alpha")};
        // The cancelled 104 counts against April.
        QTest::newRow("Nur bezahlte Aufträge") << QStringLiteral("fop1") << january
                                               << QList<double>{0, 20, 0, -4, 8, 0, 0, 0, 0, 0, 0, 0}
                                               << QStringList{QStringLiteral("Anna Alpha"), QStringLiteral("Bert Beta")};
    }

    // After every run the chart shows the listed commissions per month and representative, and
    // its sums are the settlement's.
    void chartFollowsTheList()
    {
        QFETCH(QString, button);
        QFETCH(QDate, firstMonth);
        QFETCH(QList<double>, perMonth);
        QFETCH(QStringList, representatives);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        // Before any run the chart holds no data.
        QVERIFY(chartOf(screen).isEmpty());
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.clickAndWaitForRun(button, 2));

        const CommissionChartData &data = chartOf(screen);
        // The chart starts with January even when the listed commissions start later.
        QCOMPARE(data.months.value(0), firstMonth);
        QVERIFY2(sameAmounts(monthTotals(data), perMonth), qPrintable(listed(monthTotals(data))));
        QCOMPARE(seriesNames(data), representatives);
        QVERIFY2(differenceFromSums(f).isEmpty(), qPrintable(differenceFromSums(f)));

        // Under "Alle" the chart stacks one part per representative.
        auto *bars = qobject_cast<QStackedBarSeries *>(screen.chartPane()->chartView()->chart()->series().value(0));
        QVERIFY(bars);
        // With one representative the bars are split into paid and open instead of one set per
        // person, so the labels are compared only for several.
        if (representatives.size() > 1) {
            QStringList labels;
            for (const QBarSet *set : bars->barSets())
                labels.append(set->label());
            QCOMPARE(labels, representatives);
        }
        QVERIFY(messages.shown.isEmpty());
    }

    // A single payout, its take-back and "Alles ausgezahlt" move amounts between paid and open.
    void payoutsMoveThePaidOpenSplit()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        // Answers the one question that "Alles ausgezahlt" asks later.
        messages.questionAnswers = {true};
        // The screen opens for Anna alone, so her bars split into paid and open.
        TFProv4 &screen = f.openScreen(QString::number(f.anna));
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_all"), 2));
        auto paid = [&] { return summed(chartOf(screen), &CommissionChartData::Series::paid); };
        auto open = [&] { return summed(chartOf(screen), &CommissionChartData::Series::open); };
        // One representative: the bar stacks paid and open.
        const auto *bars = qobject_cast<QStackedBarSeries *>(screen.chartPane()->chartView()->chart()->series().value(0));
        QVERIFY(bars);
        // Two bar sets, paid first under the label "ausgezahlt".
        QCOMPARE(bars->count(), 2);
        QCOMPARE(bars->barSets().at(0)->label(), QStringLiteral("ausgezahlt"));
        // Before any payout: 5 paid in March; 10 in January and 20 in February open.
        QVERIFY2(sameAmounts(paid(), year({0, 0, 5})) && sameAmounts(open(), year({10, 20, 0})), qPrintable(listed(paid() + open())));

        auto *payButton = f.child<QAbstractButton>(QStringLiteral("fs_currentPay"));
        // Order 102 is open, so the button offers the payout; paying it moves February's 20 from
        // open to paid.
        QVERIFY(f.selectOrder(QStringLiteral("102")));
        QTRY_COMPARE(payButton->text(), QStringLiteral("Auszahlen"));
        QTest::mouseClick(payButton, Qt::LeftButton);
        QVERIFY2(sameAmounts(paid(), year({0, 20, 5})) && sameAmounts(open(), year({10, 0, 0})), qPrintable(listed(paid() + open())));
        QVERIFY2(differenceFromSums(f).isEmpty(), qPrintable(differenceFromSums(f)));

        // Order 103 is paid, so the button offers to take it back, which moves March's 5 from paid
        // to open.
        QVERIFY(f.selectOrder(QStringLiteral("103")));
        QTRY_COMPARE(payButton->text(), QStringLiteral("Auszahlung löschen"));
        QTest::mouseClick(payButton, Qt::LeftButton);
        QVERIFY2(sameAmounts(paid(), year({0, 20, 0})) && sameAmounts(open(), year({10, 0, 5})), qPrintable(listed(paid() + open())));
        QVERIFY2(differenceFromSums(f).isEmpty(), qPrintable(differenceFromSums(f)));

        f.child<QCheckBox>(QStringLiteral("sCheckOptionOnlypayedout"))->setChecked(false);
        // Paying out everything asks once, and every open amount becomes paid: 10, 20 and 5.
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FlatSpeedButton2")), Qt::LeftButton);
        QCOMPARE(messages.questions.size(), 1);
        QVERIFY2(sameAmounts(paid(), year({10, 20, 5})) && sameAmounts(open(), year({0, 0, 0})), qPrintable(listed(paid() + open())));
        QVERIFY2(differenceFromSums(f).isEmpty(), qPrintable(differenceFromSums(f)));
    }

    // A cancelled run leaves a part of the list: the chart shows that part.
    void cancelledRunShowsWhatIsListed()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        // The connection is held in a shared pointer that the lambda captures by value, so the
        // lambda can disconnect itself.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&screen.engine(), &SettlementEngine::progress, &screen, [&, connection](int position, int) {
            // The first progress report at position 3 or beyond disconnects and clicks cancel, so
            // the run is cancelled exactly once.
            if (position < 3)
                return;
            QObject::disconnect(*connection);
            QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("CancelRun")), Qt::LeftButton);
        });
        QVERIFY(f.listYear(QStringLiteral("Ignorieren")));
        const int listedRows = int(f.listedNumbers().size());
        // A cut-short list: at least one row, but fewer than 17.
        QVERIFY(listedRows > 0 && listedRows < 17);
        const CommissionChartData &data = chartOf(screen);
        QVERIFY(!data.isEmpty());
        // The chart must match the sums of the part listed; netSums drops the cancel note before
        // the two sum lines.
        QVERIFY2(differenceFromSums(f).isEmpty(), qPrintable(differenceFromSums(f)));
    }

    // Printing the list gives one statement; printing for all addresses gives two.
    void chartPageEndsTheStatement_data()
    {
        QTest::addColumn<bool>("allAddresses");
        QTest::addColumn<int>("statements");
        QTest::newRow("list") << false << 1;
        QTest::newRow("all addresses") << true << 2;
    }

    // "Diagramm als letzte Seite" adds one page to every statement PDF; the option is kept.
    void chartPageEndsTheStatement()
    {
        QFETCH(bool, allAddresses);
        QFETCH(int, statements);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        dialogs.folderAnswer = dir.filePath(QStringLiteral("pdf"));
        // The page count per statement file; the files are moved aside for the next output.
        auto pagesOfStatements = [&](bool chartPage, const QString &setAside) {
            f.screen->chartPageOption()->setChecked(chartPage);
            f.screen->allAddressesOption()->setChecked(allAddresses);
            QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FPPrintList")), Qt::LeftButton);
            QStringList pages;
            QDir pdfs(dialogs.folderAnswer);
            pdfs.mkdir(setAside);
            for (const QString &file : pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
                pages.append(file + QLatin1Char(':') + QString::number(pdfPages(pdfs.filePath(file))));
                pdfs.rename(file, setAside + QLatin1Char('/') + file);
            }
            return pages;
        };
        f.openScreen(QString::number(f.anna));
        QVERIFY(f.listYear(QStringLiteral("2020")));

        const QStringList without = pagesOfStatements(false, QStringLiteral("ohne"));
        const QStringList with = pagesOfStatements(true, QStringLiteral("mit"));
        QCOMPARE(without.size(), statements);
        QCOMPARE(with.size(), statements);
        for (qsizetype i = 0; i < without.size(); ++i) {
            // The page count is the part after the last colon.
            const int before = without.at(i).section(QLatin1Char(':'), -1).toInt();
            QVERIFY2(before >= 1, qPrintable(without.at(i)));
            // With the chart page, each statement has exactly one page more than without it.
            QCOMPARE(with.at(i).section(QLatin1Char(':'), -1).toInt(), before + 1);
        }
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.join(QLatin1Char('\n'))));
        // The list shown before the output is shown again.
        QCOMPARE(f.screen->engine().selectedAdressID(), f.anna);

        // Destroying and reopening the screen shows that the chart-page option was stored.
        f.screen.reset();
        f.openScreen();
        QVERIFY(f.screen->chartPageOption()->isChecked());
    }

    // The PNG gets its suffix when the answered name lacks one.
    void savesThePng_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::newRow("with suffix") << QStringLiteral("diagramm.png") << QStringLiteral("diagramm.png");
        QTest::newRow("without suffix") << QStringLiteral("diagramm") << QStringLiteral("diagramm.png");
    }

    void savesThePng()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        // The save dialog's answer comes from the same scripted path the CSV dialog uses.
        dialogs.csvPath = dir.filePath(answer); // the save dialog's answer
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QTest::mouseClick(screen.chartPane()->saveButton(), Qt::LeftButton);

        QImageReader reader(dir.filePath(written));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // The file must hold, pixel for pixel, what renderCommissionChart draws from the current
        // data.
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), renderCommissionChart(chartOf(screen)));
        QVERIFY(messages.shown.isEmpty());
    }

    // A file that cannot be written gives a message naming it; nothing else is left behind.
    void saveErrorNamesTheFile()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        // The folder "fehlt" does not exist, so writing fails.
        dialogs.csvPath = dir.filePath(QStringLiteral("fehlt/diagramm.png"));
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QTest::mouseClick(screen.chartPane()->saveButton(), Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(dialogs.csvPath), qPrintable(messages.shown.first()));
        // After the failure the temporary folder is still empty: no partial file and no created
        // folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        // Cancelling the dialog writes nothing and says nothing.
        messages.clear();
        // An empty answer stands for a cancelled save dialog.
        dialogs.csvPath.clear();
        QTest::mouseClick(screen.chartPane()->saveButton(), Qt::LeftButton);
        QVERIFY(messages.shown.isEmpty());
    }

    // A long list is summed a page at a time while the window goes on, to the settlement's sums.
    void longListIsSummedBetweenTurns()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        const auto connection = database.connect();
        registerRuleClasses();
        // Demo data large enough that the list has more than 2000 rows.
        GenerateDemoData(*connection, {5000, 11});
        RecordingMessageHandler messages;
        TFProv4 screen;
        screen.setConnection(connection.get());
        screen.resize(1000, 600);
        screen.show();
        QSignalSpy runs(&screen, &TFProv4::runFinished);
        screen.findChild<ui::SettlementPeriodPage *>()->yearList()->setCurrentText(QStringLiteral("Ignorieren"));
        screen.findChild<QAbstractButton *>(QStringLiteral("FP_all"))->setChecked(true);
        QTest::mouseClick(screen.findChild<QAbstractButton *>(QStringLiteral("ButtonNext")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(runs.count(), 1, 60000);
        QVERIFY(screen.commissionGrid()->dataSetModel()->rowCount() > 2000);
        // Right after the run ends the chart is still summing, which shows the work is spread over
        // event-loop turns. The wait below gives it up to 60 seconds.
        QVERIFY(screen.chartPane()->isUpdating());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.chartPane()->isUpdating(), 60000);

        const CommissionChartData &data = chartOf(screen);
        QVERIFY(data.series.size() > 1);
        // When done, the chart's totals equal the engine's net sums to within 1e-6.
        QVERIFY(qAbs(data.paidTotal() - screen.engine().sums().paidNet) < 1e-6);
        QVERIFY(qAbs(data.openTotal() - screen.engine().sums().openNet) < 1e-6);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.join(QLatin1Char('\n'))));
        ReleaseGlobalSettings();
    }

    // The chart can be pushed out of sight; the screen opens again as it was left, and a chart out
    // of sight is drawn when it is pulled out again.
    void chartSizeIsKept()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        {
            TFProv4 &screen = f.openScreen();
            QVERIFY(f.listYear(QStringLiteral("2020")));
            QSplitter *splitter = screen.listSplitter();
            // Three panes, of which only the chart (index 2) can be collapsed, so the lists can
            // never be pushed out of sight.
            QCOMPARE(splitter->count(), 3);
            QVERIFY(splitter->isCollapsible(2));
            QVERIFY(!splitter->isCollapsible(0));
            QVERIFY(!splitter->isCollapsible(1));
            QVERIFY(splitter->sizes().at(2) > 0);
            // Collapsing the chart and destroying the screen stores that layout for the next
            // opening.
            splitter->setSizes({200, 780, 0});
            f.screen.reset();
        }
        TFProv4 &again = f.openScreen();
        // The sizes are restored once the layout has settled, hence the retry.
        QTRY_VERIFY(again.listSplitter()->sizes().value(1) > 0);
        QCOMPARE(again.listSplitter()->sizes().value(2), 0);
        QVERIFY(f.listYear(QStringLiteral("2020")));
        // A chart out of sight is not filled, even after a list run.
        QVERIFY(chartOf(again).isEmpty());

        // Opening the chart pane fills it with the year's twelve months, matching the sums.
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("ShowChart")), Qt::LeftButton);
        QVERIFY(again.listSplitter()->sizes().value(2) > 0);
        QTRY_COMPARE(chartOf(again).months.size(), 12);
        QVERIFY2(differenceFromSums(f).isEmpty(), qPrintable(differenceFromSums(f)));
    }

    // A year's month labels are short and all there; the amounts of an empty chart read apart; a
    // representative keeps his colour whoever else is in the chart, and the colours differ.
    void axesAndColoursReadWell()
    {
        QList<QDate> year;
        for (int month = 1; month <= 12; ++month)
            year.append(QDate(2026, month, 1));
        // Within one year the labels are short month names; across a year boundary they read
        // "MM/YY", e.g. "12/25" and "01/26".
        const QStringList labels = ChartMonthLabels(year);
        QCOMPARE(labels.size(), 12);
        QCOMPARE(labels.first(), QStringLiteral("Jan."));
        QCOMPARE(labels.last(), QStringLiteral("Dez."));
        QCOMPARE(ChartMonthLabels({QDate(2025, 12, 1), QDate(2026, 1, 1)}), (QStringList{QStringLiteral("12/25"), QStringLiteral("01/26")}));

        std::unique_ptr<QChart> empty(ui::createCommissionChart({}));
        auto *amounts = qobject_cast<QValueAxis *>(empty->axes(Qt::Vertical).value(0));
        QVERIFY(amounts);
        QStringList ticks;
        for (int tick = 0; tick < amounts->tickCount(); ++tick) {
            // Tick values are spread evenly from min to max and formatted with the axis's own
            // format. Over 0 to 1 with five ticks and no decimals they would read 0, 0, 1, 1, 1,
            // which the distinctness check rejects.
            const double value = amounts->min() + tick * (amounts->max() - amounts->min()) / (amounts->tickCount() - 1);
            ticks.append(QString::asprintf(qPrintable(amounts->labelFormat()), value));
        }
        QCOMPARE(QSet<QString>(ticks.cbegin(), ticks.cend()).size(), ticks.size());

        // Representatives whose colours differ: each keeps his colour in any company and order.
        QStringList names;
        QList<QRgb> own;
        for (const QString &candidate : {QStringLiteral("Anna Alpha"), QStringLiteral("Bert Beta"), QStringLiteral("Carl Gamma"),
                                         QStringLiteral("Dora Delta"), QStringLiteral("Emil Epsilon"), QStringLiteral("Frida Zeta"),
                                         QStringLiteral("Gustav Eta"), QStringLiteral("Hanna Theta"), QStringLiteral("Ida Iota")}) {
            // Each name's colour when it is alone; names whose colour is already taken are
            // skipped, so the kept ones differ.
            const QRgb alone = RepresentativeChartColours({candidate}).first().rgb();
            if (!own.contains(alone)) {
                names.append(candidate);
                own.append(alone);
            }
        }
        QVERIFY(names.size() >= 4);
        QStringList reversed = names;
        std::reverse(reversed.begin(), reversed.end());
        const QList<QColor> together = RepresentativeChartColours(names);
        const QList<QColor> backwards = RepresentativeChartColours(reversed);
        // A name keeps its lone colour both in the list and reversed, where it sits at index
        // size-1-i.
        for (qsizetype i = 0; i < names.size(); ++i) {
            QCOMPARE(together.at(i).rgb(), own.at(i));
            QCOMPARE(backwards.at(names.size() - 1 - i).rgb(), own.at(i));
        }
        // Up to twelve representatives of one chart never share a colour.
        QStringList twelve;
        // Twelve representatives in one chart get twelve distinct colours.
        for (int i = 0; i < 12; ++i)
            twelve.append(QStringLiteral("Vertreter %1").arg(i));
        QSet<QRgb> distinct;
        for (const QColor &colour : RepresentativeChartColours(twelve))
            distinct.insert(colour.rgb());
        QCOMPARE(distinct.size(), 12);
    }

    // Where the chart fits it shows beside the lists; where it does not, "Diagramm" shows it in a
    // window of its own. It never takes the room the commission list, its sums and buttons need.
    void chartShowsWhereItFits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside");
        // A narrow screen starts with the chart hidden; a wide one shows it beside the lists.
        QTest::newRow("805 pixel window") << 680 << false;
        QTest::newRow("1280 pixel window") << 1150 << true;
    }
    void chartShowsWhereItFits()
    {
        QFETCH(int, width);
        QFETCH(bool, beside);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.screen = std::make_unique<TFProv4>();
        f.screen->setConnection(f.connection.get());
        // As in the main window, whose smallest size is its own, not its contents'.
        f.screen->setMinimumSize(1, 1);
        f.screen->resize(width, 420);
        f.screen->show();
        // The screen is built here instead of through openScreen, so the fixture's run spy is
        // pointed at it by hand.
        f.runs = std::make_unique<QSignalSpy>(f.screen.get(), &TFProv4::runFinished);
        QVERIFY(f.listYear(QStringLiteral("2020")));
        auto *toggle = f.child<QAbstractButton>(QStringLiteral("ShowChart"));
        QVERIFY(toggle && toggle->isVisible());
        QSplitter *splitter = f.screen->listSplitter();
        QWidget *commissions = splitter->widget(1);
        QCOMPARE(toggle->isChecked(), beside);
        QCOMPARE(splitter->sizes().value(2) > 0, beside);

        // Where the chart does not fit, the toggle opens it in a window of its own, filled with
        // twelve months.
        if (!beside) {
            QTest::mouseClick(toggle, Qt::LeftButton);
            QTRY_VERIFY(f.screen->chartPane()->isVisible());
            QVERIFY(f.screen->chartPane()->window() != f.screen->window());
            QVERIFY(toggle->isChecked());
            QTRY_COMPARE(chartOf(*f.screen).months.size(), 12);
        }
        // In either case the commission list keeps at least its minimum size hint and the sums at
        // least their size hint.
        QVERIFY2(commissions->width() >= commissions->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(commissions->width()).arg(commissions->minimumSizeHint().width())));
        QVERIFY(f.child<QWidget>(QStringLiteral("Summen"))->width() >= f.child<QWidget>(QStringLiteral("Summen"))->sizeHint().width());

        // Narrowed below what list and chart need together, the chart beside the list closes.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!toggle->isChecked());
        QCOMPARE(splitter->sizes().value(2), 0);
        QCOMPARE(f.screen->chartPane()->window(), f.screen->window());
        if (beside) {
            QTest::mouseClick(toggle, Qt::LeftButton);
            QVERIFY(splitter->sizes().value(2) > 0);
            // Narrowing with the chart beside closes it and unchecks the toggle; the retry waits
            // for the layout to settle so the list regains its room.
            f.screen->resize(680, 420);
            QTRY_COMPARE(splitter->sizes().value(2), 0);
            QVERIFY(!toggle->isChecked());
            QTRY_VERIFY(commissions->width() >= commissions->minimumSizeHint().width());
        }
    }

    // On a small screen the lists keep the room; the chart waits at the right edge.
    void smallScreenStartsWithoutChart()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.screen = std::make_unique<TFProv4>();
        f.screen->setConnection(f.connection.get());
        // A small screen starts with the chart pane collapsed and the commission list visible.
        f.screen->resize(660, 400);
        f.screen->show();
        QTRY_VERIFY(f.screen->listSplitter()->sizes().value(1) > 0);
        QCOMPARE(f.screen->listSplitter()->sizes().value(2), 0);
    }
};

QTEST_MAIN(TestSettlementChart)
#include "tst_settlementchart.moc"
