// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/atomicfile.h"

#include "util/error.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace prov {

AtomicFile::AtomicFile(const QString &path) : m_path(QFileInfo(path).absoluteFilePath()), m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        fail(m_file.errorString());
}

void AtomicFile::write(const QByteArray &bytes)
{
    // A short write is followed by another one, which reports the reason (a full disk).
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            fail(m_file.errorString());
        done += written;
    }
}

void AtomicFile::commit()
{
    // QSaveFile::commit() ignores a failure of its last flush and of the sync and would put a cut-off
    // file in place, so both are checked here first.
    // After a short write the reason is unknown; the next attempt meets the full disk and tells it.
    if (!m_file.flush() && !m_file.flush())
        fail(m_file.errorString());
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!m_file.commit())
        fail(m_file.errorString());
}

void AtomicFile::fail(const QString &reason)
{
    m_file.cancelWriting();
    throw Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(m_path, reason));
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace prov
