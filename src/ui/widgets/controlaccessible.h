// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prov::ui {

/// What a screen reader may do with a button and where it finds controls:
/// - a push button, check box or option button offers "Press" (and "Toggle" when it can be
///   checked), and each runs the button's click, so that a toggled filter runs as a clicked one
///   does (Qt's own toggle only flips the state);
/// - a plain container (a QWidget or QFrame without an interface of its own) leaves the children
///   out that were hidden, so that a hidden editor's buttons are not in the tree.
/// Call once after the application object exists.
void installControlAccessibility();

} // namespace prov::ui
