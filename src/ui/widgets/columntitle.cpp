// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/columntitle.h"

#include "settlement/gridcolumns.h"

namespace prov::ui {

ColumnTitle ParseColumnTitle(const QString &marked)
{
    // Splits at the first "/b" and joins both parts after PlainColumnTitle. The second value is
    // where the bold part starts in the joined title, or -1 with no mark or nothing after it. "Sum
    // /bEUR" gives "Sum EUR" and 4 when PlainColumnTitle leaves both parts unchanged.
    const qsizetype mark = marked.indexOf(QLatin1String("/b"));
    if (mark < 0)
        return {PlainColumnTitle(marked), -1};
    const QString before = PlainColumnTitle(marked.left(mark));
    const QString bold = PlainColumnTitle(marked.mid(mark + 2));
    return {before + bold, bold.isEmpty() ? -1 : before.size()};
}

} // namespace prov::ui
