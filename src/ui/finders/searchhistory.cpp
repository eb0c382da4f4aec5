// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/searchhistory.h"

#include "util/cp1252.h"
#include "util/error.h"
#include "util/folders.h"
#include "util/inifile.h"

#include <QFile>
#include <QSaveFile>

namespace prov::ui {

namespace {

// A history file larger than 1 MiB is read as empty.
constexpr qint64 kLargestHistoryFile = 1024 * 1024;

} // namespace

// An empty folder means the program folder.
SearchHistory::SearchHistory(const QString &folder) : m_folder(IncludeTrailingSeparator(folder.isEmpty() ? ProgramFolder() : folder)) {}

QStringList SearchHistory::entries() const
{
    QFile file(FileInFolder(m_folder, QStringLiteral("EXTFULLS.TXT")));
    // A missing, unreadable or oversized file gives an empty history.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestHistoryFile)
        return {};
    QStringList lines;
    for (QString line : fromCp1252(file.readAll()).split(QLatin1Char('\n'))) {
        // Lines may end in "\r\n" or "\n"; lines holding only blanks are dropped, and the others
        // are kept untrimmed.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

QStringList SearchHistory::add(const QString &text)
{
    QStringList lines = entries();
    // Empty or already listed text returns the current list without writing.
    if (text.isEmpty() || lines.contains(text))
        return lines;
    // Drops the oldest entries until one place is free, so the new text goes first and the list
    // stays at most kEntriesKept long.
    while (lines.size() >= kEntriesKept)
        lines.removeLast();
    lines.prepend(text);
    QSaveFile file(FileInFolder(m_folder, QStringLiteral("EXTFULLS.TXT")));
    // QSaveFile replaces the file only on commit; if opening fails nothing is written, yet the new
    // list is still returned.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(toCp1252(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")));
        file.commit();
    }
    return lines;
}

bool SearchHistory::completionEnabled() const
{
    // Defaults to on when the file or the key is missing.
    return IniFile(FileInFolder(m_folder, QStringLiteral("SearchAutoHistory.INI"))).readBool(QStringLiteral("AUTO"), QStringLiteral("UEXTARTFIND"), true);
}

void SearchHistory::setCompletionEnabled(bool enabled)
{
    try {
        IniFile ini(FileInFolder(m_folder, QStringLiteral("SearchAutoHistory.INI")));
        ini.writeBool(QStringLiteral("AUTO"), QStringLiteral("UEXTARTFIND"), enabled);
        ini.save();
    } catch (const Error &) {
        // The switch only lasts for this window then.
    }
}

} // namespace prov::ui
