// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/launchcheck.h"

#include "util/atomicfile.h"
#include "util/branding.h"
#include "util/cp1252.h"
#include "util/error.h"
#include "util/folders.h"
#include "util/numberformat.h"

#include <QFile>

namespace prov {

namespace {
constexpr int kMaximumCaptionLength = 200;

// The caption of a menu line: after the first ";", blanks removed, at most 200 characters.
// A line without ";" carries no caption of its own and keeps the one before it.
QString captionOf(const QString &line, const QString &previousCaption)
{
    const qsizetype separator = line.indexOf(QLatin1Char(';'));
    if (separator < 0)
        return previousCaption;
    // Example: "PROV.EXE; Provisionen " gives "Provisionen".
    return line.mid(separator + 1).trimmed().left(kMaximumCaptionLength);
}
} // namespace

static void registerInSuiteMenu(const QString &programFile, const QString &menuCaption, const QString &folder)
{
    const QString directory = folder.isEmpty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
    const QString path = FileInFolder(directory, QStringLiteral("ZS.MNU"));
    const QString entry = programFile + QLatin1Char(';') + menuCaption;

    QStringList lines;
    QString lineBreak = QStringLiteral("\n");
    QFile existing(path);
    if (existing.exists()) {
        const bool opened = existing.open(QIODevice::ReadOnly);
        const QString text = opened ? fromCp1252(existing.readAll()) : QString();
        // An existing file that cannot be read raises, instead of being replaced by a file holding
        // only this entry.
        if (!opened || existing.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, existing.errorString()));
        if (text.contains(QLatin1String("\r\n")))
            lineBreak = QStringLiteral("\r\n");
        lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
        // A file ending in a line break leaves an empty last element, which would otherwise become
        // a blank line before the appended entry.
        if (lines.last().isEmpty())
            lines.removeLast();
    }

    QString caption;
    bool replaced = false;
    // The first line whose caption, carried over lines without ";", equals menuCaption is replaced
    // by the entry; later lines with that caption stay as they are.
    for (QString &line : lines) {
        caption = captionOf(line, caption);
        if (caption == menuCaption) {
            line = entry;
            replaced = true;
            break;
        }
    }
    // With no matching caption the entry becomes the new last line.
    if (!replaced)
        lines.append(entry);

    // Keeps the file's line break style and ends with one; a new file gets LF.
    WriteFileAtomically(path, toCp1252(lines.join(lineBreak) + lineBreak));
}

bool RegisterInSuiteMenu(const QString &programFile, const QString &menuCaption, const QString &folder,
                         QString *failure)
{
    try {
        registerInSuiteMenu(programFile, menuCaption, folder);
        return true;
    } catch (const Error &error) {
        if (failure)
            *failure = error.message();
        return false;
    }
}

LaunchDecision CheckLaunch(const QStringList &arguments, const QString &programFile, const QString &menuCaption,
                           int minimumRelease)
{
    // A failed registration goes on as a normal start, whose refusal then tells why ZS.MNU was not written.
    QString installFailure;
    // INSTALL in the place of the data directory asks for menu registration only, and a successful
    // registration ends the start there.
    if (arguments.value(1) == QLatin1String("INSTALL")) {
        if (RegisterInSuiteMenu(programFile, menuCaption, {}, &installFailure))
            return {LaunchDecision::Registered, {}};
        // The HTML line break separates the registration failure from the refusal text that
        // follows it.
        installFailure += QStringLiteral("<BR>");
    }

    const QString dataDirectory = arguments.value(1);
    const QString serverType = arguments.value(2);
    const QString release = arguments.value(3);
    // Data directory, server type and release are all required; if any is missing the start is
    // refused with a hint on where to start the program.
    if (dataDirectory.isEmpty() || serverType.isEmpty() || release.isEmpty())
        return {LaunchDecision::Refused,
                installFailure + QStringLiteral("Starten Sie das Programm \u00FCber zus\u00E4tzlich > ") + menuCaption};
    // A release that is not an integer counts as 0, so it is refused whenever minimumRelease is
    // above 0.
    if (TextToInteger(release).value_or(0) < minimumRelease) {
        return {LaunchDecision::Refused, installFailure + QStringLiteral("Das Programm ben\u00F6tigt mindestens ") + SuiteName()
                                             + QStringLiteral(" , Release ") + QString::number(minimumRelease)};
    }
    return {LaunchDecision::Proceed, {}};
}

} // namespace prov
