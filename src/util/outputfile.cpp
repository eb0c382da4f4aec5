// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/outputfile.h"

#include "util/atomicfile.h"
#include "util/error.h"
#include "util/wrongcall.h"

#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <cstdio>
#include <sys/stat.h>

namespace prov {

namespace {

QMutex guardedMutex;
const QString RegularFileKind = QStringLiteral("eine gewöhnliche Datei");
const QString FolderKind = QStringLiteral("ein Ordner");

QStringList &guardedFiles()
{
    static QStringList files;
    return files;
}

// The path a write to \p path would reach: symbolic links followed, folders made canonical (the file
// itself may not exist yet).
QString resolvedPath(const QString &path)
{
    QFileInfo info(path);
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops)
        info = QFileInfo(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// What the existing \p path is (a symbolic link counts as what it points to); empty when there is none.
QString existingKind(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode))
        return RegularFileKind;
    if (S_ISDIR(status.st_mode))
        return FolderKind;
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("eine benannte Pipe (FIFO)");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("ein Socket");
    return QStringLiteral("ein Gerät");
}

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Die Datei %1 wird nicht geschrieben: %2.").arg(path, reason));
}

void refuseDatabaseFiles(const QString &path)
{
    const QString target = resolvedPath(path);
    const QMutexLocker lock(&guardedMutex);
    for (const QString &database : std::as_const(guardedFiles())) {
        if (target == database)
            refuse(path, QStringLiteral("sie ist die geöffnete Datenbank"));
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            if (target == database + QLatin1String(suffix))
                refuse(path, QStringLiteral("sie gehört zur geöffneten Datenbank %1").arg(database));
        }
    }
}

} // namespace

bool IsStandardOutputPath(const QString &path)
{
    return path == QLatin1String("-");
}

void CheckOutputPath(const QString &path)
{
    if (path.isEmpty())
        throw WrongCall(QStringLiteral("Der Dateiname der Ausgabe ist leer."));
    if (IsStandardOutputPath(path))
        return;
    const QString kind = existingKind(path);
    if (!kind.isEmpty() && kind != RegularFileKind)
        refuse(path, QStringLiteral("sie ist %1, keine gewöhnliche Datei").arg(kind));
    refuseDatabaseFiles(path);
}

void CheckOutputFolder(const QString &path)
{
    if (path.isEmpty())
        throw WrongCall(QStringLiteral("Der Name des Ausgabeordners ist leer."));
    refuseDatabaseFiles(path);
    const QString kind = existingKind(path);
    if (!kind.isEmpty() && kind != FolderKind)
        refuse(path, QStringLiteral("sie ist %1, kein Ordner").arg(kind));
}

GuardedDatabaseFile::GuardedDatabaseFile(const QString &databaseFile) : m_file(resolvedPath(databaseFile))
{
    const QMutexLocker lock(&guardedMutex);
    guardedFiles().append(m_file);
}

GuardedDatabaseFile::~GuardedDatabaseFile()
{
    const QMutexLocker lock(&guardedMutex);
    guardedFiles().removeOne(m_file);
}

OutputFile::OutputFile(const QString &path)
{
    CheckOutputPath(path);
    if (!IsStandardOutputPath(path)) {
        m_file = std::make_unique<AtomicFile>(path);
        return;
    }
    // Straight to the C library's stream, behind what the program printed there before.
    if (!m_standardOutput.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        failOnStandardOutput(m_standardOutput.errorString());
}

OutputFile::~OutputFile() = default;

QIODevice &OutputFile::device()
{
    if (m_file)
        return m_file->device();
    return m_standardOutput;
}

void OutputFile::write(const QByteArray &bytes)
{
    if (m_file) {
        m_file->write(bytes);
        return;
    }
    if (m_standardOutput.write(bytes) != bytes.size())
        failOnStandardOutput(m_standardOutput.errorString());
}

void OutputFile::commit()
{
    if (m_file) {
        m_file->commit();
        return;
    }
    // A writer streaming into the device does not look at each write's result.
    if (m_standardOutput.error() != QFileDevice::NoError)
        failOnStandardOutput(m_standardOutput.errorString());
    if (!m_standardOutput.flush() || std::ferror(stdout))
        failOnStandardOutput(m_standardOutput.errorString());
}

void OutputFile::failOnStandardOutput(const QString &reason)
{
    throw Error(QStringLiteral("Die Standardausgabe kann nicht geschrieben werden: %1").arg(reason));
}

} // namespace prov
