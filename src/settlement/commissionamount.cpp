// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/commissionamount.h"

#include "util/amounts.h"

namespace prov {

CommissionAmount OrderCommissionAmount(double provision, int orderStatus, int taxIndex)
{
    constexpr int StatusCancelled = 6;
    CommissionAmount amount{provision, AddPercent(true, provision, TaxRateByIndex(taxIndex))};
    if (orderStatus == StatusCancelled) {
        amount.net = -amount.net;
        amount.gross = -amount.gross;
    }
    return amount;
}

} // namespace prov
