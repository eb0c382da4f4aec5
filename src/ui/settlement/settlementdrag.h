// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

class DataGrid;

/// What a dragged row of the address list carries: the address ID as text for an entitled address,
/// nothing for "Alle" (0) and "Spezielle Provisionen" (-1), which cannot be dropped.
QString AddressDragIdentifier(int adressId);
/// The text shown while dragging an address row: its name, or "Hier nicht möglich".
QString AddressDragText(int adressId, const QString &info);

/// What a dragged commission row carries: the order's ID (ORGID) of the current row as text.
QString OrderDragIdentifier(SettlementEngine &engine);
/// The text shown while dragging a commission row: the order's number.
QString OrderDragText(SettlementEngine &engine);

/// Lets address rows (kind 0) and commission rows (kind 2, the order's ID, shown by its number)
/// be dragged out to the suite.
void EnableSettlementDragOut(DataGrid &addressGrid, DataGrid &commissionGrid, SettlementEngine &engine);

} // namespace prov::ui
