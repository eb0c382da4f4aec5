// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/gridcolumns.h"

namespace prov {

// Removes every occurrence of both marks, so "/bSumme+" becomes "Summe"; a lone "/" stays.
QString PlainColumnTitle(const QString &title)
{
    QString plain = title;
    plain.remove(QStringLiteral("/b"));
    plain.remove(QLatin1Char('+'));
    return plain;
}

GridColumns VisibleColumns(const GridColumns &columns)
{
    GridColumns visible;
    for (const GridColumn &column : columns) {
        // A column of width 0 or below is left out, and the kept columns stay in order.
        if (column.width > 0)
            visible.append(column);
    }
    return visible;
}

} // namespace prov
