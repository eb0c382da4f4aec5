// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "einvoice/einvoicetotals.h"

#include <cmath>

namespace prov::einvoice {

namespace {

// In whole numbers: a rate has at most two decimals, so basis * rate is exact in 1/10000 cent.
Cents TaxOf(Cents basis, double rate)
{
    const qint64 product = basis * std::llround(rate * 100);
    const qint64 half = product < 0 ? -5000 : 5000;
    return (product + half) / 10000;
}

} // namespace

Totals ComputeTotals(const Document &document)
{
    Totals totals;
    for (const Line &line : document.lines)
        totals.lineTotal += line.net;
    switch (document.taxCase) {
    case TaxCase::Regular:
        totals.categoryCode = QStringLiteral("S");
        totals.rate = document.taxRate;
        totals.tax = TaxOf(totals.lineTotal, document.taxRate);
        break;
    case TaxCase::SmallBusiness:
        totals.categoryCode = QStringLiteral("E");
        break;
    case TaxCase::ReverseCharge:
        totals.categoryCode = QStringLiteral("AE");
        break;
    }
    totals.grandTotal = totals.lineTotal + totals.tax;
    return totals;
}

QString CentsText(Cents amount)
{
    const Cents magnitude = amount < 0 ? -amount : amount;
    return QStringLiteral("%1%2.%3")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace prov::einvoice
