// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The time from the start of the window program's process to "Verbunden mit" in its status bar, on
// a data directory with 1,000,000 documents and on an empty one (the suite's tables without rows).
//
//   bench_startup [--docs N] [--dir DIR] [--repeat R]
//
// Each start is a child process of this program that builds the main window exactly as the program
// does and runs its start-up (launch check, connection, settings, geometry) on the offscreen
// platform; the parent measures from just before it starts the child to the moment the child
// reports the status text, so loading the program and its libraries counts. Without --dir the large
// directory is generated in a temporary folder (default 1,000,000 documents); with --dir it is
// reused, or generated there when empty. Each directory is started R times (default 5); the
// fastest and the median start are shown.

#include "../demodirectory.h"

#include "store/connection.h"
#include "suite/suiteschema.h"
#include "ui/shell/tfprovmain.h"
#include "util/branding.h"
#include "util/country.h"
#include "util/error.h"
#include "util/messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

using namespace prov;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QString argumentValue(const QStringList &arguments, const QString &name, const QString &fallback = {})
{
    const qsizetype position = arguments.indexOf(name);
    return position >= 0 && position + 1 < arguments.size() ? arguments.at(position + 1) : fallback;
}

// Child: the program's own start, then the status text on standard output.
int child(int argc, char *argv[], const QString &dir)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaru"));
    ReadBranding();
    loadCountrySettings();
    StandardErrorMessageHandler messages; // a failure is printed, never waited on
    setMessageHandler(&messages);
    ui::TFProvMain window({QApplication::applicationFilePath(), dir, QStringLiteral("1"), QStringLiteral("12340")},
                          QApplication::applicationFilePath());
    int result = 1;
    QObject::connect(&window, &ui::TFProvMain::startUpFinished, &app, [&](bool connected) {
        std::fputs(window.statusText().toLocal8Bit().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        result = connected ? 0 : 1;
        QApplication::quit();
    });
    window.show();
    QApplication::exec();
    setMessageHandler(nullptr);
    return result;
}

struct Starts
{
    double fastest = 0;
    double median = 0;
    QString status;
};

Starts measure(const QString &dir, int repeat, const QString &programFolder)
{
    // Qt wants a private runtime folder; without one of the session, the children share one.
    const QString runtimeFolder = programFolder + QStringLiteral("/laufzeit");
    QDir().mkpath(runtimeFolder);
    QFile::setPermissions(runtimeFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QList<double> seconds;
    QString status;
    for (int i = 0; i < repeat; ++i) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ZONTU_HOME"), programFolder);
        if (!environment.contains(QStringLiteral("XDG_RUNTIME_DIR")))
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), dir});
        QByteArray line;
        while (!line.contains('\n') && process.waitForReadyRead(60000))
            line += process.readAllStandardOutput();
        const double elapsed = timer.nsecsElapsed() / 1e9;
        process.waitForFinished(60000);
        status = QString::fromLocal8Bit(line).trimmed();
        if (!status.startsWith(QLatin1String("Verbunden mit")))
            throw Error(QStringLiteral("Der Start auf %1 ist fehlgeschlagen: %2").arg(dir, status));
        seconds << elapsed;
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds.first(), seconds.at(seconds.size() / 2), status};
}

int parent(const QStringList &arguments)
{
    const int documents = argumentValue(arguments, QStringLiteral("--docs"), QStringLiteral("1000000")).toInt();
    const int repeat = std::max(1, argumentValue(arguments, QStringLiteral("--repeat"), QStringLiteral("5")).toInt());
    QTemporaryDir temporary;
    QString large = argumentValue(arguments, QStringLiteral("--dir"));
    if (large.isEmpty())
        large = temporary.filePath(QStringLiteral("gross"));
    const QString empty = temporary.filePath(QStringLiteral("leer"));
    const QString programFolder = temporary.filePath(QStringLiteral("programm"));
    QDir().mkpath(empty);
    QDir().mkpath(programFolder);
    createSuiteTables(*Connection::openLocation(empty));
    bench::EnsureDemoDirectory(large, documents, out());

    const Starts emptyStarts = measure(empty, repeat, programFolder);
    const Starts largeStarts = measure(large, repeat, programFolder);
    out() << "Start bis \"Verbunden mit\" (" << repeat << " Starts je Verzeichnis, schnellster / Median):" << Qt::endl;
    const auto line = [](const QString &label, const Starts &starts) {
        return QStringLiteral("  %1 %2 s / %3 s").arg(label, -22).arg(starts.fastest, 0, 'f', 3).arg(starts.median, 0, 'f', 3);
    };
    out() << line(QStringLiteral("leeres Verzeichnis:"), emptyStarts) << Qt::endl;
    out() << line(QStringLiteral("%1 Belege:").arg(documents), largeStarts) << Qt::endl;
    out() << "  Ziel: unter 0.300 s, unabhängig von der Zahl der Belege" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.value(1) == QLatin1String("--child"))
        return child(argc, argv, arguments.value(2));
    QCoreApplication app(argc, argv);
    try {
        return parent(QCoreApplication::arguments());
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", error.message().toLocal8Bit().constData());
        return 1;
    }
}
