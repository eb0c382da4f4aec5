// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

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

/// An amount as the module shows it: AmountFormatWide2() followed by CurrencyText, as printed.
QString FormatAmountWithCurrency(double value);

} // namespace prov
