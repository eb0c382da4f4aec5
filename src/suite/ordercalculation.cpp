// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/ordercalculation.h"

#include "calc/adressexinfo.h"
#include "calc/provisionscalcorder.h"
#include "util/amounts.h"
#include "util/numberformat.h"

#include <cmath>

namespace prov {

namespace {

/// Halves away from zero, judged on the decimal form as the number formatting judges it.
double roundToCents(long double value)
{
    const long double cents = value * 100;
    // Only an amount next to a half cent needs the decimal judgement; binary rounding is exact
    // everywhere else and much cheaper.
    if (std::fabs(cents - std::floor(cents) - 0.5L) < 1e-6L)
        return TextToAmount(FormatFloat(QStringLiteral("0.00"), double(value)));
    return double(std::round(cents) / 100);
}

} // namespace

OrderTotals CalculateOrderTotals(const QList<OrderLine> &lines)
{
    long double net = 0;
    long double tax = 0;
    for (const OrderLine &line : lines) {
        const long double lineNet = static_cast<long double>(line.Quantity) * line.Price;
        net += lineNet;
        tax += lineNet * line.TaxPercent / 100;
    }
    OrderTotals totals;
    totals.Net = roundToCents(net);
    totals.Tax = roundToCents(tax);
    totals.Gross = roundToCents(static_cast<long double>(totals.Net) + totals.Tax);
    return totals;
}

void ChargeOrderLines(TProvisionsCalcOrder &calculator, OrderPattern &pattern, const QList<OrderLine> &lines)
{
    pattern.ExInfo.CurrentGewinn = 0;
    for (const OrderLine &line : lines) {
        const long double purchasePrice =
            pattern.DataGrid_DM ? ToAlternateCurrency(line.PurchasePrice) : line.PurchasePrice;
        const long double unitProfit = line.Price - purchasePrice;
        const long double lineProfit = unitProfit * line.Quantity;
        if (lineProfit < 0)
            continue;
        if (purchasePrice > 0)
            calculator.ProfitBase = double(calculator.ProfitBase + lineProfit);
        if (line.ArticleFound)
            calculator.AddLine(line.ArticleID, line.GroupNo, line.Quantity, line.Price, unitProfit);
    }
    calculator.Finish();
    pattern.ExInfo.CurrentGewinn = calculator.ProfitBase;
}

} // namespace prov
