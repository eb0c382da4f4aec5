// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

namespace prov {

class TProvisionsCalcOrder;
struct OrderPattern;

/// One line of a document as the order module books it.
struct OrderLine
{
    int ArticleID = 0;         ///< ART_ID; 0 for a text line
    bool ArticleFound = false; ///< the article exists in the article table
    int GroupNo = 0;           ///< the article's group (GRUP)
    double Quantity = 0;       ///< MENGE
    double Price = 0;          ///< PREIS: net unit price after discount, in the document's currency
    double PurchasePrice = 0;  ///< EK: purchase price per unit in the main currency; 0 = unknown
    double TaxPercent = 0;     ///< MWST
};

/// The document totals the order module stores with the booking, in the document's currency.
struct OrderTotals
{
    double Net = 0;   ///< WW_NETTO: the net goods value
    double Tax = 0;   ///< MWST_BETRAG
    double Gross = 0; ///< BRUTTO
};

/// Net, VAT and gross of \p lines, each rounded to cents.
OrderTotals CalculateOrderTotals(const QList<OrderLine> &lines);

/// The order calculation's part of a booking: every line that takes part in the profit (a line
/// with a negative profit does not) adds its profit to the calculator's ProfitBase when its
/// purchase price is known, and is handed to the calculator when its article exists; then the
/// calculator finishes. The purchase price is converted for a document in the second currency.
/// Sets the record's CurrentGewinn to the profit base.
void ChargeOrderLines(TProvisionsCalcOrder &calculator, OrderPattern &pattern, const QList<OrderLine> &lines);

} // namespace prov
