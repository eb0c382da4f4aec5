// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks share: the engines they compare side by side and their clocks.
//
// SQLite always runs; PostgreSQL when PROV_TEST_PG names a server (scripts/bench.sh starts one on
// loopback, as the tests do). Each engine gets a fresh database of its own, dropped at the end.
// Times are elapsed time and CPU time; on PostgreSQL the CPU time of the session's server process
// is added, since half of the work happens there.

#include "benchtools.h"
#include "common/testdatabase.h"
#include "store/connection.h"
#include "store/dialect.h"
#include "util/country.h"
#include "util/error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <ctime>
#include <functional>
#include <unistd.h>
#include <memory>
#include <vector>

namespace prov::bench {

/// The main of a benchmark that starts copies of itself: a copy is marked by \p copyOption and runs
/// \p copy, the program started by the user runs \p coordinator.
inline int runWithCopies(int argc, char *argv[], const QString &copyOption,
                         const std::function<int(const QStringList &)> &copy,
                         const std::function<int(const QStringList &)> &coordinator)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    try {
        loadCountrySettings();
        return arguments.contains(copyOption) ? copy(arguments) : coordinator(arguments);
    } catch (const Error &error) {
        QTextStream(stderr) << "Fehler: " << error.message() << '\n';
        return 1;
    }
}

struct Engine
{
    QString name; ///< "SQLite", "PostgreSQL"
    std::unique_ptr<test::TestDatabase> database;
};

/// SQLite, then PostgreSQL when a server is there.
inline std::vector<Engine> benchEngines()
{
    std::vector<Engine> engines;
    const QByteArray previous = qgetenv("PROV_TEST_ENGINE");
    for (const char *engine : {"sqlite", "postgres"}) {
        qputenv("PROV_TEST_ENGINE", engine);
        auto database = std::make_unique<test::TestDatabase>();
        if (database->isAvailable())
            engines.push_back({database->isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"), std::move(database)});
        else
            out() << "(" << engine << " nicht gemessen: " << database->unavailableReason() << ")\n";
    }
    qputenv("PROV_TEST_ENGINE", previous);
    return engines;
}

inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

/// CPU seconds the server process of \p connection has used so far; 0 on SQLite or when its
/// process cannot be seen (a server on another machine).
inline double serverCpuSeconds(Connection &connection)
{
    if (!connection.dialect().isPostgres())
        return 0;
    QSqlQuery query = connection.execute(QStringLiteral("SELECT pg_backend_pid()"));
    if (!query.next())
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(query.value(0).toLongLong()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // Fields after the command name in parentheses: utime and stime are the 12th and 13th.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

/// Elapsed and CPU time of one measured part (CPU of this process plus the server's).
class Stopwatch
{
public:
    explicit Stopwatch(Connection *connection = nullptr) : m_connection(connection) { restart(); }
    void restart()
    {
        m_cpu = processCpuSeconds();
        m_server = m_connection ? serverCpuSeconds(*m_connection) : 0;
        m_timer.start();
    }
    double seconds() const { return m_timer.nsecsElapsed() / 1e9; }
    double cpuSeconds() const { return processCpuSeconds() - m_cpu + serverSeconds(); }
    /// The server's part of cpuSeconds().
    double serverSeconds() const { return m_connection ? serverCpuSeconds(*m_connection) - m_server : 0; }

private:
    Connection *m_connection;
    QElapsedTimer m_timer;
    double m_cpu = 0;
    double m_server = 0;
};

/// One figure of every engine and the ratio of the second to the first (CPU, elapsed).
struct Figure
{
    QString engine;
    double count = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double serverCpuSeconds = 0; ///< the server's part of cpuSeconds
    double perCpuSecond() const { return cpuSeconds > 0 ? count / cpuSeconds : 0; }
    double perSecond() const { return seconds > 0 ? count / seconds : 0; }
};

/// The figure of \p count units measured by \p watch.
inline Figure measured(const QString &engine, double count, const Stopwatch &watch)
{
    return {engine, count, watch.seconds(), watch.cpuSeconds(), watch.serverSeconds()};
}

inline void printFigures(const QString &part, const QString &unit, const std::vector<Figure> &figures)
{
    out() << part << '\n';
    for (const Figure &figure : figures) {
        out() << "  " << figure.engine << ": " << qint64(figure.count) << ' ' << unit << " in " << figure.seconds
              << " s (CPU " << figure.cpuSeconds << " s";
        if (figure.serverCpuSeconds > 0)
            out() << ", davon Server " << figure.serverCpuSeconds << " s";
        out() << ") = " << qRound(figure.perSecond()) << ' ' << unit << "/s, "
              << qRound(figure.perCpuSecond()) << ' ' << unit << " je CPU-Sekunde\n";
    }
    if (figures.size() == 2 && figures[1].perCpuSecond() > 0 && figures[1].perSecond() > 0) {
        out() << "  Verhältnis " << figures[1].engine << "/" << figures[0].engine << " (Kosten je Einheit): CPU "
              << figures[0].perCpuSecond() / figures[1].perCpuSecond() << ", verstrichene Zeit "
              << figures[0].perSecond() / figures[1].perSecond() << '\n';
    }
    out().flush();
}

} // namespace prov::bench
