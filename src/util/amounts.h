// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

double RoundToFiveCents(double value);
double ApplyCurrencyRounding(double value, bool mainCurrency);
double AddPercent(bool mainCurrency, double amount, double percent);
double SubtractPercent(bool mainCurrency, double amount, double percent);
double RemovePercent(bool mainCurrency, double amount, double percent);
double ToAlternateCurrencyRounded(bool mainCurrency, double amount);
double ToAlternateCurrency(double amount);
double FromAlternateCurrency(double amount);
double AlternateRate();
QString AlternateCurrencyText();
double TaxRateByIndex(int taxIndex);
/// Kind 1: main currency, 0: second currency.
QString RoundAmountText(const QString &text, bool singlePrice, int kind);

/// The number in \p text with the program's decimal separator and no thousands separators; 0 otherwise.
double TextToAmount(const QString &text);
/// A number this program stored as text under any country setting: the decimal separator may be
/// "." or "," (stored numbers have no thousands separators); 0 otherwise.
double StoredTextToAmount(const QString &text);
/// \p text trimmed, every "." and "," replaced by the program's decimal separator.
QString NormalizeNumberText(const QString &text);

} // namespace prov
