// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace prov::ui {

/// The set-up every form and screen does at the end of its constructor, once its controls exist:
/// with \p fit, a window with a border is fitted into its monitor's work area; then the user's
/// colour scheme is applied to it and its controls.
void PrepareForm(QWidget *form, bool fit);

} // namespace prov::ui
