// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A settlement run over one year of a demo directory, listing every commission for "Alle", against
// a baseline that only reads the same orders' EXTB and unpacks the commission records.
//
//   bench_settlement [--orders N] [--dir DIR] [--year YYYY] [--repeat R]
//
// Without --dir N documents (default 1,000,000; three years of them) are generated in a fresh
// database of each engine (SQLite, and PostgreSQL when PROV_TEST_PG names a server, see
// scripts/bench.sh), and the engines' runs are compared side by side; with --dir an existing demo
// directory (or a postgresql:// database) is reused, or generated there when empty.
// Each part runs in a child process of its own, so that its peak memory (VmHWM of
// /proc/self/status) is its own; the child's figure includes the program's start-up, so compare
// the run's figure with the baseline's, and across runs of different N. Times are given as
// elapsed time and as CPU time (on PostgreSQL with the server's part); the ratio is taken from the
// CPU times, which other programs on the machine disturb less. The two parts run R times by turns
// (default 3) and the fastest of each counts.

#include "benchengines.h"
#include "demodirectory.h"

#include "calc/adressexinfo.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/blob.h"
#include "store/connection.h"
#include "store/serveraddress.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"

#include <QCoreApplication>
#include <QProcess>

using namespace prov;

namespace {

using bench::argumentValue;
using bench::out;
using bench::peakMemoryKiB;

// Reads and unpacks the commission record of every order of the year, as the run's walk does.
int baselinePart(Connection &connection, const QString &year, bench::Stopwatch &watch)
{
    Table orders(&connection);
    orders.setTableName(QStringLiteral("Auftraege.adt"));
    orders.open();
    watch.restart();
    orders.setFilter(SettlementOrderTerm(false, SettlementPeriodBounds(year, 0)));
    orders.setFiltered(true);
    orders.setIndexName(QStringLiteral("DATE"));
    TAdressExInfo record;
    int documents = 0;
    for (orders.first(); !orders.eof(); orders.next()) {
        record.LoadFromStream(ReadCompressedBlob(orders, QStringLiteral("EXTB")));
        ++documents;
    }
    return documents;
}

// The run alone: opening the settlement and dropping its list at the end belong to the screen.
int runPart(Connection &connection, const QString &year, int &listed, bench::Stopwatch &watch)
{
    SettlementEngine engine;
    engine.open(connection);
    engine.setYearText(year);
    engine.setPeriodIndex(0);
    engine.setPayoutFilter(PayoutFilter::All);
    int documents = 0;
    QObject::connect(&engine, &SettlementEngine::progress, [&documents](int position, int) { documents = position; });
    watch.restart();
    engine.run();
    listed = engine.workTable().recordCount();
    return documents;
}

int child(const QStringList &arguments)
{
    const QString part = argumentValue(arguments, QStringLiteral("--part"));
    const QString year = argumentValue(arguments, QStringLiteral("--year"));
    std::unique_ptr<Connection> connection = Connection::openLocation(argumentValue(arguments, QStringLiteral("--dir")));
    loadSettingsFromConnection(*connection);
    bench::Stopwatch watch(connection.get());
    int listed = 0;
    const int documents = part == QLatin1String("run") ? runPart(*connection, year, listed, watch)
                                                       : baselinePart(*connection, year, watch);
    // Taken before the list is counted, which belongs to the screen.
    const double seconds = watch.seconds();
    const double cpuSeconds = watch.cpuSeconds();
    out() << documents << ' ' << listed << ' ' << seconds << ' ' << cpuSeconds << ' ' << watch.serverSeconds() << ' '
          << peakMemoryKiB() << '\n';
    return 0;
}

struct PartResult
{
    int documents = 0;
    int listed = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double serverCpuSeconds = 0;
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
    if (fields.size() != 6)
        throw Error(QStringLiteral("Teil %1 lieferte kein Ergebnis.").arg(part));
    return {fields.at(0).toInt(),    fields.at(1).toInt(),    fields.at(2).toDouble(),
            fields.at(3).toDouble(), fields.at(4).toDouble(), fields.at(5).toLongLong()};
}

/// Runs and prints the baseline and the run of one location; the run's figure.
bench::Figure measureLocation(const QString &engine, const QString &dir, const QString &year, int repeat, bool &sameDocuments)
{
    auto fastest = [](const PartResult &a, const PartResult &b) { return b.cpuSeconds < a.cpuSeconds ? b : a; };
    PartResult baseline = runChild(QStringLiteral("baseline"), dir, year);
    PartResult run = runChild(QStringLiteral("run"), dir, year);
    for (int i = 1; i < repeat; ++i) {
        baseline = fastest(baseline, runChild(QStringLiteral("baseline"), dir, year));
        run = fastest(run, runChild(QStringLiteral("run"), dir, year));
    }
    auto perSecond = [](const PartResult &result) { return result.seconds > 0 ? result.documents / result.seconds : 0.0; };
    auto line = [&perSecond](const PartResult &result) {
        out() << result.seconds << " s (CPU " << result.cpuSeconds << " s";
        if (result.serverCpuSeconds > 0)
            out() << ", davon Server " << result.serverCpuSeconds << " s";
        out() << "), " << qRound(perSecond(result)) << " Belege/s, Spitzenspeicher " << result.peakKiB << " KiB\n";
    };
    out() << engine << ", Jahr " << year << ", Belege im Zeitraum: " << baseline.documents << '\n';
    out() << "Grundlinie (EXTB lesen und entpacken): ";
    line(baseline);
    out() << "Abrechnungslauf (" << run.listed << " Zeilen): ";
    line(run);
    out() << "Verhältnis Lauf/Grundlinie (CPU): " << (baseline.cpuSeconds > 0 ? run.cpuSeconds / baseline.cpuSeconds : 0.0)
          << ", verstrichene Zeit: " << (baseline.seconds > 0 ? run.seconds / baseline.seconds : 0.0) << " (Ziel: <= 1.5)\n"
          << "Speicher des Laufs über der Grundlinie: " << (run.peakKiB - baseline.peakKiB) << " KiB\n\n";
    out().flush();
    sameDocuments = sameDocuments && run.documents == baseline.documents;
    return {engine, double(run.documents), run.seconds, run.cpuSeconds, run.serverCpuSeconds};
}

int parent(const QStringList &arguments)
{
    const int orders = argumentValue(arguments, QStringLiteral("--orders"), QStringLiteral("1000000")).toInt();
    const QString dir = argumentValue(arguments, QStringLiteral("--dir"));
    // The last complete year of the demo's three years.
    const QString year = argumentValue(arguments, QStringLiteral("--year"), QString::number(Clock::now().date().year() - 1));
    const int repeat = std::max(1, argumentValue(arguments, QStringLiteral("--repeat"), QStringLiteral("3")).toInt());
    bool sameDocuments = true;
    if (!dir.isEmpty()) {
        bench::EnsureDemoDirectory(dir, orders, out());
        measureLocation(looksLikeServerAddress(dir) ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"), dir, year, repeat,
                        sameDocuments);
        return sameDocuments ? 0 : 1;
    }
    std::vector<bench::Figure> runs;
    for (bench::Engine &engine : bench::benchEngines()) {
        bench::EnsureDemoDirectory(engine.database->location(), orders, out());
        runs.push_back(measureLocation(engine.name, engine.database->location(), year, repeat, sameDocuments));
    }
    bench::printFigures(QStringLiteral("Abrechnungslauf, ") + year, QStringLiteral("Belege"), runs);
    return sameDocuments ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    return bench::runWithCopies(argc, argv, QStringLiteral("--part"), child, parent);
}
