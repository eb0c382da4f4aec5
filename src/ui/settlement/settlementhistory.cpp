// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/settlement/settlementhistory.h"

#include "settlement/settlementengine.h"
#include "ui/journal/historylauncher.h"
#include "ui/settlement/settlementdrag.h"

namespace prov::ui {

HistoryLauncher *createOrderHistory(QWidget *screen, DataGrid &commissionGrid, SettlementEngine &engine)
{
    SettlementEngine *settlement = &engine;
    return new HistoryLauncher(
        screen, &commissionGrid, [settlement] { return settlement->connection(); },
        [settlement]() -> std::optional<HistorySubject> {
            // The order number as the list shows it: the journal names orders by it.
            const int number = OrderDragText(*settlement).toInt();
            if (number <= 0)
                return std::nullopt;
            JournalFilter filter;
            filter.orderNumber = number;
            return HistorySubject{QStringLiteral("Auftrag %1").arg(number), filter};
        });
}

} // namespace prov::ui
