// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace prov {

class Connection;

/// How a representative's commission is taxed, stored as its ordinal.
enum class TaxStatus {
    Regular = 0,       ///< "Regelbesteuerung": the commission carries VAT at the representative's tax index
    SmallBusiness = 1, ///< "Kleinunternehmer (§ 19 UStG)": no VAT is shown
    ReverseCharge = 2, ///< "EU, Reverse Charge": a representative in another EU country; the company owes the tax
};

/// The texts of the tax statuses in ordinal order, as the address screen offers them.
const QStringList &TaxStatusTexts();
/// The command line's names: "regular", "small-business", "reverse-charge".
QString TaxStatusName(TaxStatus status);
/// Raises prov::Error for a name that is none of TaxStatusName's (any letter case).
TaxStatus TaxStatusFromName(const QString &name);

/// The tax data of one entitled address, the representative as the supplier of a self-billed
/// invoice (Gutschrift).
///
/// The Gutschrift takes its tax number, VAT ID and tax case from here; the e-invoice writes the same
/// values into its seller party; the accounting export books the representative under
/// CreditorAccount. Values are kept as the user typed them (trimmed; a VAT ID without blanks and in
/// upper case); validationError() tells what a Gutschrift cannot be issued without.
struct RepresentativeTaxData
{
    int AdressID = 0;
    QString Steuernummer;      ///< the tax office's number, e.g. "21/815/08150"
    QString UStIdNr;           ///< VAT identification number with country prefix, e.g. "DE123456789"
    TaxStatus Status = TaxStatus::Regular;
    QDate AgreementDate;       ///< the date the representative agreed to be credited by Gutschrift; null: none
    QString CreditorAccount;   ///< the accountant's creditor account number of the representative (digits)

    /// The country of the VAT ID ("AT" for "ATU12345678"); empty without a VAT ID.
    QString vatCountry() const;
    /// Trims the texts, removes blanks from the VAT ID and turns it to upper case.
    void normalize();
    /// Why these data cannot be stored: an empty text when they can. A value that is given must be
    /// well-formed; reverse charge needs a VAT ID of another country than Germany.
    QString validationError() const;
    /// Why no Gutschrift can be issued with these data: validationError(), or neither tax number
    /// nor VAT ID, or no agreement date; empty when one can.
    QString gutschriftError() const;

    bool operator==(const RepresentativeTaxData &other) const = default;
};

/// The module's table of the representatives' tax data, one row per address:
/// ID, ADRESS_ID (unique), STEUERNR, USTIDNR, STEUERSTATUS (TaxStatus), VEREINBARUNG (date of the
/// Gutschrift agreement), KREDITOR.
inline constexpr const char *TaxDataTableName = "PROVSTEUER";
const FieldList &TaxDataFields();
const IndexList &TaxDataIndexes();

/// Reads and writes the representatives' tax data. Each write runs in its own transaction (or
/// joins the caller's) and raises prov::Error with the reason; reads raise only for a damaged
/// database. A connection that may only read never creates the table.
///
/// Built on by the Gutschrift, the e-invoice and the accounting export: they read with
/// TaxDataStore(connection).read(adressId).
class TaxDataStore
{
public:
    explicit TaxDataStore(Connection &connection) : m_connection(connection) {}

    /// The address's data; nothing when none were stored (or the table does not exist yet).
    std::optional<RepresentativeTaxData> read(int adressId);
    /// Every stored row, by address.
    QList<RepresentativeTaxData> readAll();
    /// Normalizes and stores \p data under its AdressID, replacing what was stored; raises
    /// prov::Error for data that fail validationError() or an address ID not above 0.
    void write(RepresentativeTaxData data);
    /// Deletes the address's row; no row is no error.
    void remove(int adressId);

private:
    Connection &m_connection;
};

} // namespace prov
