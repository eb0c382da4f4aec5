// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/searchturns.h"

#include "store/table.h"

namespace prov::ui {

SearchTurns::SearchTurns(DataSet &dataSet)
{
    // Events run from the engine's handler may start statements of their own: the turns never nest.
    if (auto *table = qobject_cast<Table *>(&dataSet))
        m_turns.turnDuringStatements(table->connection());
}

void SearchTurns::take(bool now)
{
    if (now)
        m_turns.turn();
    else
        m_turns.turnWhenDue();
}

} // namespace prov::ui
