// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/folders.h"

#include "util/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace prov {

namespace {

// Copies what the user's folder lacks; a file the user already has (and may have changed) stays.
void fillMissingFiles(const QString &defaults, const QString &target)
{
    QDirIterator it(defaults, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // relativeFilePath keeps subfolders, so defaults/a/b.ini lands at target + "a/b.ini";
        // target must therefore end with a separator.
        const QString copy = target + QDir(defaults).relativeFilePath(source);
        if (QFileInfo::exists(copy))
            continue;
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(source, copy);
    }
}

} // namespace

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("ZONTU_HOME");
    if (!home.isEmpty())
        return IncludeTrailingSeparator(QDir::fromNativeSeparators(home));
    if (QCoreApplication::instance())
        return ProgramFolderOf(QCoreApplication::applicationDirPath());
    // Without a QCoreApplication the executable comes from /proc/self/exe; section(..., 0, -2)
    // drops its file name and leaves its folder.
    return ProgramFolderOf(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
}

QString ProgramFolderOf(const QString &executableFolder)
{
    const QString folder = IncludeTrailingSeparator(executableFolder);
    // A defaults folder beside the executable marks an installed program; without one the
    // executable's own folder is the program folder.
    const QString defaults = folder + QStringLiteral("../share/provisions/defaults/");
    if (!FolderExists(defaults))
        return folder;
    const QString user = IncludeTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                         + QStringLiteral("zontu/");
    // Filled once per process: ProgramFolder() is asked for every INI file that is read.
    static QMutex mutex;
    // User folders already filled in this process; the mutex keeps two threads from checking and
    // copying at the same time.
    static QSet<QString> filled;
    const QMutexLocker lock(&mutex);
    if (!filled.contains(user)) {
        QDir().mkpath(user);
        // cleanPath resolves ".." and drops the trailing separator, so one is added back for the
        // relative paths in fillMissingFiles.
        fillMissingFiles(QDir::cleanPath(defaults) + QLatin1Char('/'), user);
        filled.insert(user);
    }
    return user;
}

// Drive letters do not exist on this platform, so only the separator itself counts.
QString IncludeTrailingSeparator(const QString &path)
{
    // An empty path stays empty instead of becoming "/", the root folder.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

void ForceFolders(const QString &path)
{
    const QString failure = QStringLiteral("Das Verzeichnis kann nicht erstellt werden");
    if (path.isEmpty())
        throw Error(failure);
    // One level after the other, so that the reason of the level that fails can be told.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString level;
    // Builds /a, /a/b, /a/b/c from the absolute path and tries mkdir at each level.
    for (const QString &part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(level).constData(), 0777) == 0)
            continue;
        const int error = errno;
        // EEXIST is accepted only when the existing entry is a folder; a file of that name is
        // reported as "... ist kein Ordner".
        if (error == EEXIST && QFileInfo(level).isDir())
            continue;
        const QString reason = error == EEXIST ? QStringLiteral("%1 ist kein Ordner").arg(level)
                                               : QString::fromLocal8Bit(std::strerror(error));
        throw Error(QStringLiteral("%1: %2 (%3)").arg(failure, absolute, reason));
    }
}

bool FolderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString ResolveProgramFile(const QString &name)
{
    // An existing file, absolute or relative to the current directory, is used as given; any other
    // name is taken inside the program folder.
    if (!name.isEmpty() && QFileInfo(name).isFile())
        return name;
    return ProgramFolder() + name;
}

QString FileInFolder(const QString &folder, const QString &name)
{
    const QString exact = folder + name;
    // The exact spelling is tried first, which avoids a directory listing in the usual case.
    if (QFileInfo::exists(exact) || name.isEmpty())
        return exact;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The name acts as a filter pattern here, so wildcard characters could match other files; the
    // loop below therefore checks each match for equality ignoring case.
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
    // Created with its parents on first use; ForceFolders raises prov::Error if that fails.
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
    // Any text containing "@" counts as well, such as an e-mail address without "mailto:".
    return text.contains(QLatin1Char('@'));
}

} // namespace prov
