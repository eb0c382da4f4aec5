// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "einvoice/ciiwriter.h"

#include "einvoice/einvoicetotals.h"
#include "util/error.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace prov::einvoice {

namespace {

// The general process of an invoice between businesses, as the German rules expect it in BT-23.
const QString BusinessProcess = QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0");

// This gives the yyyyMMdd form that format code 102 stands for. An invalid QDate gives an empty
// string.
QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// Texts come from the database; a control character there would make the document unreadable.
QString XmlText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    // Every character from 0x20 upward is kept. Below it, only tab, line feed and carriage return
    // remain, the only control characters XML 1.0 allows. All others are dropped without
    // replacement.
    for (const QChar character : text) {
        if (character.unicode() >= 0x20 || character == QLatin1Char('\t') || character == QLatin1Char('\n') || character == QLatin1Char('\r'))
            clean.append(character);
    }
    return clean;
}

QString RateText(double rate)
{
    // QString::number does not follow the locale, so the decimal point is always a period, with
    // exactly two decimals: 19 gives "19.00", 7.5 gives "7.50".
    return QString::number(rate, 'f', 2);
}

class Writer
{
public:
    // The totals are computed once, from the same document the lines are written from, so the tax
    // breakdowns and the summation agree. The writer keeps a reference to the document and writes
    // into out, so both must outlive it.
    Writer(const Document &document, Profile profile, QByteArray *out)
        : m_document(document), m_profile(profile), m_totals(ComputeTotals(document)), m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
    }

    void write()
    {
        // Each element follows the order the CII schema fixes: context, exchanged document, then
        // the transaction with all line items before agreement, delivery and settlement. Writing
        // them in another order makes the XML invalid against the schema.
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("rsm:CrossIndustryInvoice"));
        m_xml.writeAttribute(QStringLiteral("xmlns:rsm"), QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"));
        m_xml.writeAttribute(QStringLiteral("xmlns:ram"), QStringLiteral("urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"));
        m_xml.writeAttribute(QStringLiteral("xmlns:qdt"), QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100"));
        m_xml.writeAttribute(QStringLiteral("xmlns:udt"), QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100"));
        writeContext();
        writeExchangedDocument();
        m_xml.writeStartElement(QStringLiteral("rsm:SupplyChainTradeTransaction"));
        // Line IDs start at 1 and follow the order of document.lines.
        for (int index = 0; index < m_document.lines.size(); ++index)
            writeLine(index + 1, m_document.lines.at(index));
        writeAgreement();
        writeDelivery();
        writeSettlement();
        // The first end closes the transaction, the second closes the root element.
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    // Every plain text element passes through XmlText, so control characters from the database
    // never reach the output.
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(name, XmlText(value)); }

    void optionalText(const QString &name, const QString &value)
    {
        // An empty value leaves the element out rather than writing an empty one. Only exact
        // emptiness counts: a value of spaces is still written.
        if (!value.isEmpty())
            text(name, value);
    }

    void textWithScheme(const QString &name, const QString &scheme, const QString &value)
    {
        // The attribute is written before the characters, as QXmlStreamWriter requires attributes
        // to precede an element's content.
        m_xml.writeStartElement(name);
        m_xml.writeAttribute(QStringLiteral("schemeID"), scheme);
        m_xml.writeCharacters(XmlText(value));
        m_xml.writeEndElement();
    }

    // The default udt prefix serves every date except the referenced invoice's issue date, which
    // the schema types with qdt.
    void date(const QString &name, const QDate &value, const QString &prefix = QStringLiteral("udt"))
    {
        m_xml.writeStartElement(name);
        m_xml.writeStartElement(prefix + QStringLiteral(":DateTimeString"));
        m_xml.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        m_xml.writeCharacters(DateText(value));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void period(const QDate &start, const QDate &end)
    {
        // This is written per line with start and end on the line's single day, and once in the
        // header for the document's whole period.
        m_xml.writeStartElement(QStringLiteral("ram:BillingSpecifiedPeriod"));
        date(QStringLiteral("ram:StartDateTime"), start);
        date(QStringLiteral("ram:EndDateTime"), end);
        m_xml.writeEndElement();
    }

    void writeContext()
    {
        m_xml.writeStartElement(QStringLiteral("rsm:ExchangedDocumentContext"));
        m_xml.writeStartElement(QStringLiteral("ram:BusinessProcessSpecifiedDocumentContextParameter"));
        text(QStringLiteral("ram:ID"), BusinessProcess);
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("ram:GuidelineSpecifiedDocumentContextParameter"));
        // The profile selects the specification identifier: XRechnung adds its national extension
        // to the plain EN 16931 identifier.
        text(QStringLiteral("ram:ID"), GuidelineId(m_profile));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void writeExchangedDocument()
    {
        m_xml.writeStartElement(QStringLiteral("rsm:ExchangedDocument"));
        text(QStringLiteral("ram:ID"), m_document.number);
        // These are the UNTDID 1001 codes of a self-billed invoice (389) and a self-billed credit
        // note (261).
        text(QStringLiteral("ram:TypeCode"), TypeCode(m_document.kind));
        date(QStringLiteral("ram:IssueDateTime"), m_document.issueDate);
        // Each note becomes its own IncludedNote, in list order. With no notes, none is written.
        for (const QString &note : m_document.notes) {
            m_xml.writeStartElement(QStringLiteral("ram:IncludedNote"));
            text(QStringLiteral("ram:Content"), note);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void lineTax(const Line &line)
    {
        // Category code and rate are derived per line from the document's tax case and the line,
        // so lines of one document can carry different rates.
        const TaxCategory category = CategoryOf(m_document.taxCase, line);
        m_xml.writeStartElement(QStringLiteral("ram:ApplicableTradeTax"));
        text(QStringLiteral("ram:TypeCode"), QStringLiteral("VAT"));
        text(QStringLiteral("ram:CategoryCode"), category.code);
        text(QStringLiteral("ram:RateApplicablePercent"), RateText(category.rate));
        m_xml.writeEndElement();
    }

    void writeLine(int number, const Line &line)
    {
        m_xml.writeStartElement(QStringLiteral("ram:IncludedSupplyChainTradeLineItem"));
        m_xml.writeStartElement(QStringLiteral("ram:AssociatedDocumentLineDocument"));
        text(QStringLiteral("ram:LineID"), QString::number(number));
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("ram:SpecifiedTradeProduct"));
        text(QStringLiteral("ram:Name"), line.name);
        optionalText(QStringLiteral("ram:Description"), line.description);
        m_xml.writeEndElement();
        // A price is never negative: a negative commission is one unit returned at its price.
        m_xml.writeStartElement(QStringLiteral("ram:SpecifiedLineTradeAgreement"));
        m_xml.writeStartElement(QStringLiteral("ram:NetPriceProductTradePrice"));
        // Example: a net of -50.00 writes ChargeAmount 50.00, BilledQuantity -1 and
        // LineTotalAmount -50.00. Price times quantity thus equals the signed line total.
        text(QStringLiteral("ram:ChargeAmount"), CentsText(line.net < 0 ? -line.net : line.net));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("ram:SpecifiedLineTradeDelivery"));
        m_xml.writeStartElement(QStringLiteral("ram:BilledQuantity"));
        // C62 is the UN/ECE unit code for "one", a unit without a dimension.
        m_xml.writeAttribute(QStringLiteral("unitCode"), QStringLiteral("C62"));
        m_xml.writeCharacters(line.net < 0 ? QStringLiteral("-1") : QStringLiteral("1"));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("ram:SpecifiedLineTradeSettlement"));
        lineTax(line);
        // Without a valid line date, no line period is written. The header period still covers the
        // document.
        if (line.date.isValid())
            period(line.date, line.date);
        m_xml.writeStartElement(QStringLiteral("ram:SpecifiedTradeSettlementLineMonetarySummation"));
        text(QStringLiteral("ram:LineTotalAmount"), CentsText(line.net));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    // The service ends with its period: its last day is the date of the service (BT-72), beside the
    // invoicing period (BG-14). It also keeps the group from being empty, which newer rule sets refuse.
    void writeDelivery()
    {
        m_xml.writeStartElement(QStringLiteral("ram:ApplicableHeaderTradeDelivery"));
        m_xml.writeStartElement(QStringLiteral("ram:ActualDeliverySupplyChainEvent"));
        // The period's last day serves as the delivery date. MissingItems refuses a document
        // without a valid period end, so this date is always valid here.
        date(QStringLiteral("ram:OccurrenceDateTime"), m_document.periodEnd);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void writeParty(const QString &element, const Party &party, bool seller)
    {
        m_xml.writeStartElement(element);
        // Only the seller gets an ID, and only the seller gets a tax number registration further
        // down. The buyer is identified by name, address and VAT ID.
        if (seller)
            optionalText(QStringLiteral("ram:ID"), party.id);
        text(QStringLiteral("ram:Name"), party.name);
        // The contact group is written only if at least one of name, phone or email is set, so it
        // is never empty.
        if (!party.contactName.isEmpty() || !party.phone.isEmpty() || !party.email.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("ram:DefinedTradeContact"));
            optionalText(QStringLiteral("ram:PersonName"), party.contactName);
            if (!party.phone.isEmpty()) {
                m_xml.writeStartElement(QStringLiteral("ram:TelephoneUniversalCommunication"));
                text(QStringLiteral("ram:CompleteNumber"), party.phone);
                m_xml.writeEndElement();
            }
            if (!party.email.isEmpty()) {
                m_xml.writeStartElement(QStringLiteral("ram:EmailURIUniversalCommunication"));
                text(QStringLiteral("ram:URIID"), party.email);
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
        }
        // The address is always written, because the country code is required. Postcode, street
        // and city are left out when empty.
        m_xml.writeStartElement(QStringLiteral("ram:PostalTradeAddress"));
        optionalText(QStringLiteral("ram:PostcodeCode"), party.postalCode);
        optionalText(QStringLiteral("ram:LineOne"), party.street);
        optionalText(QStringLiteral("ram:CityName"), party.city);
        text(QStringLiteral("ram:CountryID"), party.countryCode);
        m_xml.writeEndElement();
        if (!party.electronicAddress.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("ram:URIUniversalCommunication"));
            // The electronic address is written with scheme EM, marking it as an email address.
            textWithScheme(QStringLiteral("ram:URIID"), QStringLiteral("EM"), party.electronicAddress);
            m_xml.writeEndElement();
        }
        if (!party.vatId.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("ram:SpecifiedTaxRegistration"));
            // VA marks a VAT identification number, FC a national tax number. Both registrations
            // can appear for the seller.
            textWithScheme(QStringLiteral("ram:ID"), QStringLiteral("VA"), party.vatId);
            m_xml.writeEndElement();
        }
        if (seller && !party.taxNumber.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("ram:SpecifiedTaxRegistration"));
            textWithScheme(QStringLiteral("ram:ID"), QStringLiteral("FC"), party.taxNumber);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writeAgreement()
    {
        m_xml.writeStartElement(QStringLiteral("ram:ApplicableHeaderTradeAgreement"));
        // The buyer reference is optional for the plain profile, but MissingItems requires it for
        // XRechnung.
        optionalText(QStringLiteral("ram:BuyerReference"), m_document.buyerReference);
        writeParty(QStringLiteral("ram:SellerTradeParty"), m_document.seller, true);
        writeParty(QStringLiteral("ram:BuyerTradeParty"), m_document.buyer, false);
        m_xml.writeEndElement();
    }

    void writePaymentMeans()
    {
        const PaymentMeans &payment = m_document.payment;
        m_xml.writeStartElement(QStringLiteral("ram:SpecifiedTradeSettlementPaymentMeans"));
        if (payment.iban.isEmpty()) {
            // The buyer pays to an account the document does not name: "instrument not defined".
            text(QStringLiteral("ram:TypeCode"), QStringLiteral("1"));
        } else {
            // 58 is the SEPA credit transfer code. It is used only when an IBAN is given, and the
            // BIC is added only when present.
            text(QStringLiteral("ram:TypeCode"), QStringLiteral("58"));
            m_xml.writeStartElement(QStringLiteral("ram:PayeePartyCreditorFinancialAccount"));
            text(QStringLiteral("ram:IBANID"), payment.iban);
            optionalText(QStringLiteral("ram:AccountName"), payment.accountName);
            m_xml.writeEndElement();
            if (!payment.bic.isEmpty()) {
                m_xml.writeStartElement(QStringLiteral("ram:PayeeSpecifiedCreditorFinancialInstitution"));
                text(QStringLiteral("ram:BICID"), payment.bic);
                m_xml.writeEndElement();
            }
        }
        m_xml.writeEndElement();
    }

    void writeTaxBreakdown(const TaxBreakdown &breakdown)
    {
        // Every category other than "S" (standard rate) counts as exempt and must carry the
        // document's exemption reason. The child elements follow the schema's order: amount, type,
        // reason, basis, category, reason code, rate.
        const bool exempt = breakdown.category.code != QLatin1String("S");
        m_xml.writeStartElement(QStringLiteral("ram:ApplicableTradeTax"));
        text(QStringLiteral("ram:CalculatedAmount"), CentsText(breakdown.tax));
        text(QStringLiteral("ram:TypeCode"), QStringLiteral("VAT"));
        if (exempt)
            text(QStringLiteral("ram:ExemptionReason"), m_document.exemptionReason);
        text(QStringLiteral("ram:BasisAmount"), CentsText(breakdown.basis));
        text(QStringLiteral("ram:CategoryCode"), breakdown.category.code);
        if (breakdown.category.code == QLatin1String("AE"))
            text(QStringLiteral("ram:ExemptionReasonCode"), QStringLiteral("VATEX-EU-AE"));
        text(QStringLiteral("ram:RateApplicablePercent"), RateText(breakdown.category.rate));
        m_xml.writeEndElement();
    }

    void writeSummation()
    {
        m_xml.writeStartElement(QStringLiteral("ram:SpecifiedTradeSettlementHeaderMonetarySummation"));
        text(QStringLiteral("ram:LineTotalAmount"), CentsText(m_totals.lineTotal));
        // The tax basis equals the line total because no document-level allowances or charges are
        // written.
        text(QStringLiteral("ram:TaxBasisTotalAmount"), CentsText(m_totals.lineTotal));
        m_xml.writeStartElement(QStringLiteral("ram:TaxTotalAmount"));
        // Of all amounts, only the total tax carries the currency attribute.
        m_xml.writeAttribute(QStringLiteral("currencyID"), m_document.currency);
        m_xml.writeCharacters(CentsText(m_totals.tax));
        m_xml.writeEndElement();
        text(QStringLiteral("ram:GrandTotalAmount"), CentsText(m_totals.grandTotal));
        // The payable amount equals the grand total because no prepaid amount is written.
        text(QStringLiteral("ram:DuePayableAmount"), CentsText(m_totals.grandTotal));
        m_xml.writeEndElement();
    }

    void writeSettlement()
    {
        m_xml.writeStartElement(QStringLiteral("ram:ApplicableHeaderTradeSettlement"));
        // The remittance information the payee finds on the bank statement.
        text(QStringLiteral("ram:PaymentReference"), m_document.number);
        text(QStringLiteral("ram:InvoiceCurrencyCode"), m_document.currency);
        writePaymentMeans();
        // The totals produce one breakdown per tax category and rate, and each gets its own
        // ApplicableTradeTax block.
        for (const TaxBreakdown &breakdown : m_totals.breakdowns)
            writeTaxBreakdown(breakdown);
        // The header period is always written. MissingItems ensures that both its dates are valid.
        period(m_document.periodStart, m_document.periodEnd);
        // Payment terms are written only with a description or a valid due date, so the group is
        // never empty.
        if (!m_document.payment.terms.isEmpty() || m_document.payment.dueDate.isValid()) {
            m_xml.writeStartElement(QStringLiteral("ram:SpecifiedTradePaymentTerms"));
            optionalText(QStringLiteral("ram:Description"), m_document.payment.terms);
            if (m_document.payment.dueDate.isValid())
                date(QStringLiteral("ram:DueDateDateTime"), m_document.payment.dueDate);
            m_xml.writeEndElement();
        }
        writeSummation();
        // A cancellation refers to the Gutschrift it cancels by number. Its issue date is added
        // only when known.
        if (m_document.kind == DocumentKind::Cancellation) {
            m_xml.writeStartElement(QStringLiteral("ram:InvoiceReferencedDocument"));
            text(QStringLiteral("ram:IssuerAssignedID"), m_document.originalNumber);
            if (m_document.originalIssueDate.isValid())
                date(QStringLiteral("ram:FormattedIssueDateTime"), m_document.originalIssueDate, QStringLiteral("qdt"));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    // The writer holds the document by reference, so the document must outlive the writer.
    const Document &m_document;
    Profile m_profile;
    Totals m_totals;
    QXmlStreamWriter m_xml;
};

void requireText(QStringList &missing, const QString &value, const QString &item)
{
    // Whitespace-only text counts as missing, unlike optionalText, which writes it.
    if (value.trimmed().isEmpty())
        missing.append(item);
}

} // namespace

QString TypeCode(DocumentKind kind)
{
    return kind == DocumentKind::Cancellation ? QStringLiteral("261") : QStringLiteral("389");
}

QString GuidelineId(Profile profile)
{
    return profile == Profile::XRechnung
        ? QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0")
        : QStringLiteral("urn:cen.eu:en16931:2017");
}

// All gaps are collected rather than stopping at the first, so one message lists everything that
// is missing. Each item is named in German for the user.
QStringList MissingItems(const Document &document, Profile profile)
{
    QStringList missing;
    const Party &seller = document.seller;
    const Party &buyer = document.buyer;
    requireText(missing, document.number, QStringLiteral("Belegnummer"));
    if (!document.issueDate.isValid())
        missing.append(QStringLiteral("Belegdatum"));
    if (!document.periodStart.isValid() || !document.periodEnd.isValid())
        missing.append(QStringLiteral("Leistungszeitraum"));
    if (document.lines.isEmpty())
        missing.append(QStringLiteral("Positionen"));
    requireText(missing, seller.name, QStringLiteral("Name des Vertreters"));
    requireText(missing, seller.countryCode, QStringLiteral("Land des Vertreters"));
    requireText(missing, buyer.name, QStringLiteral("Name der Firma"));
    requireText(missing, buyer.countryCode, QStringLiteral("Land der Firma"));
    // Reverse charge needs both parties' VAT IDs. Every other tax case needs at least the seller's
    // VAT ID or tax number.
    if (document.taxCase == TaxCase::ReverseCharge) {
        requireText(missing, seller.vatId, QStringLiteral("USt-IdNr. des Vertreters"));
        requireText(missing, buyer.vatId, QStringLiteral("USt-IdNr. der Firma"));
    } else if (seller.vatId.isEmpty() && seller.taxNumber.isEmpty()) {
        missing.append(QStringLiteral("Steuernummer oder USt-IdNr. des Vertreters"));
    }
    // Automatic matching of the supplier needs an identifier, a VAT ID or a registration.
    if (seller.vatId.isEmpty() && seller.id.isEmpty())
        missing.append(QStringLiteral("Kennung oder USt-IdNr. des Vertreters"));
    // The totals are computed the same way the writer computes them, so this check sees exactly
    // the breakdowns that will be written.
    const Totals totals = ComputeTotals(document);
    const bool exempt = std::any_of(totals.breakdowns.cbegin(), totals.breakdowns.cend(),
                                    [](const TaxBreakdown &breakdown) { return breakdown.category.code != QLatin1String("S"); });
    if (exempt)
        requireText(missing, document.exemptionReason, QStringLiteral("Befreiungsgrund"));
    // Terms or a due date are required only when something is payable. A zero or negative grand
    // total needs neither.
    if (totals.grandTotal > 0 && document.payment.terms.isEmpty() && !document.payment.dueDate.isValid())
        missing.append(QStringLiteral("Zahlungsbedingungen"));
    if (document.kind == DocumentKind::Cancellation)
        requireText(missing, document.originalNumber, QStringLiteral("Nummer der stornierten Gutschrift"));
    // XRechnung demands more than the plain profile: a buyer reference, full addresses, the
    // seller's contact, and both electronic addresses.
    if (profile == Profile::XRechnung) {
        requireText(missing, document.buyerReference, QStringLiteral("Käuferreferenz"));
        requireText(missing, seller.postalCode, QStringLiteral("Postleitzahl des Vertreters"));
        requireText(missing, seller.city, QStringLiteral("Ort des Vertreters"));
        requireText(missing, seller.contactName, QStringLiteral("Ansprechpartner des Vertreters"));
        requireText(missing, seller.phone, QStringLiteral("Telefon des Vertreters"));
        requireText(missing, seller.email, QStringLiteral("E-Mail des Vertreters"));
        requireText(missing, seller.electronicAddress, QStringLiteral("elektronische Adresse des Vertreters"));
        requireText(missing, buyer.postalCode, QStringLiteral("Postleitzahl der Firma"));
        requireText(missing, buyer.city, QStringLiteral("Ort der Firma"));
        requireText(missing, buyer.electronicAddress, QStringLiteral("elektronische Adresse der Firma"));
    }
    return missing;
}

QByteArray WriteCii(const Document &document, Profile profile)
{
    // Validation runs before any XML is written. On failure, nothing is returned and the thrown
    // Error names the document and every missing item, such as "Für die E-Rechnung G-1 fehlt:
    // Belegdatum, Positionen".
    const QStringList missing = MissingItems(document, profile);
    if (!missing.isEmpty())
        throw Error(QStringLiteral("Für die E-Rechnung %1 fehlt: %2").arg(document.number, missing.join(QStringLiteral(", "))));
    QByteArray out;
    // The temporary Writer appends to out, which is returned once writing ends.
    Writer(document, profile, &out).write();
    return out;
}

} // namespace prov::einvoice
