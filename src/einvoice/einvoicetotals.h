// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "einvoice/einvoicedocument.h"

namespace prov::einvoice {

/// The tax category of a line and its rate as the document states them.
struct TaxCategory
{
    QString code; ///< S, E or AE
    double rate = 0;

    bool operator==(const TaxCategory &other) const = default;
};

/// One VAT breakdown (BG-23): the lines of one category and rate.
struct TaxBreakdown
{
    TaxCategory category;
    Cents basis = 0;
    Cents tax = 0;
};

/// The sums of a document as the rule sets check them.
struct Totals
{
    QList<TaxBreakdown> breakdowns; ///< by category code, then rate
    Cents lineTotal = 0;  ///< BT-106 = BT-109: no allowances or charges
    Cents tax = 0;        ///< BT-110, the sum of the breakdowns' tax
    Cents grandTotal = 0; ///< BT-112 = BT-115: nothing prepaid
};

TaxCategory CategoryOf(TaxCase taxCase, const Line &line);

/// Each breakdown's tax is its rate applied to the sum of its lines, rounded half away from zero
/// to the cent.
Totals ComputeTotals(const Document &document);

/// "1234.50", "-0.05": the decimal form of the e-invoice syntax.
QString CentsText(Cents amount);

} // namespace prov::einvoice
