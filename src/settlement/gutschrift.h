// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/taxdata.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace prov {

/// One side of a Gutschrift: the representative (supplier of the service) or the company
/// (recipient, who issues the document).
struct GutschriftParty
{
    QString Name;         ///< company or full name as it is addressed
    QString Street;
    QString PostalCode;
    QString Town;
    QString CountryCode;  ///< ISO 3166 two letters ("DE", "AT")
    QString Country;      ///< the country's name as printed under the town; empty for Germany
    QString TaxNumber;    ///< Steuernummer; may be empty when VatId is given
    QString VatId;        ///< USt-IdNr.
    QString ContactName;  ///< the company's contact; empty for the representative
    QString ContactPhone;
    QString ContactEmail;
    QString BankName;     ///< the company's bank details; empty for the representative
    QString Iban;
    QString Bic;

    bool operator==(const GutschriftParty &other) const = default;
};

/// One commission of the Gutschrift: a listed order of the settlement, as the statement shows it.
struct GutschriftLine
{
    int OrderId = 0;         ///< Auftraege.ID: the identity the Gutschrift holds the commission by
    int OrderNumber = 0;     ///< ID_ORDER, the number shown
    QDate OrderDate;
    QString Customer;        ///< the order's address name
    int OrderStatus = 0;     ///< ORGSTATUS; a cancelled invoice's commission counts negative
    double Commission = 0;   ///< net in the main currency, signed as it counts (cancelled: negative)
    double TaxRate = 0;      ///< percent of VAT on this commission (0 for § 19 and reverse charge)
    QString Info;            ///< the first explanation line of the commission

    bool operator==(const GutschriftLine &other) const = default;
};

/// Net, rate and tax of the lines of one VAT rate.
struct GutschriftTaxSum
{
    double TaxRate = 0;
    double Net = 0;
    double Tax = 0;

    bool operator==(const GutschriftTaxSum &other) const = default;
};

/// A self-billed invoice (Gutschrift) for a representative's commissions, or the document that
/// cancels one (Storno-Gutschrift): built once from the settlement and the tax data, stored with its
/// number, and the only source every file of the number is drawn from (the PDF, the e-invoice).
///
/// Amounts are in the main currency (CurrencyCode), rounded to cents; a Storno carries the
/// original's lines and sums with the opposite sign.
struct Gutschrift
{
    enum class Kind { Gutschrift = 0, Storno = 1 };

    Kind DocumentKind = Kind::Gutschrift;
    QString Number;          ///< "GS-2026-00017"
    QString OriginalNumber;  ///< a Storno's cancelled Gutschrift; empty otherwise
    QDate IssueDate;         ///< the date of issue
    QDate OriginalIssueDate; ///< a Storno's original's date of issue

    QString ServiceText;     ///< "Handelsvertretung: Provision"
    QString PeriodText;      ///< the settlement period as chosen ("1. Quartal 2026"), the time of service
    QDate PeriodStart;       ///< first day of the period
    QDate PeriodEnd;         ///< last day of the period

    int SupplierAdressID = 0;  ///< the representative's address
    QString CreditorAccount;   ///< the representative's creditor account for the accounting export
    GutschriftParty Supplier;  ///< the representative, who renders the service
    GutschriftParty Recipient; ///< the company, who issues the Gutschrift and pays
    TaxStatus TaxCase = TaxStatus::Regular;
    QString CurrencyCode;      ///< "EUR"
    QString CurrencyText;      ///< as amounts are shown (" EUR")

    QList<GutschriftLine> Lines;
    QList<GutschriftTaxSum> TaxSums; ///< by rate, ascending
    double NetTotal = 0;
    double TaxTotal = 0;
    double GrossTotal = 0;

    bool isStorno() const { return DocumentKind == Kind::Storno; }
    /// "Gutschrift" or "Storno-Gutschrift".
    QString title() const;
    /// The note on the tax case: § 19, reverse charge (with both VAT IDs); empty for the regular case.
    QString taxNote() const;

    /// Sums the lines into TaxSums and the totals (tax per rate, rounded half away from zero).
    void computeTotals();
    /// The Storno of this Gutschrift: every amount with the opposite sign, the number and date left
    /// for the issuer to fill.
    Gutschrift storno() const;

    /// The stored form (JSON), read back by fromStored; raises prov::Error for a damaged one.
    QByteArray toStored() const;
    static Gutschrift fromStored(const QByteArray &stored);

    bool operator==(const Gutschrift &other) const = default;
};

/// The tax note of a small business representative.
QString SmallBusinessNote();
/// The heading of the reverse-charge note.
QString ReverseChargeNote();

} // namespace prov
