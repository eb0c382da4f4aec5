// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/gutschriftpdf.h"

#include "settlement/gutschrift.h"
#include "settlement/settlementtexts.h"
#include "util/numberformat.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>

namespace prov {

namespace {

// Every text taken from the document goes through this before it is placed in the HTML. A name
// containing "<" or "&" therefore cannot break the markup.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Day, month and year in German order, with two-digit day and month and a four-digit year.
QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Always two decimals with grouped thousands, followed directly by the document's currency text.
// The currency text is escaped together with the number.
QString amount(const Gutschrift &document, double value)
{
    return escaped(FormatFloat(QStringLiteral("#,##0.00"), value) + document.CurrencyText);
}

// Drops zero decimals, so a rate of 19 prints as "19 %" and a rate of 0 as "0 %".
QString rate(double value)
{
    return escaped(FormatFloat(QStringLiteral("0.##"), value) + QStringLiteral(" %"));
}

// The name, street and "postal code town" lines, plus the country when one is set. A postal code
// and town that are both empty trim to nothing.
QString addressLines(const GutschriftParty &party)
{
    QStringList lines = {party.Name, party.Street, (party.PostalCode + QLatin1Char(' ') + party.Town).trimmed()};
    if (!party.Country.isEmpty())
        lines.append(party.Country);
    // Empty lines are dropped before the join, so a missing street leaves no blank line.
    lines.removeAll(QString());
    for (QString &line : lines)
        line = escaped(line);
    return lines.join(QStringLiteral("<br>"));
}

// Gives an empty string when the party has neither a tax number nor a VAT ID.
QString taxNumbers(const GutschriftParty &party)
{
    QStringList parts;
    if (!party.TaxNumber.isEmpty())
        parts.append(QStringLiteral("Steuernummer: ") + escaped(party.TaxNumber));
    if (!party.VatId.isEmpty())
        parts.append(QStringLiteral("USt-IdNr.: ") + escaped(party.VatId));
    return parts.join(QStringLiteral("<br>"));
}

// One half-width cell: role in bold, address, then tax numbers.
QString partyCell(const QString &role, const GutschriftParty &party)
{
    return QStringLiteral("<td width=\"50%\" valign=\"top\"><b>%1</b><br>%2<br>%3</td>")
        .arg(role, addressLines(party), taxNumbers(party));
}

// One row per line in document order, under a fixed header whose column widths add up to 100%.
// Commissions of cancelled orders show with their negative sign.
QString linesTable(const Gutschrift &document)
{
    QString html = QStringLiteral(
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"1\" style=\"border-collapse:collapse; font-size:8pt\">"
        "<tr><th align=\"left\" width=\"9%\">Nummer</th><th align=\"left\" width=\"11%\">Datum</th>"
        "<th align=\"left\" width=\"24%\">Auftrag/Adresse</th><th align=\"left\" width=\"28%\">Infos</th>"
        "<th align=\"left\" width=\"10%\">Status</th><th align=\"right\" width=\"6%\">USt</th>"
        "<th align=\"right\" width=\"12%\">Provision</th></tr>");
    for (const GutschriftLine &line : document.Lines) {
        // The date, rate and amount cells do not wrap, so numbers stay on one line in narrow
        // columns.
        html += QStringLiteral("<tr><td>%1</td><td style=\"white-space:nowrap\">%2</td><td>%3</td><td>%4</td><td>%5</td>"
                               "<td align=\"right\" style=\"white-space:nowrap\">%6</td>"
                               "<td align=\"right\" style=\"white-space:nowrap\">%7</td></tr>")
                    .arg(QString::number(line.OrderNumber), dateText(line.OrderDate), escaped(line.Customer),
                         escaped(line.Info), escaped(OrderStatusDisplayText(line.OrderStatus)), rate(line.TaxRate),
                         amount(document, line.Commission));
    }
    return html + QStringLiteral("</table>");
}

// Lists net per tax rate, and tax per rate only in the Regular case. It then always adds the three
// totals, ending with the bold gross amount.
QString sumsTable(const Gutschrift &document)
{
    QString rows;
    // The bold flag wraps both the label cell and the value cell of the row.
    const auto row = [&rows](const QString &label, const QString &value, bool bold = false) {
        const QString open = bold ? QStringLiteral("<b>") : QString();
        const QString close = bold ? QStringLiteral("</b>") : QString();
        rows += QStringLiteral("<tr><td>%1%2%3</td><td align=\"right\">%1%4%3</td></tr>").arg(open, label, close, value);
    };
    // Per-rate rows follow the order of the document's TaxSums.
    for (const GutschriftTaxSum &sum : document.TaxSums) {
        row(QStringLiteral("Nettobetrag zu ") + rate(sum.TaxRate), amount(document, sum.Net));
        if (document.TaxCase == TaxStatus::Regular)
            row(QStringLiteral("Umsatzsteuer ") + rate(sum.TaxRate), amount(document, sum.Tax));
    }
    row(QStringLiteral("Summe netto"), amount(document, document.NetTotal));
    row(QStringLiteral("Umsatzsteuer"), amount(document, document.TaxTotal));
    row(QStringLiteral("Gutschriftsbetrag"), amount(document, document.GrossTotal), true);
    return QStringLiteral("<table align=\"right\" cellspacing=\"0\" cellpadding=\"2\">") + rows + QStringLiteral("</table>");
}

// Contact parts on one line and bank parts on the next, each joined with a middle dot. Missing
// parts are left out, and an empty group leaves an empty line.
QString footer(const GutschriftParty &company)
{
    QStringList contact;
    if (!company.ContactName.isEmpty())
        contact.append(QStringLiteral("Ansprechpartner: ") + escaped(company.ContactName));
    if (!company.ContactPhone.isEmpty())
        contact.append(QStringLiteral("Telefon: ") + escaped(company.ContactPhone));
    if (!company.ContactEmail.isEmpty())
        contact.append(QStringLiteral("E-Mail: ") + escaped(company.ContactEmail));
    QStringList bank;
    if (!company.BankName.isEmpty())
        bank.append(escaped(company.BankName));
    if (!company.Iban.isEmpty())
        bank.append(QStringLiteral("IBAN: ") + escaped(company.Iban));
    if (!company.Bic.isEmpty())
        bank.append(QStringLiteral("BIC: ") + escaped(company.Bic));
    return QStringLiteral("<p style=\"font-size:8pt\">%1<br>%2</p>")
        .arg(contact.join(QStringLiteral(" · ")), bank.join(QStringLiteral(" · ")));
}

} // namespace

// Builds the page top to bottom. The order is: company sender line, title, number and date, Storno
// reference and creditor account when present, procedure note, both parties, service and period,
// lines, sums, tax note, footer.
QString GutschriftHtml(const Gutschrift &document)
{
    const GutschriftParty &company = document.Recipient;
    QString html = QStringLiteral("<html><body style=\"font-family:sans-serif; font-size:9pt\">");
    html += QStringLiteral("<p style=\"font-size:8pt\">%1</p>")
                .arg(escaped(QStringList{company.Name, company.Street, company.PostalCode + QLatin1Char(' ') + company.Town}
                                 .join(QStringLiteral(" · "))));
    html += QStringLiteral("<h1>%1</h1>").arg(escaped(document.title()));
    QString heading = QStringLiteral("Gutschrift-Nr.: <b>%1</b><br>Ausstellungsdatum: %2")
                          .arg(escaped(document.Number), dateText(document.IssueDate));
    // A Storno names the Gutschrift it cancels and that Gutschrift's issue date.
    if (document.isStorno())
        heading += QStringLiteral("<br>Storno der Gutschrift Nr. %1 vom %2")
                       .arg(escaped(document.OriginalNumber), dateText(document.OriginalIssueDate));
    if (!document.CreditorAccount.isEmpty())
        heading += QStringLiteral("<br>Kreditor: ") + escaped(document.CreditorAccount);
    html += QStringLiteral("<p>%1</p>").arg(heading);
    html += QStringLiteral("<p>Abrechnung im Gutschriftsverfahren (§ 14 Abs. 2 Satz 2 UStG) nach Vereinbarung.</p>");
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\"><tr>%1%2</tr></table>")
                .arg(partyCell(QStringLiteral("Leistender (Handelsvertreter)"), document.Supplier),
                     partyCell(QStringLiteral("Leistungsempfänger und Aussteller"), company));
    html += QStringLiteral("<p>Leistung: <b>%1</b><br>Leistungszeitraum: %2 bis %3 (%4)</p>")
                .arg(escaped(document.ServiceText), dateText(document.PeriodStart), dateText(document.PeriodEnd),
                     escaped(document.PeriodText));
    html += linesTable(document);
    html += QStringLiteral("<br>") + sumsTable(document);
    // Clears the float of the right-aligned sums table, so the text after it starts below it.
    html += QStringLiteral("<br clear=\"all\">");
    // The tax case note appears only when taxNote gives text.
    if (const QString note = document.taxNote(); !note.isEmpty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(escaped(note));
    html += footer(company);
    return html + QStringLiteral("</body></html>");
}

// Renders GutschriftHtml into an in-memory buffer and returns the bytes.
QByteArray GutschriftPdf(const Gutschrift &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner block, so it is destroyed before the bytes are returned.
        QPdfWriter writer(&buffer);
        // An archived invoice: fonts embedded, colours defined; the e-invoice makes it PDF/A-3.
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        // 300 dots per inch. The page is A4 portrait with an 18 mm left margin and 15 mm on the
        // other sides.
        writer.setResolution(300);
        writer.setTitle(document.title() + QLatin1Char(' ') + document.Number);
        writer.setCreator(QStringLiteral("Provisions-Abrechnung"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 15, 15, 15),
                                         QPageLayout::Millimeter));
        QTextDocument text;
        text.setHtml(GutschriftHtml(document));
        // Prints the HTML across as many pages as the line list needs.
        text.print(&writer);
    }
    return bytes;
}

} // namespace prov
