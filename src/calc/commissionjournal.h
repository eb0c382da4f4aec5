// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/journal.h"

namespace prov {

class TAdressExInfo;

/// The journal entry of an order whose commission record went from \p before to \p after: the
/// representative, the commission, the payout mark and note that changed, and those of \p kept.
JournalChange orderCommissionChange(const QString &action, int idOrder, const TAdressExInfo &before,
                                    const TAdressExInfo &after, const QStringList &kept = {});

/// Whether an order's record carries a commission already (booking it again replaces one).
bool hasCommission(const TAdressExInfo &record);

} // namespace prov
