// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/settlementerror.h"

#include "ui/common/markup.h"
#include "util/error.h"
#include "util/messages.h"

namespace prov::ui {

// Only prov::Error is caught; any other exception reaches the caller. The false result lets a
// multi-step action stop after the failed step.
bool ShowingErrors(const QString &heading, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Error &error) {
        ShowError(heading, error);
        return false;
    }
}

void ShowError(const QString &heading, const Error &error)
{
    // Both heading and message are escaped, so markup in an error text shows as plain characters.
    ShowHtmlMessage(QStringLiteral("<B>") + escapeMarkup(heading) + QStringLiteral(":<BR></B>") + escapeMarkup(error.message()));
}

} // namespace prov::ui
