// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datasetmodel.h"

#include <QFontMetrics>
#include <QList>
#include <QString>

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

class DataGrid;

/// The address list's one column: INFO titled "Name".
QList<DataSetColumn> AddressListColumns();
/// The digit width of the font the column widths were laid out for (numbers and dates fill them).
inline constexpr int DesignedDigitWidth = 5;
/// The commission grid's nine columns with their titles and widths; the widths grow by \p scale
/// (never shrink), so that a larger screen font still fits the dates and amounts.
QList<DataSetColumn> CommissionColumns(double scale = 1.0);
/// How much wider than the designed font \p metrics' characters are.
double ColumnWidthScale(const QFontMetrics &metrics);

/// Shows the engine's working table in \p grid with the settlement's texts and hints. Unless the
/// user stored a layout of the grid, the commission amount comes third, after number and date.
void SetUpCommissionGrid(DataGrid &grid, SettlementEngine &engine);

/// True for the columns whose title click sorts the list: those with an index of the same name in
/// the working table (ID_ORDER, DATE, OrderAdress, Vertreter, Vertreter_Provision,
/// Vertreter_Provision_IsClose).
bool IsSortableCommissionField(const QString &field);

} // namespace prov::ui
