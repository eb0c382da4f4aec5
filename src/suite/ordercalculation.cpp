// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/ordercalculation.h"

#include "calc/adressexinfo.h"
#include "calc/provisionscalcorder.h"
#include "util/amounts.h"
#include "util/error.h"

#include <cmath>

namespace prov {

// Turns a document's lines into its stored totals and feeds the lines to the commission
// calculator. CalculateOrderTotals sums net and tax in long double and rounds only the three sums
// to cents, not each line. It throws a prov::Error naming the 1-based line when a line or a sum
// leaves the amount range. ChargeOrderLines hands the lines with a non-negative profit to a
// TProvisionsCalcOrder, grows its ProfitBase where the purchase price is known, calls Finish and
// copies the base into CurrentGewinn.
OrderTotals CalculateOrderTotals(const QList<OrderLine> &lines)
{
    long double net = 0;
    long double tax = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OrderLine &line = lines.at(i);
        const long double lineNet = static_cast<long double>(line.Quantity) * line.Price;
        // The line's own product is checked too, so an in-range quantity and price whose product
        // overflows still stops the whole document.
        if (!IsAmountInRange(line.Quantity) || !IsAmountInRange(line.Price) || !IsAmountInRange(line.PurchasePrice)
            || !IsAmountInRange(line.TaxPercent) || !IsAmountInRange(double(lineNet))) {
            throw Error(QStringLiteral("<B>Die Zeile %1 wird nicht gebucht:</B><BR>Menge, Preis oder ihr Produkt liegen "
                                       "außerhalb dessen, was ein Betrag fassen kann (%2).")
                            .arg(i + 1)
                            .arg(AmountLimitText()));
        }
        net += lineNet;
        // Example: 3 × 2.49 = 7.47 net at 19 % adds 1.4193 to the tax, which keeps its full
        // precision until the final rounding.
        tax += lineNet * line.TaxPercent / 100;
    }
    OrderTotals totals;
    totals.Net = RoundToCents(double(net));
    totals.Tax = RoundToCents(double(tax));
    // Gross is built from the already rounded Net and Tax, so Gross always equals Net + Tax to the
    // cent.
    totals.Gross = RoundToCents(double(static_cast<long double>(totals.Net) + totals.Tax));
    if (!IsAmountInRange(totals.Net) || !IsAmountInRange(totals.Tax) || !IsAmountInRange(totals.Gross)) {
        throw Error(QStringLiteral("<B>Der Beleg wird nicht gebucht:</B><BR>Seine Summe liegt außerhalb dessen, was ein "
                                   "Betrag fassen kann (%1).")
                        .arg(AmountLimitText()));
    }
    return totals;
}

void ChargeOrderLines(TProvisionsCalcOrder &calculator, OrderPattern &pattern, const QList<OrderLine> &lines)
{
    // Reset first, so that if AddLine or Finish throws, the record holds 0 instead of an older
    // profit.
    pattern.ExInfo.CurrentGewinn = 0;
    for (const OrderLine &line : lines) {
        // Price is in the document's currency and EK in the main currency, so a second-currency
        // document converts EK before subtracting.
        const long double purchasePrice =
            pattern.DataGrid_DM ? ToAlternateCurrency(line.PurchasePrice) : line.PurchasePrice;
        const long double unitProfit = line.Price - purchasePrice;
        const long double lineProfit = unitProfit * line.Quantity;
        // Only a loss skips the line, both for the base and for the calculator; a zero profit
        // still takes part. Example: price 10, EK 12 is skipped.
        if (lineProfit < 0)
            continue;
        // An unknown EK of 0 would make the whole price look like profit, so such a line stays out
        // of the base but still reaches the calculator.
        if (purchasePrice > 0)
            calculator.ProfitBase = double(calculator.ProfitBase + lineProfit);
        if (line.ArticleFound)
            calculator.AddLine(line.ArticleID, line.GroupNo, line.Quantity, line.Price, unitProfit);
    }
    calculator.Finish();
    pattern.ExInfo.CurrentGewinn = calculator.ProfitBase;
}

} // namespace prov
