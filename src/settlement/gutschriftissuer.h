// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gutschrift.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace prov {

class Connection;
class GutschriftArchiveWriter;
class SettlementEngine;

/// The commissions paid out to \p adressId in the period (year item and period item as the
/// settlement screen offers them), read by a settlement run of \p engine as the statement lists
/// them. The engine's choices are restored afterwards; its list then holds that run, so the caller
/// runs again for its own list. Raises prov::Error for "Ignorieren" as year, an address that is not
/// entitled, or a run in progress.
QList<GutschriftLine> PaidOutCommissions(SettlementEngine &engine, int adressId, const QString &yearText, int periodIndex);

/// The Gutschrift of \p lines before it has a number: the representative from the address table and
/// the tax data, the company from the settings record (GlobalSettings()), the tax case and rates,
/// the service and its period. Raises prov::Error when the representative's tax data are missing or
/// not enough for a Gutschrift.
Gutschrift BuildGutschrift(Connection &connection, int adressId, const QString &yearText, int periodIndex,
                           QList<GutschriftLine> lines);

/// An issued document and its archived files (full paths, the PDF first).
struct IssuedGutschrift
{
    Gutschrift document;
    QStringList files;
};

/// Issues Gutschriften and their Storno documents: each in one transaction that takes the next number
/// of the year, writes the files of the number into the archive, stores the document with the files'
/// SHA-256 and the hold on its commissions, and commits (or rolls back, giving the number back and
/// removing the files).
class GutschriftIssuer
{
public:
    /// Writes a further file of the number into the archive (writer.write(".xml", ...)), drawn from
    /// the same document as the PDF; runs inside the issuing transaction after the PDF is written.
    using FileWriter = std::function<void(const Gutschrift &document, GutschriftArchiveWriter &writer)>;

    /// Archives into GutschriftArchiveFolder(connection).
    explicit GutschriftIssuer(Connection &connection);
    void setArchiveFolder(const QString &folder) { m_archiveFolder = folder; }
    const QString &archiveFolder() const { return m_archiveFolder; }
    void addFileWriter(FileWriter writer) { m_fileWriters.append(std::move(writer)); }

    /// Issues \p draft (from BuildGutschrift) dated today, without the commissions a Gutschrift that is
    /// not cancelled holds already. Raises prov::Error when none is left or anything fails.
    IssuedGutschrift issue(Gutschrift draft);
    /// Issues the Storno of Gutschrift \p number, which frees its commissions for a new Gutschrift.
    /// Raises prov::Error for an unknown number, a Storno, or a Gutschrift cancelled already.
    IssuedGutschrift cancel(const QString &number);

private:
    /// Writes the files of \p document's number and stores it with them, inside the open transaction;
    /// the caller keeps the files once it committed.
    void archiveAndStore(const Gutschrift &document, GutschriftArchiveWriter &archive);

    Connection &m_connection;
    QString m_archiveFolder;
    QList<FileWriter> m_fileWriters;
};

} // namespace prov
