// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/columnlayout.h"

#include <QSet>
#include <algorithm>

namespace prov::ui {

QList<ColumnState> ColumnLayout::defaults(const QList<DataSetColumn> &columns, int defaultWidth)
{
    QList<ColumnState> states;
    // Index order; a width of 0 or less becomes defaultWidth, so width 0 with a default of 80
    // gives 80.
    for (int i = 0; i < columns.size(); ++i)
        states.append({i, columns.at(i).width > 0 ? columns.at(i).width : defaultWidth, !columns.at(i).hidden});
    return states;
}

QString ColumnLayout::encode(const QList<ColumnState> &states, const QList<DataSetColumn> &columns)
{
    QStringList entries;
    for (const ColumnState &state : states) {
        // Indices outside the column list are skipped. For example, {2,120,false} for field NAME
        // gives "NAME,120,0".
        if (state.column < 0 || state.column >= columns.size())
            continue;
        entries.append(QStringLiteral("%1,%2,%3").arg(columns.at(state.column).field).arg(state.width).arg(state.visible ? 1 : 0));
    }
    return entries.join(QLatin1Char(';'));
}

QList<ColumnState> ColumnLayout::decode(const QString &text, const QList<DataSetColumn> &columns, int defaultWidth)
{
    // The defaults serve both to fill in columns the text lacks and as the whole answer when
    // nothing stays visible.
    const QList<ColumnState> fallback = defaults(columns, defaultWidth);
    QList<ColumnState> states;
    QSet<int> placed;
    // SkipEmptyParts ignores a trailing ';' and doubled separators.
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() != 3)
            continue;
        const QString field = parts.at(0).trimmed();
        const auto found = std::find_if(columns.cbegin(), columns.cend(), [&field](const DataSetColumn &column) {
            // Matching ignores case, so a stored name in other letter case still finds its column.
            return column.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        // For an unknown field this equals columns.size() and is only used after the check below.
        const int column = int(found - columns.cbegin());
        bool widthOk = false;
        const int width = parts.at(1).trimmed().toInt(&widthOk);
        const QString visible = parts.at(2).trimmed();
        // An entry is skipped for an unknown field, a column already placed (the first wins), a
        // width that is not an integer or lies outside 8..4000, or a visible flag other than
        // exactly 0 or 1.
        if (found == columns.cend() || placed.contains(column) || !widthOk || width < kMinimumWidth || width > kMaximumWidth
            || (visible != QLatin1String("0") && visible != QLatin1String("1")))
            continue;
        placed.insert(column);
        states.append({column, width, visible == QLatin1String("1")});
    }
    // Unplaced columns follow in their default order with their default width and visibility.
    for (const ColumnState &state : fallback) {
        if (!placed.contains(state.column))
            states.append(state);
    }
    const bool anyVisible = std::any_of(states.cbegin(), states.cend(), [](const ColumnState &state) { return state.visible; });
    // Columns A (hidden by default) and B with text "B,100,0" leave none visible, so the defaults
    // are returned. No columns at all give an empty list.
    return anyVisible || states.isEmpty() ? states : fallback;
}

} // namespace prov::ui
