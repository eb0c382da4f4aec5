// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace prov {
class Connection;
}

namespace prov::ui {

/// "DATEV-Export" of the settlement screen: asks where the booking batch of the chosen year and
/// period goes, writes it for representative \p adressId (all for 0 or less) and shows what it
/// wrote. When nothing new is to be booked it offers to write the exported bookings again.
/// Errors are shown, never thrown.
void RunDatevExport(QWidget *parent, Connection &connection, const QString &yearText, int periodIndex, int adressId);

} // namespace prov::ui
