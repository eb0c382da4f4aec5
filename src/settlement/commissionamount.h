// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prov {

struct CommissionAmount
{
    double net = 0;
    double gross = 0;
};

/// The commission a list row shows of a stored amount: in the main currency, to the cent, so that
/// the printed lines add up to the printed sums.
double ListedAmount(double stored, bool alternateCurrency);

/// An order's commission as the settlement sums it: \p provision in the main currency, gross at
/// the representative's tax index \p taxIndex, both negative for a cancelled order (\p orderStatus 6).
CommissionAmount OrderCommissionAmount(double provision, int orderStatus, int taxIndex);

} // namespace prov
