// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace prov {

class DataSet;

/// One column of a grid as the list output sees it; a width of 0 hides it.
struct GridColumn
{
    QString field;
    QString title;
    int width = 0;
    bool alignRight = false; ///< amounts

    bool operator==(const GridColumn &other) const = default;
};

using GridColumns = QList<GridColumn>;

/// The texts a list shows for its values: the grid, its hints, the printout and the CSV export
/// all ask it, so they all show the same.
class GridTextLayout
{
public:
    virtual ~GridTextLayout() = default;
    /// The text of \p field on the current record of \p row; \p forHint asks for the long form.
    virtual QString DisplayText(DataSet &row, const QString &field, bool forHint) = 0;
};

/// A column title without the grid's title mark-up ("/b" and "+").
QString PlainColumnTitle(const QString &title);

/// The columns with a width above 0, in grid order.
GridColumns VisibleColumns(const GridColumns &columns);

} // namespace prov
