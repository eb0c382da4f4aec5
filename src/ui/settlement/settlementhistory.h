// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

class DataGrid;
class HistoryLauncher;

/// "Verlauf" of the settlement list's current order: a button (for the caller to place) and an
/// entry of the commission grid's row menu.
HistoryLauncher *createOrderHistory(QWidget *screen, DataGrid &commissionGrid, SettlementEngine &engine);

} // namespace prov::ui
