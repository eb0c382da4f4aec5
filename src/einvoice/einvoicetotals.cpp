// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "einvoice/einvoicetotals.h"

#include <algorithm>
#include <tuple>
#include <cmath>

namespace prov::einvoice {

namespace {

// In whole numbers: a rate has at most two decimals, so basis * rate is exact in 1/10000 cent.
Cents TaxOf(Cents basis, double rate)
{
    // The rate is scaled to hundredths of a percent (19 becomes 1900, 7.5 becomes 750), so the
    // product is the tax in 1/10000 cent: a basis of 1050 cents at 19 % gives 1050 * 1900 =
    // 1995000.
    const qint64 product = basis * std::llround(rate * 100);
    // Integer division truncates toward zero, so half a unit added in the product's own direction
    // rounds half away from zero: 1995000 + 5000 = 2000000 gives 200 cents, and -1995000 - 5000
    // gives -200.
    const qint64 half = product < 0 ? -5000 : 5000;
    return (product + half) / 10000;
}

} // namespace

TaxCategory CategoryOf(TaxCase taxCase, const Line &line)
{
    // Regular with a rate above zero gives S at that rate; Regular with a zero or negative rate
    // and SmallBusiness fall through to E at 0; ReverseCharge gives AE at 0.
    switch (taxCase) {
    case TaxCase::Regular:
        if (line.taxRate > 0)
            return {QStringLiteral("S"), line.taxRate};
        break;
    case TaxCase::SmallBusiness:
        break;
    case TaxCase::ReverseCharge:
        return {QStringLiteral("AE"), 0};
    }
    return {QStringLiteral("E"), 0};
}

Totals ComputeTotals(const Document &document)
{
    Totals totals;
    for (const Line &line : document.lines) {
        const TaxCategory category = CategoryOf(document.taxCase, line);
        // Lines share a breakdown only when code and rate compare equal as doubles, so 19 and 19.0
        // meet but 19 and 19.001 form two breakdowns.
        auto breakdown = std::find_if(totals.breakdowns.begin(), totals.breakdowns.end(),
                                      [&category](const TaxBreakdown &each) { return each.category == category; });
        if (breakdown == totals.breakdowns.end())
            breakdown = totals.breakdowns.insert(totals.breakdowns.end(), TaxBreakdown{category});
        breakdown->basis += line.net;
        totals.lineTotal += line.net;
    }
    // Sorting after grouping makes the order independent of the line order: E comes before S, and
    // S at 7 before S at 19.
    std::sort(totals.breakdowns.begin(), totals.breakdowns.end(), [](const TaxBreakdown &left, const TaxBreakdown &right) {
        return std::tie(left.category.code, left.category.rate) < std::tie(right.category.code, right.category.rate);
    });
    for (TaxBreakdown &breakdown : totals.breakdowns) {
        // Tax is rounded once per breakdown on its summed basis, not per line, so the document's
        // tax can differ from the sum of rounded line taxes.
        breakdown.tax = TaxOf(breakdown.basis, breakdown.category.rate);
        totals.tax += breakdown.tax;
    }
    totals.grandTotal = totals.lineTotal + totals.tax;
    return totals;
}

QString CentsText(Cents amount)
{
    // Splitting off the sign keeps -5 cents as "-0.05"; dividing the signed amount would give
    // "0.-5".
    const Cents magnitude = amount < 0 ? -amount : amount;
    return QStringLiteral("%1%2.%3")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace prov::einvoice
