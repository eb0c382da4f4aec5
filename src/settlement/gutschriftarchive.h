// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gutschriftstore.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace prov {

class Connection;

/// The folder the Gutschriften of a database are archived in: "Gutschriften" in the data directory;
/// for a database server, which has no data directory, "Gutschriften" in the program folder.
QString GutschriftArchiveFolder(const Connection &connection);

/// Writes the files of one Gutschrift number into the archive folder, never over an existing file,
/// and remembers each with its SHA-256. Files written by an issue that is then not committed are
/// removed again (discard()); a stale file of a number that was never committed is moved aside
/// under a name of its own, never overwritten.
class GutschriftArchiveWriter
{
public:
    GutschriftArchiveWriter(QString folder, QString number);
    ~GutschriftArchiveWriter();
    GutschriftArchiveWriter(const GutschriftArchiveWriter &) = delete;
    GutschriftArchiveWriter &operator=(const GutschriftArchiveWriter &) = delete;

    const QString &number() const { return m_number; }
    /// Writes \p bytes as "<number><suffix>" (suffix ".pdf", ".xml"); raises prov::Error when it
    /// cannot. Returns the path.
    QString write(const QString &suffix, const QByteArray &bytes);
    /// The files written so far with their hashes.
    const QList<GutschriftFile> &files() const { return m_files; }
    QStringList paths() const;
    /// The files stay: the issue is committed.
    void keep() { m_kept = true; }

private:
    void discard();

    QString m_folder;
    QString m_number;
    QList<GutschriftFile> m_files;
    bool m_kept = false;
};

} // namespace prov
