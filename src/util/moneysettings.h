// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

/// The second currency of the suite settings.
struct TAlterCurrencyInfo
{
    bool Enabled = false;
    double Rate = 1.5;            ///< units of the second currency per unit of the main currency
    QString Name = QStringLiteral(" 2.W.");
    bool RoundToFiveCents = false;
    bool SinglePricesUnrounded = false;
};

/// The part of the suite settings that the amount helpers read: tax rates and the second currency.
/// The full settings record derives from it and registers itself as the current instance.
struct MoneySettings
{
    double TaxRate1 = 0;
    double TaxRate2 = 0;
    TAlterCurrencyInfo AlternateCurrency;
};

/// The registered settings, or nullptr before any exist.
MoneySettings *currentMoneySettings();
void setCurrentMoneySettings(MoneySettings *settings);

} // namespace prov
