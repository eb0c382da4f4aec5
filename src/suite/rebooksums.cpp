// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suite/rebooksums.h"

#include "suite/rebooking.h"
#include "util/numberformat.h"

namespace prov {

// Builds one display line per entry of byRepresentative, in the map's iteration order; an empty
// summary gives an empty list.
QStringList RebookSumLines(const RebookSummary &summary)
{
    QStringList lines;
    for (auto it = summary.byRepresentative.constBegin(); it != summary.byRepresentative.constEnd(); ++it) {
        // The key fills %1 through QString::number, so it is numeric. The before and after amounts
        // both go through the shared currency formatter.
        lines.append(QStringLiteral("%1 %2: vorher %3, nachher %4")
                         .arg(QString::number(it.key()), it->name, FormatAmountWithCurrency(it->before),
                              FormatAmountWithCurrency(it->after)));
    }
    return lines;
}

} // namespace prov
