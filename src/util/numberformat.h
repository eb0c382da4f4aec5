// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace prov {

/// Formats \p value with a FormatFloat pattern ("#############0.00", "00.00 %", "#,##0.00",
/// a quoted literal such as " SFr\".\"") in the program's number format. Halves round away from zero,
/// judged on the value's decimal form to 15 significant digits.
QString FormatFloat(const QString &pattern, double value);

/// The shortest decimal text of \p value with up to 15 significant digits and the program's decimal
/// separator, no thousands separators; exponent form only for very small or large numbers.
QString FloatToText(double value);

int AmountDecimals();
QString AmountFormat();
QString AmountFormatWide();
QString AmountFormatWide2();
QString SparseAmountFormat();

/// An integer as the program reads one from a file or the command line: blanks around it, an optional sign,
/// decimal digits, or hexadecimal after "0x" or "$"; nothing when the text is not such an integer.
std::optional<int> TextToInteger(const QString &text);

/// An amount as the module shows it: AmountFormatWide2() followed by CurrencyText, as printed.
QString FormatAmountWithCurrency(double value);

} // namespace prov
