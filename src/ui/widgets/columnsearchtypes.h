// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov::ui {

/// The value of one column search: the text typed in the grid, or the key chosen in a column
/// finder (then \p caption is the chosen entry).
struct ColumnSearchValue
{
    QString text;
    bool chosenKey = false;
    QString caption;
};

/// What a column offers instead of typed text: \p showValues names a column finder class (first
/// line) and its entries, \p keyValues the key field (first line, the column's field when empty)
/// and one key text per entry. Both empty: the grid collects typed text.
struct ColumnChoices
{
    QStringList showValues;
    QStringList keyValues;
};

} // namespace prov::ui
