// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementyears.h"

#include "store/filterterm.h"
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
    orders.setFilter(FilterTerm::anyOf(QStringLiteral("POT"), {5, 1})
                     && FilterTerm::compare(QStringLiteral("DATE"), FilterNode::Op::GreaterEqual, QDate(1900, 1, 1)));
    orders.setFiltered(true);
    orders.first();
    if (orders.eof())
        return std::nullopt;
    const DateTime date = orders.fieldByName(QStringLiteral("DATE")).asDateTime();
    return YearOfDate(date);
}

} // namespace prov
