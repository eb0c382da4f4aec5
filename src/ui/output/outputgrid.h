// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gridcolumns.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTableView>



namespace prov::ui {

/// A screen's grid as the list output sees it: its columns in display order (hidden ones with
/// width 0), which the output prints and exports and the layouts of the dialog rearrange. The view
/// shows a DataSetModel; \p definition gives each field's title and alignment.
class OutputGrid
{
public:
    OutputGrid(QTableView *view, const QString &layoutKey, const GridColumns &definition);

    QTableView *view() const { return m_view; }
    /// The key of the grid's rows in USERGRIDOUT.TXT: its name followed by its layout key.
    QString layoutStoreKey() const;

    GridColumns columns() const;
    /// Shows the columns of \p columns in their order and widths; the grid's other columns are hidden.
    void setColumns(const GridColumns &columns);
    /// Shows or hides the column of \p field (shown again in its defined width when it had none).
    void setColumnVisible(const QString &field, bool visible);

    /// Whether the grid fits its columns to the view on its own (the last column stretches).
    bool autoSizing() const;
    void setAutoSizing(bool on);

    /// The whole arrangement, to put back after the output.
    QByteArray saveState() const;
    void restoreState(const QByteArray &state);

private:
    int logicalColumn(const QString &field) const;
    GridColumn definedColumn(const QString &field) const;

    QPointer<QTableView> m_view;
    QString m_layoutKey;
    GridColumns m_definition;
};

} // namespace prov::ui
