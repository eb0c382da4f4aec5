// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementyears.h"

#include "store/table.h"
#include "util/dates.h"

namespace prov {

std::optional<int> FirstSettlementYear(Connection &connection)
{
    Table orders(&connection);
    orders.setTableName(QStringLiteral("Auftraege"));
    orders.open();
    orders.setIndexName(QStringLiteral("DATE"));
    // Orders without a date sort first and belong to no year.
    orders.setFilter(QStringLiteral("(POT=5 OR POT=1) AND DATE>=\"01.01.1900\""));
    orders.setFiltered(true);
    orders.first();
    if (orders.eof())
        return std::nullopt;
    const DateTime date = orders.fieldByName(QStringLiteral("DATE")).asDateTime();
    return YearOfDate(date);
}

} // namespace prov
