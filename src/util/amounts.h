// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

/// Every amount the program books, stores or sums stays below this in magnitude (at most
/// 999.999.999.999,99): a double still holds it exactly to the cent, and sums of many of them stay
/// finite.
inline constexpr double AmountLimit = 1e12;
/// \p value is finite and below AmountLimit in magnitude.
bool IsAmountInRange(double value);
/// Whether a stored amount text (as StoredTextToAmount reads it) is within AmountLimit: a text that
/// is no number at all reads as 0 and counts as within; "1e308", "1e400", "inf" do not.
bool StoredAmountInRange(const QString &text);
/// The limit as a user reads it: "höchstens 999.999.999.999,99" in the program's number format.
QString AmountLimitText();
/// Halves away from zero, judged on the value's decimal form as amounts are printed.
double RoundToCents(double value);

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
