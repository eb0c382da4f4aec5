// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/commissionamount.h"

#include "util/amounts.h"

namespace prov {

double ListedAmount(double stored, bool alternateCurrency)
{
    // A converted amount gets the main currency's rounding, as the calculator gives a main one.
    return RoundToCents(alternateCurrency ? ApplyCurrencyRounding(FromAlternateCurrency(stored), true) : stored);
}

CommissionAmount OrderCommissionAmount(double provision, int orderStatus, int taxIndex)
{
    constexpr int StatusCancelled = 6;
    // To the cent, as printed: the lines of a statement add up to its sums.
    CommissionAmount amount{provision, RoundToCents(AddPercent(true, provision, TaxRateByIndex(taxIndex)))};
    if (orderStatus == StatusCancelled) {
        amount.net = -amount.net;
        amount.gross = -amount.gross;
    }
    return amount;
}

} // namespace prov
