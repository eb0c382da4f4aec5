// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov::cli {

/// \p text fit for one line of plain output: control characters (tab, line breaks, NUL, ESC, ...)
/// are shown escaped ("\t", "\n", "\x1b"), so a stored name can neither split a line nor steer
/// the terminal.
QString plainLine(const QString &text);

} // namespace prov::cli
