// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

namespace prov {
class Error;
}

namespace prov::ui {

/// Runs one user action; a prov::Error it raises is shown as a bold \p heading followed by the
/// error's text (escaped) and swallowed, so the screen goes on. Returns false after an error.
bool ShowingErrors(const QString &heading, const std::function<void()> &action);

/// Shows \p error as ShowingErrors does.
void ShowError(const QString &heading, const prov::Error &error);

} // namespace prov::ui
