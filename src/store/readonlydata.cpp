// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/readonlydata.h"

#include "store/connection.h"
#include "util/error.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace prov {

QString localDataDirectory(const QString &connectPath)
{
    // Drops surrounding spaces, turns native separators into '/', and removes '.' parts, doubled
    // and trailing separators, e.g. " /srv/data/./prov/ " becomes "/srv/data/prov".
    return QDir::cleanPath(QDir::fromNativeSeparators(connectPath.trimmed()));
}

QString localDatabaseFile(const QString &directory)
{
    return QDir(directory).filePath(QStringLiteral("zontu.db"));
}

QString pathWriteRefusal(const QString &path)
{
    // access() checks write permission for the real user; a path that does not exist yet (ENOENT)
    // is not refused, so a new directory or database file can still be created.
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0 || errno == ENOENT)
        return QString();
    // errno still holds access()'s cause here, e.g. EROFS or EACCES, turned into the system's own
    // text.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString localWriteRefusal(const QString &connectPath)
{
    const QString directory = localDataDirectory(connectPath);
    const QString file = localDatabaseFile(directory);
    // The directory is checked before its file, so a read-only folder gives the reason; the
    // message names the database file either way.
    for (const QString &path : {directory, file}) {
        const QString reason = pathWriteRefusal(path);
        if (!reason.isEmpty())
            return QStringLiteral("Die Datenbank %1 ist schreibgeschützt (%2); Änderungen sind nicht möglich.").arg(file, reason);
    }
    return QString();
}

QString readOnlyMessage(const Connection &connection)
{
    if (connection.access() != Access::ReadOnly)
        return QString();
    // A server has no local files to check, so only the display path is named.
    if (connection.serverType() == ServerType::Remote)
        return QStringLiteral("Die Verbindung zu %1 ist nur zum Lesen geöffnet; Änderungen sind nicht möglich.").arg(connection.displayPath());
    const QString refusal = localWriteRefusal(connection.connectPath());
    if (!refusal.isEmpty())
        return refusal;
    // The files could be written, but the connection itself was opened for reading.
    return QStringLiteral("Die Datenbank %1 ist nur zum Lesen geöffnet; Änderungen sind nicht möglich.")
        .arg(localDatabaseFile(localDataDirectory(connection.connectPath())));
}

void refuseWhenReadOnly(const Connection &connection)
{
    if (connection.access() == Access::ReadOnly)
        throw Error(readOnlyMessage(connection));
}

} // namespace prov
