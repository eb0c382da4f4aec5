// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datasetmodel.h"

#include <QList>
#include <QString>

namespace prov::ui {

/// One column of a grid as the user arranged it.
struct ColumnState
{
    int column = 0;   ///< index into the grid's column list
    int width = 0;    ///< pixels
    bool visible = true;
    bool operator==(const ColumnState &) const = default;
};

/// The user's arrangement of a grid's columns in display order, stored per user as one text
/// "FIELD,width,visible;..." so that columns added in a later version simply join at the end.
class ColumnLayout
{
public:
    static constexpr int kMinimumWidth = 8;
    static constexpr int kMaximumWidth = 4000;

    /// The columns in their given order, widths as given (\p defaultWidth where 0), visible unless
    /// marked hidden.
    static QList<ColumnState> defaults(const QList<DataSetColumn> &columns, int defaultWidth);
    static QString encode(const QList<ColumnState> &states, const QList<DataSetColumn> &columns);
    /// The stored order and sizes merged with \p columns: unknown or repeated fields and damaged
    /// entries are skipped, columns the text lacks follow with their defaults; a text that leaves
    /// no column visible gives the defaults.
    static QList<ColumnState> decode(const QString &text, const QList<DataSetColumn> &columns, int defaultWidth);
};

} // namespace prov::ui
