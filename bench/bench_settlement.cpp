// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A settlement run over one year of a demo directory, listing every commission for "Alle", against
// a baseline that only reads the same orders' EXTB and unpacks the commission records.
//
//   bench_settlement [--orders N] [--dir DIR] [--year YYYY] [--repeat R]
//
// Without --dir a temporary directory is generated with N documents (default 1,000,000; three
// years of them); with --dir an existing demo directory (or a postgresql:// database) is reused,
// or generated there when empty.
// Each part runs in a child process of its own, so that its peak memory (VmHWM of
// /proc/self/status) is its own; the child's figure includes the program's start-up, so compare
// the run's figure with the baseline's, and across runs of different N. Times are given as
// elapsed time and as the process's CPU time; the ratio is taken from the CPU times, which other
// programs on the machine disturb less. The two parts run R times by turns (default 3) and the
// fastest of each counts.

#include "benchengines.h"
#include "demodirectory.h"

#include "calc/adressexinfo.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/blob.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

using namespace prov;

namespace {

using bench::argumentValue;
using bench::cpuNanoseconds;
using bench::out;
using bench::peakMemoryKiB;

// Elapsed and CPU time of the measured section of a part.
struct Stopwatch
{
    QElapsedTimer timer;
    qint64 cpuStart = 0;
    qint64 elapsed = 0;
    qint64 cpu = 0;
    void start()
    {
        timer.start();
        cpuStart = cpuNanoseconds();
    }
    void stop()
    {
        cpu = cpuNanoseconds() - cpuStart;
        elapsed = timer.nsecsElapsed();
    }
};

// Reads and unpacks the commission record of every order of the year, as the run's walk does.
int baselinePart(Connection &connection, const QString &year, Stopwatch &watch)
{
    Table orders(&connection);
    orders.setTableName(QStringLiteral("Auftraege.adt"));
    orders.open();
    watch.start();
    orders.setFilter(SettlementOrderFilter(false, SettlementPeriodBounds(year, 0)));
    orders.setFiltered(true);
    orders.setIndexName(QStringLiteral("DATE"));
    TAdressExInfo record;
    int documents = 0;
    for (orders.first(); !orders.eof(); orders.next()) {
        record.LoadFromStream(ReadCompressedBlob(orders, QStringLiteral("EXTB")));
        ++documents;
    }
    watch.stop();
    return documents;
}

// The run alone: opening the settlement and dropping its list at the end belong to the screen.
int runPart(Connection &connection, const QString &year, int &listed, Stopwatch &watch)
{
    SettlementEngine engine;
    engine.open(connection);
    engine.setYearText(year);
    engine.setPeriodIndex(0);
    engine.setPayoutFilter(PayoutFilter::All);
    int documents = 0;
    QObject::connect(&engine, &SettlementEngine::progress, [&documents](int position, int) { documents = position; });
    watch.start();
    engine.run();
    watch.stop();
    listed = engine.workTable().recordCount();
    return documents;
}

int child(const QStringList &arguments)
{
    const QString part = argumentValue(arguments, QStringLiteral("--part"));
    const QString year = argumentValue(arguments, QStringLiteral("--year"));
    std::unique_ptr<Connection> connection = Connection::openLocation(argumentValue(arguments, QStringLiteral("--dir")));
    loadSettingsFromConnection(*connection);
    Stopwatch watch;
    int listed = 0;
    const int documents = part == QLatin1String("run") ? runPart(*connection, year, listed, watch)
                                                       : baselinePart(*connection, year, watch);
    out() << documents << ' ' << listed << ' ' << watch.elapsed << ' ' << watch.cpu << ' ' << peakMemoryKiB() << '\n';
    return 0;
}

struct PartResult
{
    int documents = 0;
    int listed = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    qint64 peakKiB = 0;
};

PartResult runChild(const QString &part, const QString &dir, const QString &year)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--part"), part, QStringLiteral("--dir"), dir, QStringLiteral("--year"), year});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw Error(QStringLiteral("Teil %1 ist fehlgeschlagen.").arg(part));
    const QStringList fields = QString::fromLatin1(process.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (fields.size() != 5)
        throw Error(QStringLiteral("Teil %1 lieferte kein Ergebnis.").arg(part));
    return {fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).toLongLong() / 1e9, fields.at(3).toLongLong() / 1e9,
            fields.at(4).toLongLong()};
}

int parent(const QStringList &arguments)
{
    const int orders = argumentValue(arguments, QStringLiteral("--orders"), QStringLiteral("1000000")).toInt();
    QString dir = argumentValue(arguments, QStringLiteral("--dir"));
    QTemporaryDir temporary;
    if (dir.isEmpty())
        dir = temporary.path();
    bench::EnsureDemoDirectory(dir, orders, out());
    // The last complete year of the demo's three years.
    const QString year = argumentValue(arguments, QStringLiteral("--year"), QString::number(Clock::now().date().year() - 1));

    const int repeat = std::max(1, argumentValue(arguments, QStringLiteral("--repeat"), QStringLiteral("3")).toInt());
    auto fastest = [](const PartResult &a, const PartResult &b) { return b.cpuSeconds < a.cpuSeconds ? b : a; };
    PartResult baseline = runChild(QStringLiteral("baseline"), dir, year);
    PartResult run = runChild(QStringLiteral("run"), dir, year);
    for (int i = 1; i < repeat; ++i) {
        baseline = fastest(baseline, runChild(QStringLiteral("baseline"), dir, year));
        run = fastest(run, runChild(QStringLiteral("run"), dir, year));
    }
    auto perSecond = [](const PartResult &result) { return result.seconds > 0 ? result.documents / result.seconds : 0.0; };
    auto line = [&perSecond](const PartResult &result) {
        out() << result.seconds << " s (CPU " << result.cpuSeconds << " s), " << qRound(perSecond(result))
              << " Belege/s, Spitzenspeicher " << result.peakKiB << " KiB\n";
    };
    out() << "Jahr " << year << ", Belege im Zeitraum: " << baseline.documents << '\n';
    out() << "Grundlinie (EXTB lesen und entpacken): ";
    line(baseline);
    out() << "Abrechnungslauf (" << run.listed << " Zeilen): ";
    line(run);
    out() << "Verhältnis Lauf/Grundlinie (CPU): " << (baseline.cpuSeconds > 0 ? run.cpuSeconds / baseline.cpuSeconds : 0.0)
          << ", verstrichene Zeit: " << (baseline.seconds > 0 ? run.seconds / baseline.seconds : 0.0) << " (Ziel: <= 1.5)\n"
          << "Speicher des Laufs über der Grundlinie: " << (run.peakKiB - baseline.peakKiB) << " KiB\n";
    return run.documents == baseline.documents ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    return bench::runWithCopies(argc, argv, QStringLiteral("--part"), child, parent);
}
