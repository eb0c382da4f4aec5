// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/issueddocuments.h"

#include "rules/provisionstypes.h"
#include "settlement/gutschriftstore.h"
#include "store/settings.h"

#include <algorithm>
#include <cmath>

namespace prov::datev {

namespace {

// The tax index a document's rate stands for, so that the rate's input-tax key is chosen.
int taxIndexOfRate(double rate)
{
    // The 0.001 tolerance lets a stored rate match its setting despite floating-point rounding.
    // The rate > 0 test stops a zero rate from matching a setting that is zero. Any rate that
    // matches neither setting falls to st_none.
    const auto same = [rate](double other) { return std::abs(rate - other) < 0.001; };
    if (rate > 0 && same(GlobalSettings().TaxRate1))
        return st_high;
    if (rate > 0 && same(GlobalSettings().TaxRate2))
        return st_low;
    return st_none;
}

} // namespace

IssuedDocuments LoadIssuedDocuments(Connection &connection)
{
    IssuedDocuments issued;
    GutschriftStore store(connection);
    // Without the document tables the result stays empty: no documents, no holders and no
    // releases.
    if (!store.tablesExist())
        return issued;
    QList<GutschriftEntry> entries = store.list();
    // Walking oldest first lets a later Gutschrift or Storno overwrite an earlier one's claim on
    // an order, so holder and releasedBy end with the latest state.
    std::reverse(entries.begin(), entries.end()); // the list is newest first
    QHash<QString, int> indexOfNumber;
    for (const GutschriftEntry &entry : entries) {
        const std::optional<Gutschrift> document = store.read(entry.Number);
        // An entry whose document cannot be read is skipped. Indexes come from documents.size() at
        // append time, so they always point at the appended document.
        if (!document)
            continue;
        const int index = int(issued.documents.size());
        issued.documents.append(*document);
        indexOfNumber.insert(document->Number, index);
        for (const GutschriftLine &line : document->Lines) {
            // Example: Gutschrift A (index 0) holds order 7. Its Storno (index 1) removes 7 from
            // holder and sets releasedBy[7] = 1. A newer Gutschrift for order 7 puts it back into
            // holder, while releasedBy still names the Storno.
            if (document->isStorno()) {
                issued.holder.remove(line.OrderId);
                issued.releasedBy.insert(line.OrderId, index);
            } else {
                issued.holder.insert(line.OrderId, index);
            }
        }
    }
    return issued;
}

QList<ExtfBooking> DocumentLines(const Gutschrift &document, const DatevSettings &settings)
{
    // The creditor account comes from the document's trimmed text. toLongLong yields 0 for empty
    // or non-numeric text.
    const RepresentativeTax tax{document.TaxCase, document.CreditorAccount.trimmed().toLongLong()};
    const QString name = document.Supplier.Name.simplified();
    const QString prefix = document.isStorno() ? QStringLiteral("Storno Gutschrift ") : QStringLiteral("Gutschrift ");
    const QString period = QLatin1Char(' ') + document.PeriodText.simplified();
    QList<ExtfBooking> lines;
    for (const GutschriftTaxSum &sum : document.TaxSums) {
        CommissionBooking booking;
        booking.net = sum.Net;
        booking.regularGross = sum.Net + sum.Tax;
        booking.taxIndex = taxIndexOfRate(sum.TaxRate);
        booking.documentDate = document.IssueDate;
        booking.document = document.Number;
        // The name is shortened so that prefix, name and period fit in ExtfTextLength (60). For
        // example, the 11-character "Gutschrift " and a 10-character period leave 39 characters
        // for the name. If prefix and period alone reach 60, std::max drops the name entirely.
        booking.text = prefix + name.left(std::max<qsizetype>(ExtfTextLength - prefix.size() - period.size(), 0)) + period;
        booking.serviceDate = document.PeriodEnd;
        const ExtfBooking line = CommissionLine(booking, tax, settings);
        // Each tax sum gives at most one line. A line below half a cent is left out.
        if (line.amount >= 0.005)
            lines.append(line);
    }
    return lines;
}

} // namespace prov::datev
