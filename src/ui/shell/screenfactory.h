// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/screenslots.h"

namespace prov::ui {

/// A new, hidden work screen of \p kind with \p owner as parent; nullptr for a kind whose screen
/// the program does not have (the client area then stays empty).
WorkScreen *CreateWorkScreen(ScreenKind kind, QWidget *owner);

} // namespace prov::ui
