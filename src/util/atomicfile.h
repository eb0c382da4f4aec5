// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace prov {

/// A file that is replaced whole or not at all: the contents go to a temporary file beside it, and
/// only when every write, the final flush and the sync to disk succeeded does it take the old
/// file's place. Every failure raises an Error that names the file and the reason; the old file
/// stays as it was. Destroyed without commit(), the temporary file is removed.
class AtomicFile
{
public:
    /// Opens the temporary file for \p path; raises when it cannot be created.
    explicit AtomicFile(const QString &path);

    /// For writers that stream into a device (a PDF writer); their failures surface in commit().
    QIODevice &device() { return m_file; }
    void write(const QByteArray &bytes);
    void commit();

private:
    [[noreturn]] void fail(const QString &reason);

    QString m_path;
    QSaveFile m_file;
};

/// Replaces \p path by \p bytes as AtomicFile does.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace prov
