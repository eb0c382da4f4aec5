// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settlement screen over a big demo directory: a year's run for "Alle" through the screen
// against the engine's own run in the same process, the longest time the event loop was blocked
// during the screen's run, the chart beside the list after the run, a title-click sort of the full
// list, the grid's first rows and its last rows, and the peak memory.
//
//   bench_settlement_screen [--orders N] [--dir DIR] [--year YYYY] [--period 0..16] [--repeat R]
//
// Without --dir a temporary directory is generated with N documents (default 1,000,000); with --dir
// an existing demo directory is reused, or generated there when empty. Runs on any Qt platform
// (QT_QPA_PLATFORM=offscreen without a display). The engine's run and the screen's run take turns
// R times (default 2); the fastest of each by CPU time counts, and their CPU times are compared.

#include "../benchtools.h"
#include "../demodirectory.h"
#include "settlement/settlementengine.h"
#include "store/connection.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "ui/settlement/settlementchartpane.h"
#include "ui/settlement/settlementperiodpage.h"
#include "ui/settlement/tfprov4.h"
#include "ui/widgets/datagrid.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace prov;
using namespace prov::bench;

namespace {

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

struct EngineResult
{
    double run = 0;
    double cpu = 0;
    double beforeFirstOrder = 0; ///< filter and count, before the first order is read
    double afterLastOrder = 0;   ///< from the last order to the end of the run (the list's indexes)
    int listed = 0;
};

// The engine alone, as the command-line tool drives it.
EngineResult engineRun(Connection &connection, const QString &year, int period)
{
    EngineResult result;
    SettlementEngine engine;
    engine.open(connection);
    engine.setYearText(year);
    engine.setPeriodIndex(period);
    engine.setPayoutFilter(PayoutFilter::All);
    QElapsedTimer timer;
    double lastOrder = 0;
    QObject::connect(&engine, &SettlementEngine::progress, [&](int position, int count) {
        if (position == 0)
            result.beforeFirstOrder = seconds(timer);
        if (position == count)
            lastOrder = seconds(timer);
    });
    timer.start();
    const double cpuStart = (cpuNanoseconds() / 1e9);
    engine.run();
    result.cpu = (cpuNanoseconds() / 1e9) - cpuStart;
    result.run = seconds(timer);
    result.afterLastOrder = result.run - lastOrder;
    result.listed = engine.workTable().recordCount();
    return result;
}

struct ScreenResult
{
    double run = 0;        ///< click on "Weiter" to the end of the run
    double cpu = 0;
    double longestGap = 0; ///< longest time between two turns of the event loop during the run
    double firstRows = 0;  ///< the grid painted with its first rows after the run
    double lastRows = 0;   ///< scrolled to the end and painted
    double sort = 0;       ///< title click on "Provision" until the grid is painted in the new order
    double chart = 0;      ///< the end of the run until the chart beside the list shows it
    double chartGap = 0;   ///< longest time between two turns of the event loop meanwhile
    int listed = 0;
};

void waitFor(ui::TFProv4 &screen)
{
    QEventLoop loop;
    QObject::connect(&screen, &ui::TFProv4::runFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

ScreenResult screenRun(Connection &connection, const QString &year, int period)
{
    ScreenResult result;
    ui::TFProv4 screen;
    screen.setConnection(&connection);
    screen.resize(1280, 800);
    screen.show();
    QApplication::processEvents();
    auto *periodPage = screen.findChild<ui::SettlementPeriodPage *>();
    periodPage->yearList()->setCurrentText(year);
    periodPage->periodList()->setCurrentIndex(period);
    screen.findChild<QAbstractButton *>(QStringLiteral("FP_all"))->setChecked(true);

    // A timer that wants to fire all the time: the gaps between its turns are the blocked times.
    QElapsedTimer sinceTurn;
    QTimer ticker;
    ticker.setInterval(0);
    double *gap = &result.longestGap;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        *gap = std::max(*gap, seconds(sinceTurn));
        sinceTurn.start();
    });
    QElapsedTimer timer;
    timer.start();
    sinceTurn.start();
    ticker.start();
    const double cpuStart = (cpuNanoseconds() / 1e9);
    screen.findChild<QAbstractButton *>(QStringLiteral("ButtonNext"))->click();
    waitFor(screen);
    result.cpu = (cpuNanoseconds() / 1e9) - cpuStart;
    result.run = seconds(timer);
    // The stretch from the last turn to the end of the run counts as well.
    result.longestGap = std::max(result.longestGap, seconds(sinceTurn));

    // The chart sums the long list a page at a time after the run.
    gap = &result.chartGap;
    timer.start();
    sinceTurn.start();
    while (screen.chartPane()->isUpdating())
        QApplication::processEvents();
    result.chart = seconds(timer);
    result.chartGap = std::max(result.chartGap, seconds(sinceTurn));
    ticker.stop();

    ui::DataGrid *grid = screen.commissionGrid();
    timer.start();
    grid->viewport()->repaint();
    result.listed = grid->model()->rowCount();
    result.firstRows = seconds(timer);

    timer.start();
    grid->scrollToBottom();
    grid->viewport()->repaint();
    result.lastRows = seconds(timer);

    QHeaderView *titles = grid->horizontalHeader();
    timer.start();
    Q_EMIT titles->sectionClicked(5); // "Provision"
    grid->scrollToTop();
    grid->viewport()->repaint();
    result.sort = seconds(timer);
    if (screen.engine().workTable().indexName() != QLatin1String("Vertreter_Provision"))
        throw Error(QStringLiteral("Der Titelklick hat nicht sortiert."));
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    try {
        loadCountrySettings();
        QTemporaryDir temporary;
        const QString dir = argumentValue(arguments, QStringLiteral("--dir"), temporary.path());
        EnsureDemoDirectory(dir, argumentValue(arguments, QStringLiteral("--orders"), QStringLiteral("1000000")).toInt(), out());
        std::unique_ptr<Connection> connection = Connection::openLocation(dir);
        loadSettingsFromConnection(*connection);
        const QString year = argumentValue(arguments, QStringLiteral("--year"), QString::number(Clock::now().date().year() - 1));
        const int repeat = std::max(1, argumentValue(arguments, QStringLiteral("--repeat"), QStringLiteral("2")).toInt());

        const int period = argumentValue(arguments, QStringLiteral("--period"), QStringLiteral("0")).toInt();

        EngineResult engine;
        ScreenResult best;
        for (int i = 0; i < repeat; ++i) {
            const EngineResult engineTurn = engineRun(*connection, year, period);
            if (i == 0 || engineTurn.cpu < engine.cpu)
                engine = engineTurn;
            const ScreenResult screen = screenRun(*connection, year, period);
            if (i == 0 || screen.cpu < best.cpu)
                best = screen;
        }
        const double ratio = engine.cpu > 0 ? best.cpu / engine.cpu : 0;
        out() << "Jahr " << year << ", Zeitraum " << period << ", Zeilen: " << best.listed << " (Engine: " << engine.listed
              << ")\n"
              << "Lauf der Engine allein:      " << engine.run << " s (CPU " << engine.cpu << " s; davor " << engine.beforeFirstOrder * 1000
              << " ms Filter und Zählen, danach " << engine.afterLastOrder * 1000 << " ms)\n"
              << "Lauf über den Bildschirm:    " << best.run << " s (CPU " << best.cpu << " s), Verhältnis der CPU-Zeiten "
              << ratio << " (Ziel: <= 1,10)\n"
              << "Längste Blockade der Ereignisschleife: " << best.longestGap * 1000 << " ms (Ziel: < 100 ms)\n"
              << "Erste Zeilen gezeichnet:     " << best.firstRows * 1000 << " ms\n"
              << "Letzte Zeilen gezeichnet:    " << best.lastRows * 1000 << " ms\n"
              << "Sortieren per Titelklick:    " << best.sort * 1000 << " ms\n"
              << "Diagramm nach dem Lauf:      " << best.chart * 1000 << " ms, längste Blockade dabei " << best.chartGap * 1000
              << " ms\n"
              << "Spitzenspeicher:             " << peakMemoryKiB() << " KiB\n";
        return best.listed == engine.listed ? 0 : 1;
    } catch (const Error &error) {
        QTextStream(stderr) << "Fehler: " << error.message() << '\n';
        return 1;
    }
}
