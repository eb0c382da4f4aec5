// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/folders.h"

#include "util/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace prov {

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("ZONTU_HOME");
    if (!home.isEmpty())
        return IncludeTrailingSeparator(QDir::fromNativeSeparators(home));
    if (QCoreApplication::instance())
        return IncludeTrailingSeparator(QCoreApplication::applicationDirPath());
    return IncludeTrailingSeparator(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
}

// Drive letters do not exist on this platform, so only the separator itself counts.
QString IncludeTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

void ForceFolders(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(path))
        throw Error(QStringLiteral("Das Verzeichnis kann nicht erstellt werden"));
}

bool FolderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString ResolveProgramFile(const QString &name)
{
    if (!name.isEmpty() && QFileInfo(name).isFile())
        return name;
    return ProgramFolder() + name;
}

QString FileInFolder(const QString &folder, const QString &name)
{
    const QString exact = folder + name;
    if (QFileInfo::exists(exact) || name.isEmpty())
        return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList matches = dir.entryList({name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString &match : matches) {
        if (match.compare(name, Qt::CaseInsensitive) == 0)
            return folder + match;
    }
    return exact;
}

QString PluginTempFolder()
{
    const QString folder = ProgramFolder() + QStringLiteral("PLUGINS/TMP/");
    if (!FolderExists(folder))
        ForceFolders(folder);
    return folder;
}

QString WindowsTempFolder()
{
    return IncludeTrailingSeparator(QDir::tempPath());
}

bool IsLinkText(const QString &text)
{
    static const char *const prefixes[] = {"http:", "https:", "ftp:",  "telnet:", "gopher:", "prospero:",
                                           "nntp:", "wais:",  "mailto:", "news:", "www.",    "ftp."};
    for (const char *prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return text.contains(QLatin1Char('@'));
}

} // namespace prov
