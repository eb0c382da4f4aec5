// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/searchturns.h"

#include "store/connection.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace prov::ui {

SearchTurns::SearchTurns(DataSet &dataSet)
{
    m_sinceTurn.start();
    if (auto *table = qobject_cast<Table *>(&dataSet))
        m_connection = table->connection();
    if (m_connection)
        m_connection->setProgressHandler([this] { take(); });
}

SearchTurns::~SearchTurns()
{
    if (m_connection)
        m_connection->setProgressHandler({});
}

void SearchTurns::take(bool now)
{
    // Events run from the engine's handler may start statements of their own: never nested.
    if (m_turning || (!now && m_sinceTurn.elapsed() < kTurnMs))
        return;
    QScopedValueRollback turning(m_turning, true);
    QCoreApplication::processEvents();
    m_sinceTurn.restart();
}

} // namespace prov::ui
