// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prov::ui {

/// Lets screen readers announce a combo box by its accessible name (its label), with the chosen
/// entry as its value. Qt's own interface on Linux gives the chosen entry as the name, so "Jahr"
/// would be heard as "2025". Call once after the application object exists.
void installComboBoxAccessibility();

} // namespace prov::ui
