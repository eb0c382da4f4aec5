// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gutschrift.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace prov {

class Connection;

/// A Gutschrift as the list of issued documents shows it.
struct GutschriftEntry
{
    QString Number;
    Gutschrift::Kind DocumentKind = Gutschrift::Kind::Gutschrift;
    QString OriginalNumber; ///< a Storno's original
    QString CancelledBy;    ///< the Storno of a cancelled Gutschrift; empty while it holds its commissions
    int AdressID = 0;
    QDate IssueDate;
    QString PeriodText;
    double NetTotal = 0;
    double GrossTotal = 0;
};

/// A stored file of a Gutschrift number, by its name in the archive folder.
struct GutschriftFile
{
    QString FileName;
    QString Sha256; ///< hex, lower case
};

/// The module's tables of the issued Gutschriften (none of them is ever changed or deleted):
/// PROVGUTSCHRIFT (one row per document with its data), PROVGSNUMMER (the last number per year),
/// PROVGSBELEGT (the commissions a Gutschrift that is not cancelled holds, one row per order, unique)
/// and PROVGSDATEI (the archived files of a number with their SHA-256).
///
/// The writing functions run inside the caller's transaction (the issuer's); they raise prov::Error.
class GutschriftStore
{
public:
    explicit GutschriftStore(Connection &connection) : m_connection(connection) {}

    /// Creates the missing tables; raises prov::Error.
    void createTables();
    /// Whether the tables exist (a reading connection never creates them).
    bool tablesExist();

    /// Takes the next number of \p year ("GS-2026-00017"). The counter row stays locked until the
    /// transaction ends, so numbers are gapless and unique across workstations: a transaction that
    /// rolls back gives its number back.
    QString takeNextNumber(int year);
    /// "GS-<year>-<serial, five digits>".
    static QString numberText(int year, int serial);

    /// The orders of \p adressId's commissions that a Gutschrift holds that is not cancelled.
    QSet<int> heldOrderIds(int adressId);
    /// Stores an issued document: a Gutschrift with its hold on its commissions, a Storno with the
    /// release of its original's. The unique indexes raise the engine's error when a commission is
    /// held already or the original is cancelled already (the issuer checks both first).
    void insert(const Gutschrift &document);
    /// Records an archived file of \p number.
    void addFile(const QString &number, const GutschriftFile &file);

    std::optional<Gutschrift> read(const QString &number);
    QList<GutschriftFile> files(const QString &number);
    /// Issued documents, newest first; of \p adressId alone when it is above 0.
    QList<GutschriftEntry> list(int adressId = 0);

private:
    Connection &m_connection;
};

} // namespace prov
