// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "einvoice/gutschrifteinvoice.h"

#include "einvoice/ciiwriter.h"
#include "einvoice/facturxpdf.h"
#include "settlement/gutschrift.h"
#include "settlement/gutschriftarchive.h"
#include "settlement/gutschriftissuer.h"
#include "util/clock.h"
#include "util/error.h"

#include <QFile>

#include <cmath>

namespace prov::einvoice {

namespace {

// Only the fields known here are filled; the seller's id is set by EInvoiceOf. An empty country
// code falls back to DE, and the contact e-mail also serves as the electronic address.
Party PartyOf(const GutschriftParty &party)
{
    Party result;
    result.name = party.Name;
    result.street = party.Street;
    result.postalCode = party.PostalCode;
    result.city = party.Town;
    result.countryCode = party.CountryCode.isEmpty() ? QStringLiteral("DE") : party.CountryCode;
    result.vatId = party.VatId;
    result.taxNumber = party.TaxNumber;
    result.contactName = party.ContactName;
    result.phone = party.ContactPhone;
    result.email = party.ContactEmail;
    result.electronicAddress = party.ContactEmail;
    return result;
}

TaxCase TaxCaseOf(TaxStatus status)
{
    // Only SmallBusiness and ReverseCharge are mapped explicitly; Regular and any other value give
    // TaxCase::Regular.
    switch (status) {
    case TaxStatus::SmallBusiness:
        return TaxCase::SmallBusiness;
    case TaxStatus::ReverseCharge:
        return TaxCase::ReverseCharge;
    case TaxStatus::Regular:
        break;
    }
    return TaxCase::Regular;
}

// A commission without a rate under regular taxation is exempt; the data name no legal basis for it.
QString ExemptionReasonOf(const Gutschrift &gutschrift)
{
    // The Gutschrift's own tax note wins; a fixed text fills in when it is empty.
    const QString note = gutschrift.taxNote();
    return note.isEmpty() ? QStringLiteral("Provision ohne Umsatzsteuer") : note;
}

Line LineOf(const GutschriftLine &commission, double sign)
{
    Line line;
    // The description is the customer alone, or "customer: info" when there is further
    // information.
    line.name = QStringLiteral("Provision Auftrag %1").arg(commission.OrderNumber);
    line.description = commission.Info.isEmpty() ? commission.Customer
                                                 : QStringLiteral("%1: %2").arg(commission.Customer, commission.Info);
    line.date = commission.OrderDate;
    // The amount in currency units is scaled to cents and rounded rather than truncated, because
    // binary doubles miss many decimals: 0.29 * 100 is 28.999999999999996, which llround turns
    // into 29.
    line.net = std::llround(sign * commission.Commission * 100);
    line.taxRate = commission.TaxRate;
    return line;
}

PdfMetadata MetadataOf(const Gutschrift &gutschrift)
{
    PdfMetadata metadata;
    metadata.title = gutschrift.title() + QLatin1Char(' ') + gutschrift.Number;
    metadata.author = gutschrift.Recipient.Name;
    // The PDF's dates are those of writing the file, not the Gutschrift's issue date.
    metadata.created = Clock::now();
    return metadata;
}

QByteArray ReadArchivedPdf(const QString &path)
{
    QFile file(path);
    // An unreadable PDF raises Error naming the path and the reason.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Das PDF %1 lässt sich für die E-Rechnung nicht lesen: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

Document EInvoiceOf(const Gutschrift &gutschrift)
{
    Document document;
    const bool storno = gutschrift.isStorno();
    document.kind = storno ? DocumentKind::Cancellation : DocumentKind::SelfBilledInvoice;
    document.number = gutschrift.Number;
    document.issueDate = gutschrift.IssueDate;
    document.periodStart = gutschrift.PeriodStart;
    document.periodEnd = gutschrift.PeriodEnd;
    // An empty currency code leaves the Document default of EUR.
    if (!gutschrift.CurrencyCode.isEmpty())
        document.currency = gutschrift.CurrencyCode;
    document.originalNumber = gutschrift.OriginalNumber;
    document.originalIssueDate = gutschrift.OriginalIssueDate;
    // The first note names the document, and for a Storno also the number it cancels; the second
    // combines service and period.
    document.notes = {storno ? QStringLiteral("%1 zu %2").arg(gutschrift.title(), gutschrift.OriginalNumber) : gutschrift.title(),
                      QStringLiteral("%1, %2").arg(gutschrift.ServiceText, gutschrift.PeriodText)};

    document.seller = PartyOf(gutschrift.Supplier);
    // The creditor account when set, otherwise the supplier's address id as a number, so the
    // seller id is never empty.
    document.seller.id = gutschrift.CreditorAccount.isEmpty() ? QString::number(gutschrift.SupplierAdressID) : gutschrift.CreditorAccount;
    document.buyer = PartyOf(gutschrift.Recipient);
    // The company issues a Gutschrift and answers for it where the representative's own contact is unknown.
    if (document.seller.contactName.isEmpty())
        document.seller.contactName = document.buyer.contactName;
    if (document.seller.phone.isEmpty())
        document.seller.phone = document.buyer.phone;
    if (document.seller.email.isEmpty())
        document.seller.email = document.buyer.email;
    if (document.seller.electronicAddress.isEmpty())
        document.seller.electronicAddress = document.buyer.electronicAddress;
    // The buyer reference is derived from the seller id, so it is filled whenever the id is.
    document.buyerReference = QStringLiteral("Kreditor %1").arg(document.seller.id);

    document.taxCase = TaxCaseOf(gutschrift.TaxCase);
    document.exemptionReason = ExemptionReasonOf(gutschrift);
    // A Storno carries every amount of its original negated.
    const double sign = storno ? -1 : 1;
    for (const GutschriftLine &commission : gutschrift.Lines)
        document.lines.append(LineOf(commission, sign));

    // The IBAN may be empty; the payment terms are filled either way.
    document.payment.iban = gutschrift.Supplier.Iban;
    document.payment.bic = gutschrift.Supplier.Bic;
    document.payment.accountName = gutschrift.Supplier.Name;
    document.payment.terms = storno ? QStringLiteral("Verrechnung mit künftigen Provisionen")
                                    : QStringLiteral("Auszahlung der Provisionen durch Überweisung");
    return document;
}

QString XRechnungSuffix()
{
    return QStringLiteral(".xml");
}

QString ZugferdSuffix()
{
    return QStringLiteral("-zugferd.pdf");
}

QByteArray GutschriftXRechnung(const Gutschrift &gutschrift)
{
    const Document document = EInvoiceOf(gutschrift);
    // Checked here to give the user a German message that also says where the missing data is
    // kept; WriteCii would raise on the same gaps.
    const QStringList missing = MissingItems(document, Profile::XRechnung);
    if (!missing.isEmpty())
        throw Error(QStringLiteral("Für die XRechnung %1 fehlt: %2. Die Daten der Firma (mit Ansprechpartner, Telefon und E-Mail) "
                                   "stehen in den Einstellungen der Suite, die des Vertreters in seiner Adresse und seinen Steuerdaten.")
                        .arg(gutschrift.Number, missing.join(QStringLiteral(", "))));
    return WriteCii(document, Profile::XRechnung);
}

QByteArray GutschriftZugferdPdf(const Gutschrift &gutschrift, const QByteArray &pdf)
{
    // No check of MissingItems precedes this; WriteCii raises its own Error for a document that
    // lacks items.
    return MakeFacturXPdf(pdf, WriteCii(EInvoiceOf(gutschrift), Profile::FacturX), MetadataOf(gutschrift));
}

void AddEInvoiceFiles(GutschriftIssuer &issuer, EInvoiceFiles files)
{
    // The lambda captures the file choice by value and runs once for each Gutschrift the issuer
    // archives.
    issuer.addFileWriter([files](const Gutschrift &gutschrift, GutschriftArchiveWriter &archive) {
        // The plain PDF is the archive's first file; the ZUGFeRD PDF is that very page with the XML.
        const QString pdfPath = archive.paths().value(0);
        // The XRechnung is written first; a failure on the PDF that follows comes after the XML is
        // already written.
        archive.write(XRechnungSuffix(), GutschriftXRechnung(gutschrift));
        if (files == EInvoiceFiles::XmlAndPdf)
            archive.write(ZugferdSuffix(), GutschriftZugferdPdf(gutschrift, ReadArchivedPdf(pdfPath)));
    });
}

} // namespace prov::einvoice
