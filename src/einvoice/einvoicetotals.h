// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "einvoice/einvoicedocument.h"

namespace prov::einvoice {

/// The sums of a document as the rule sets check them: one tax breakdown, since every line of a
/// commission statement carries the representative's one tax case.
struct Totals
{
    QString categoryCode; ///< S, E or AE
    double rate = 0;      ///< percent, 0 outside category S
    Cents lineTotal = 0;  ///< BT-106 = BT-109 = BT-116: no allowances or charges
    Cents tax = 0;        ///< BT-110 = BT-117
    Cents grandTotal = 0; ///< BT-112 = BT-115: nothing prepaid
};

/// The tax is the rate applied to the sum of the lines, rounded half away from zero to the cent.
Totals ComputeTotals(const Document &document);

/// "1234.50", "-0.05": the decimal form of the e-invoice syntax.
QString CentsText(Cents amount);

} // namespace prov::einvoice
