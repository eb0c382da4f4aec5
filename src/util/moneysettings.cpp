// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/moneysettings.h"

namespace prov {

namespace {
MoneySettings *g_current = nullptr;
} // namespace

MoneySettings *currentMoneySettings()
{
    return g_current;
}

void setCurrentMoneySettings(MoneySettings *settings)
{
    g_current = settings;
}

} // namespace prov
