// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/einvoicesamples.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace prov::test {

using namespace einvoice;

// Builds fixed e-invoice test data. sampleEInvoice fills one einvoice::Document whose seller
// address, tax identifiers, exemption reason and line tax rates depend on the tax case.
// sampleCancellation copies such a document and turns it into its cancellation, and samplePdf
// paints a text onto one A4 page through QPdfWriter into memory. Every field is set from literals
// or from the tax case, so two calls with the same tax case give equal documents.
Document sampleEInvoice(TaxCase taxCase)
{
    Document document;
    document.number = QStringLiteral("GS-2026-00017");
    document.issueDate = QDate(2026, 12, 3);
    document.periodStart = QDate(2026, 11, 1);
    document.periodEnd = QDate(2026, 11, 30);
    document.buyerReference = QStringLiteral("Kreditor 70012");
    document.notes = {QStringLiteral("Gutschrift")};
    document.taxCase = taxCase;

    Party &seller = document.seller;
    seller.id = QStringLiteral("70012");
    seller.name = QStringLiteral("Handelsvertretung Anna Weber");
    seller.contactName = QStringLiteral("Anna Weber");
    seller.phone = QStringLiteral("+49 711 123456");
    seller.email = QStringLiteral("anna.weber@example.org");
    seller.electronicAddress = seller.email;
    // Reverse charge puts the seller in Austria with only an Austrian VAT ID. The other two cases
    // use a German address and tax number, and only Regular adds a German VAT ID, so the
    // small-business seller has a tax number but no VAT ID.
    if (taxCase == TaxCase::ReverseCharge) {
        seller.street = QStringLiteral("Mariahilfer Straße 12");
        seller.postalCode = QStringLiteral("1070");
        seller.city = QStringLiteral("Wien");
        seller.countryCode = QStringLiteral("AT");
        seller.vatId = QStringLiteral("ATU12345678");
    } else {
        seller.street = QStringLiteral("Königstraße 5");
        seller.postalCode = QStringLiteral("70173");
        seller.city = QStringLiteral("Stuttgart");
        seller.countryCode = QStringLiteral("DE");
        seller.taxNumber = QStringLiteral("99/123/45678");
        if (taxCase == TaxCase::Regular)
            seller.vatId = QStringLiteral("DE123456789");
    }

    Party &buyer = document.buyer;
    buyer.name = QStringLiteral("Muster & Söhne GmbH");
    buyer.street = QStringLiteral("Hauptstraße 1");
    buyer.postalCode = QStringLiteral("80331");
    buyer.city = QStringLiteral("München");
    buyer.countryCode = QStringLiteral("DE");
    buyer.vatId = QStringLiteral("DE987654321");
    buyer.contactName = QStringLiteral("Petra Muster");
    buyer.phone = QStringLiteral("+49 89 555000");
    buyer.email = QStringLiteral("buchhaltung@example.com");
    buyer.electronicAddress = buyer.email;

    // Regular needs no exemption reason; the other two cases carry the text explaining why no VAT
    // is charged.
    switch (taxCase) {
    case TaxCase::Regular:
        break;
    case TaxCase::SmallBusiness:
        document.exemptionReason = QStringLiteral("Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG");
        break;
    case TaxCase::ReverseCharge:
        document.exemptionReason = QStringLiteral("Steuerschuldnerschaft des Leistungsempfängers");
        break;
    }

    // Each line gives a name, a description, a date and an integer amount. The second amount is
    // negative and the third description is empty, and the three amounts sum to 12345 - 2050 +
    // 98765 = 109060.
    document.lines = {
        {QStringLiteral("Provision Auftrag 100234"), QStringLiteral("Rechnung 100234 vom 04.11.2026, Bäckerei Schulz"), QDate(2026, 11, 4), 12345},
        {QStringLiteral("Provision Auftrag 100240"), QStringLiteral("Gutschrift 100240 vom 12.11.2026, Bäckerei Schulz"), QDate(2026, 11, 12), -2050},
        {QStringLiteral("Provision Auftrag 100251"), QString(), QDate(2026, 11, 28), 98765},
    };
    // The tax rate is set after the list so that all three lines share it: 19 for Regular, 0 for
    // small business and reverse charge.
    for (Line &line : document.lines)
        line.taxRate = taxCase == TaxCase::Regular ? 19 : 0;

    document.payment.iban = QStringLiteral("DE02120300000000202051");
    document.payment.bic = QStringLiteral("BYLADEM1001");
    // The account holder is the seller's contact person, not the business name.
    document.payment.accountName = seller.contactName;
    document.payment.terms = QStringLiteral("Zahlung per Überweisung innerhalb von 14 Tagen");
    document.payment.dueDate = QDate(2026, 12, 17);
    return document;
}

Document sampleCancellation(const Document &original)
{
    // Copying the whole original keeps the seller, buyer, lines and payment identical, so only the
    // fields below differ; the issue date moves five days later, from 3 to 8 December 2026 for
    // sampleEInvoice's document.
    Document cancellation = original;
    cancellation.kind = DocumentKind::Cancellation;
    cancellation.number = QStringLiteral("GS-2026-00018");
    cancellation.issueDate = original.issueDate.addDays(5);
    cancellation.notes = {QStringLiteral("Storno-Gutschrift zu %1").arg(original.number)};
    // originalNumber and originalIssueDate tie the cancellation to the document it cancels.
    cancellation.originalNumber = original.number;
    cancellation.originalIssueDate = original.issueDate;
    return cancellation;
}

QByteArray samplePdf(const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setTitle(text);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12)));
        QPainter painter(&writer);
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }
    return bytes;
}

} // namespace prov::test
