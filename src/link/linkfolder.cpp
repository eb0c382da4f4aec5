// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/linkfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace prov {

// lstat does not follow a symbolic link, so a link never counts as a directory. The folder must
// belong to the effective user and grant no permissions to group or others.
bool IsPrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Falls back to Qt's runtime location when XDG_RUNTIME_DIR is unset, and returns empty unless the
// folder is private.
QString PrivateLinkFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    folder = QDir::cleanPath(folder);
    return IsPrivateFolder(folder) ? folder : QString();
}

QString LinkSocketPath(const QString &windowClass, const QString &databaseIdentity)
{
    if (databaseIdentity.isEmpty())
        return {};
    const QString folder = PrivateLinkFolder();
    if (folder.isEmpty())
        return {};
    // The first 32 hex digits of the identity's SHA-256 keep the socket name's length fixed,
    // however long the identity is.
    const QByteArray digest = QCryptographicHash::hash(databaseIdentity.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return folder + QLatin1Char('/') + windowClass + QLatin1Char('-') + QString::fromLatin1(digest);
}

} // namespace prov
