// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "journal/journal.h"
#include "store/driverwarnings.h"
#include "util/country.h"
#include "util/error.h"
#include "util/wrongcall.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace prov::cli {

namespace {
QList<Command> &registry()
{
    static QList<Command> list;
    return list;
}
} // namespace

bool registerCommand(Command command)
{
    registry().append(std::move(command));
    std::sort(registry().begin(), registry().end(),
              [](const Command &a, const Command &b) { return a.name < b.name; });
    return true;
}

const QList<Command> &commands()
{
    return registry();
}

static void printHelp(QTextStream &out)
{
    out << "Aufruf: provisions-cli BEFEHL [ARGUMENTE]\n\n"
        << "DIR ist ein Datenverzeichnis (eingebettete Datenbank) oder eine postgresql://-Adresse.\n\n"
        << "Befehle:\n";
    for (const Command &command : commands())
        out << "  " << command.name << ' ' << command.synopsis << '\n';
    out << "\nExit-Code: 0 erledigt, 1 Fehler, 2 falscher Aufruf, " << PassedOverExitCode
        << " erledigt, aber unlesbare Aufträge übergangen.\n";
}

// A listing cut off on a full disk or a closed pipe is no success: the command's status stands only
// when everything it printed reached standard output.
int checkedStandardOutput(int status)
{
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (flushed && !std::ferror(stdout))
        return status;
    QTextStream(stderr) << "Fehler: Die Standardausgabe kann nicht geschrieben werden: "
                        << (flushed ? QStringLiteral("Schreibfehler") : QString::fromLocal8Bit(std::strerror(reason))) << '\n';
    return 1;
}

} // namespace prov::cli

int main(int argc, char *argv[])
{
    // PDF output needs fonts, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform wants a runtime folder; without one Qt warns on every start.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/provisions-runtime-") + QString::number(getuid());
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    // Fonts for the PDFs and the chart need a graphical application, no widgets.
    QGuiApplication app(argc, argv);
    prov::quietDriverAfterSessionLoss();
    QTextStream out(stdout);
    prov::StandardErrorMessageHandler messages;
    prov::setMessageHandler(&messages);

    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h")) {
        prov::cli::printHelp(out);
        return arguments.isEmpty() ? 2 : 0;
    }
    const QString name = arguments.takeFirst();
    for (const prov::cli::Command &command : prov::cli::commands()) {
        if (command.name != name)
            continue;
        int status = 1;
        // Held to the end, so that a lost server session is told once, without the driver's noise before it.
        const prov::DriverWarningsHeld driverWarnings;
        try {
            prov::loadCountrySettings();
            prov::setJournalProgram(QStringLiteral("provisions-cli ") + name);
            status = command.run(arguments);
        } catch (const prov::WrongCall &error) {
            QTextStream(stderr) << "Fehler: " << prov::htmlToPlainText(error.message()) << '\n';
            status = 2;
        } catch (const prov::Error &error) {
            QTextStream(stderr) << "Fehler: " << prov::htmlToPlainText(error.message()) << '\n';
            status = 1;
        }
        return prov::cli::checkedStandardOutput(status);
    }
    QTextStream(stderr) << "Unbekannter Befehl: " << name << " (provisions-cli --help)\n";
    return 2;
}
