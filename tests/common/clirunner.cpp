// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/clirunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace prov::test {

// Finds provisions-cli and runs it as a child process for the CLI tests, collecting its exit code
// and its stdout and stderr decoded as UTF-8. rebookDryRunLines builds on runCli to pick out the
// indented sum lines of a dry-run rebook.
QString cliProgram()
{
    QStringList folders;
    if (qEnvironmentVariableIsSet("PROV_BIN_DIR"))
        folders.append(qEnvironmentVariable("PROV_BIN_DIR"));
    // PROV_BIN_DIR is tried first, then bin/ beside the folder of the test binary.
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QStringLiteral("provisions-cli"));
        if (QFile::exists(path))
            return path;
    }
    return {};
}

CliResult runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    CliResult result;
    // On a timeout, or when the program fails to start, the result keeps exitCode -1 and empty
    // texts.
    if (!process.waitForFinished(60000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList rebookDryRunLines(const QStringList &arguments)
{
    const CliResult result = runCli(QStringList{QStringLiteral("rebook")} + arguments + QStringList{QStringLiteral("--dry-run")});
    if (result.exitCode != 0)
        return {QStringLiteral("rebook failed: ") + result.err};
    QStringList lines;
    for (const QString &line : result.out.split(QLatin1Char('\n'))) {
        // Only lines starting with two spaces are kept, trimmed, so "  A: 1" becomes "A: 1";
        // headings and blank lines are dropped.
        if (line.startsWith(QLatin1String("  ")))
            lines.append(line.trimmed());
    }
    return lines;
}

} // namespace prov::test
