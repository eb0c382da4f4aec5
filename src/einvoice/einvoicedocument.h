// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace prov::einvoice {

/// Amounts in cents: sums and tax of an e-invoice must add up to the cent.
using Cents = qint64;

/// Which rule set a document is written for; they differ only in the guideline (BT-24).
enum class Profile {
    XRechnung, ///< XRechnung 3.0, the German standard for the XML alone
    FacturX,   ///< ZUGFeRD/Factur-X profile EN 16931, the XML inside the PDF
};

enum class DocumentKind {
    SelfBilledInvoice, ///< the Gutschrift
    Cancellation,      ///< the Storno-Gutschrift: same lines and signs as the original, refers to it
};

enum class TaxCase {
    Regular,       ///< category S with the line's rate; a line without a rate is exempt (E)
    SmallBusiness, ///< category E: the seller is a small business under § 19 UStG
    ReverseCharge, ///< category AE: the buyer owes the tax, both VAT IDs named
};

struct Party
{
    QString id;          ///< BT-29 (seller only): how the buyer knows the seller, e.g. the creditor account
    QString name;
    QString street;
    QString postalCode;
    QString city;
    QString countryCode; ///< ISO 3166-1 alpha-2
    QString vatId;       ///< USt-IdNr.
    QString taxNumber;   ///< Steuernummer (seller only)
    QString contactName;
    QString phone;
    QString email;
    QString electronicAddress; ///< an e-mail address, the address the document is delivered to
};

struct Line
{
    QString name;        ///< BT-153
    QString description; ///< BT-154, may be empty
    QDate date;          ///< the line's time of service, may be null
    Cents net = 0;       ///< may be negative (a credit note's commission)
    double taxRate = 0;  ///< percent; counts only in TaxCase::Regular
};

struct PaymentMeans
{
    QString iban;        ///< the seller's account: empty when the payee's account is not known
    QString bic;
    QString accountName;
    QString terms;       ///< BT-20, free text
    QDate dueDate;       ///< may be null
};

/// Everything a self-billed invoice or its cancellation says, as plain data.
struct Document
{
    DocumentKind kind = DocumentKind::SelfBilledInvoice;
    QString number;
    QDate issueDate;
    QDate periodStart;
    QDate periodEnd;
    QString currency = QStringLiteral("EUR");
    QString buyerReference; ///< BT-10
    QStringList notes;      ///< BT-22
    Party seller;           ///< the representative
    Party buyer;            ///< the company
    TaxCase taxCase = TaxCase::Regular;
    QString exemptionReason; ///< BT-120 of every exempt or reverse-charge breakdown
    QList<Line> lines;
    PaymentMeans payment;
    QString originalNumber; ///< BT-25 of a cancellation
    QDate originalIssueDate;
};

} // namespace prov::einvoice
