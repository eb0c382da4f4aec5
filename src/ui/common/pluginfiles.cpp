// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/pluginfiles.h"

#include "util/atomicfile.h"
#include "util/cp1252.h"
#include "util/error.h"
#include "util/folders.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace prov::ui {

namespace {
QString pluginsFolder()
{
    return ProgramFolder() + QStringLiteral("PLUGINS/");
}

// A missing or unreadable file gives an empty list. Text is decoded as CP1252 and carriage returns
// are removed, so CRLF and LF files read alike. The empty piece after a final newline is dropped,
// so "a\r\nb\r\n" gives ["a", "b"].
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = fromCp1252(file.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A reader never sees a half-written file; a failure is told, and the document is opened all the same.
void writeLinesAtomically(const QString &path, const QStringList &lines)
{
    try {
        ForceFolders(QFileInfo(path).path());
        // Lines are joined with CRLF and end with a final CRLF, which readLines strips again.
        WriteFileAtomically(path, toCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    } catch (const Error &error) {
        ShowHtmlMessage(error.message());
    }
}

QString rootFolder(const QString &line)
{
    // Surrounding blanks are trimmed and backslashes become "/" before the trailing separator is
    // added.
    const QString folder = QDir::fromNativeSeparators(line.trimmed());
    return IncludeTrailingSeparator(folder);
}
} // namespace

RootFolders ReadRootFolders()
{
    const QString path = FileInFolder(pluginsFolder(), QStringLiteral("_InternalRootsSetupFile.TXT"));
    if (!QFileInfo::exists(path)) {
        // Created only when missing (exclusively, so a file another instance or the user has just
        // written is never replaced); an existing file is never written.
        QDir().mkpath(pluginsFolder());
        QFile file(path);
        // NewOnly fails if the file appeared in the meantime; the code then falls through and
        // reads that file instead.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.write("\r\n\r\n");
            return {};
        }
    }
    const QStringList lines = readLines(path);
    // A file with fewer than two lines yields empty text for each missing line.
    return {rootFolder(lines.value(0)), rootFolder(lines.value(1))};
}

QString ProgramForExtension(const QString &extension)
{
    const QString wanted = extension.toLower();
    if (wanted.isEmpty())
        return {};
    for (const QString &line : readLines(FileInFolder(pluginsFolder(), QStringLiteral("OpenFileEx.txt")))) {
        // A line without "=", or one starting with it, is skipped. Keys are compared trimmed and
        // case-insensitively, and the first matching line wins.
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        if (separator > 0 && line.left(separator).trimmed().toLower() == wanted)
            return line.mid(separator + 1).trimmed();
    }
    return {};
}

void StoreProgramForExtension(const QString &extension, const QString &program)
{
    const QString key = extension.toLower();
    if (key.isEmpty() || program.isEmpty())
        return;
    const QString path = FileInFolder(pluginsFolder(), QStringLiteral("OpenFileEx.txt"));
    QStringList lines = readLines(path);
    const QString entry = key + QLatin1Char('=') + program;
    bool replaced = false;
    for (QString &line : lines) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        // Only the first matching line is replaced, which is the same line ProgramForExtension
        // reads. Otherwise the entry is appended at the end.
        if (separator > 0 && line.left(separator).trimmed().toLower() == key) {
            line = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        lines.append(entry);
    writeLinesAtomically(path, lines);
}

} // namespace prov::ui
