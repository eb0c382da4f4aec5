// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/amounts.h"

#include "util/country.h"
#include "util/moneysettings.h"
#include "util/numberformat.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace prov {

namespace {
// Reads, rounds and converts amounts. Amount text is read strictly against the country's decimal
// separator, and halves are judged on the 15-digit decimal form the program prints. The percentage
// and currency helpers end in ApplyCurrencyRounding, which rounds to five cents in Swiss mode or
// for a second currency set to do so. Money and country settings are read on every call; without
// money settings, tax rates read 0 and no second currency counts as enabled.
const TAlterCurrencyInfo *enabledAlternateCurrency()
{
    const MoneySettings *settings = currentMoneySettings();
    return (settings && settings->AlternateCurrency.Enabled) ? &settings->AlternateCurrency : nullptr;
}

bool alternateRoundsToFiveCents()
{
    const MoneySettings *settings = currentMoneySettings();
    return settings && settings->AlternateCurrency.RoundToFiveCents;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Optional sign, digits with at most one decimal separator, optional exponent; nothing else.
bool isPlainNumber(QStringView text, QChar separator)
{
    // Digits on both sides of the separator count together, so "5.", ".5" and "-.5" pass while "."
    // and "1e" fail. A second separator or a thousands mark stops the scan and fails the final
    // check.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    int digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == separator) {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            ++i;
        const qsizetype exponentStart = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == text.size();
}
} // namespace

// Halves are judged on the value's decimal form to 15 significant digits, as amounts are shown:
// 1.025 is stored as 1.02499999…, but it is printed and paid as a half and goes up to 1.05.
double RoundToFiveCents(double value)
{
    if (!std::isfinite(value))
        return value;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    // buffer: d.dddddddddddddde±x, the value is the 15 digits × 10^(x − 14).
    long long digits = buffer[0] - '0';
    for (int i = 2; i < 16; ++i)
        digits = digits * 10 + (buffer[i] - '0');
    // buffer + 17 starts at the exponent's sign, which atoi reads along with its digits.
    const int exponent = std::atoi(buffer + 17) - 14;
    if (exponent >= 0)
        return value; // a whole number of at least 15 digits has no cents to round
    // digits × 20 < 2·10^16, so from 10^17 on the quotient is below a half and rounds to 0.
    long long steps = 0;
    if (exponent > -17) {
        long long divisor = 1;
        for (int i = 0; i < -exponent; ++i)
            divisor *= 10;
        // Example: 1.025 prints as 1.02500000000000e+00, giving digits 102500000000000 and
        // exponent −14. With divisor 10^14, steps = (2.05·10^15 + 5·10^13) / 10^14 = 21, and 21 /
        // 20 = 1.05.
        steps = (digits * 20 + divisor / 2) / divisor;
    }
    // Rounding works on the magnitude and the sign is put back here, so −1.025 gives −1.05.
    return double(std::signbit(value) ? -steps : steps) / 20;
}

bool IsAmountInRange(double value)
{
    return std::fabs(value) < AmountLimit; // false for NaN as well
}

bool StoredAmountInRange(const QString &text)
{
    QString plain = text.trimmed();
    // A stored amount may use either separator, so a comma is turned into the point the C locale
    // expects.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // An overflowing number is not ok but comes back infinite.
    return !(ok || std::isinf(value)) || IsAmountInRange(value);
}

QString AmountLimitText()
{
    // The printed limit is the largest cent amount below AmountLimit.
    return QStringLiteral("höchstens ") + FormatFloat(QStringLiteral("#,##0.00"), 999999999999.99);
}

double RoundToCents(double value)
{
    if (!IsAmountInRange(value))
        return value;
    const long double cents = static_cast<long double>(value) * 100;
    // Only an amount next to a half cent needs the decimal judgement; binary rounding is exact
    // everywhere else and much cheaper.
    if (std::fabs(cents - std::floor(cents) - 0.5L) < 1e-6L)
        return TextToAmount(FormatFloat(QStringLiteral("0.00"), value));
    return double(std::round(cents) / 100);
}

double ApplyCurrencyRounding(double value, bool mainCurrency)
{
    // Swiss mode rounds every amount. Otherwise only second-currency amounts are rounded, and only
    // when that currency is set to five cents.
    if (countrySettings().SwissMode || (!mainCurrency && alternateRoundsToFiveCents()))
        return RoundToFiveCents(value);
    return value;
}

double AddPercent(bool mainCurrency, double amount, double percent)
{
    // The percentage is taken in long double and narrowed to double once, before currency
    // rounding.
    const long double a = amount;
    return ApplyCurrencyRounding(double(a + a / 100 * percent), mainCurrency);
}

double SubtractPercent(bool mainCurrency, double amount, double percent)
{
    const long double a = amount;
    return ApplyCurrencyRounding(double(a - a / 100 * percent), mainCurrency);
}

double RemovePercent(bool mainCurrency, double amount, double percent)
{
    const long double a = amount;
    // Takes the percentage back out of a gross amount: 119 with 19 gives 119 · 100 / 119 = 100.
    return ApplyCurrencyRounding(double(a * 100 / (static_cast<long double>(percent) + 100)), mainCurrency);
}

double ToAlternateCurrencyRounded(bool mainCurrency, double amount)
{
    return ApplyCurrencyRounding(ToAlternateCurrency(amount), mainCurrency);
}

double ToAlternateCurrency(double amount)
{
    return double(static_cast<long double>(amount) * AlternateRate());
}

double FromAlternateCurrency(double amount)
{
    const double rate = AlternateRate();
    // A zero rate leaves the amount unconverted.
    return rate == 0 ? amount : double(static_cast<long double>(amount) / rate);
}

double AlternateRate()
{
    const TAlterCurrencyInfo *alternate = enabledAlternateCurrency();
    // Without an enabled second currency, the fixed fallback rate applies.
    return alternate ? alternate->Rate : 1.5;
}

QString AlternateCurrencyText()
{
    const TAlterCurrencyInfo *alternate = enabledAlternateCurrency();
    return alternate ? alternate->Name : QStringLiteral(" 2.W.");
}

double TaxRateByIndex(int taxIndex)
{
    const MoneySettings *settings = currentMoneySettings();
    const double high = settings ? settings->TaxRate1 : 0;
    const double low = settings ? settings->TaxRate2 : 0;
    switch (taxIndex) {
    case 0:
        return high;
    case 1:
        return low;
    case 2:
        return 0;
    default:
        // Any other index yields the lower of the two rates.
        return low < high ? low : high;
    }
}

QString RoundAmountText(const QString &text, bool singlePrice, int kind)
{
    bool round = false;
    // Kind 1 follows Swiss mode, with its exemption for single prices. Kind 0 follows the second
    // currency's settings, and any other kind is never rounded.
    if (kind == 1) {
        round = countrySettings().SwissMode && !(singlePrice && countrySettings().SinglePricesNot5Rappen);
    } else if (kind == 0) {
        const MoneySettings *settings = currentMoneySettings();
        round = settings && settings->AlternateCurrency.RoundToFiveCents
                && !(singlePrice && settings->AlternateCurrency.SinglePricesUnrounded);
    }
    if (!round)
        return text;
    const QString rounded = FloatToText(RoundToFiveCents(TextToAmount(text)));
    // A result of "0", which includes text that is no number, leaves the text as it was typed.
    return rounded == QLatin1String("0") ? text : rounded;
}

double TextToAmount(const QString &text)
{
    const QChar separator = countrySettings().DecimalSeparator;
    const QString trimmed = text.trimmed();
    // Text with thousands separators, two separators or other characters fails here and reads as
    // 0. Example: "1.234,56" with "," as the separator.
    if (!isPlainNumber(trimmed, separator))
        return 0;
    QString plain = trimmed;
    plain.replace(separator, QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value) ? value : 0;
}

double StoredTextToAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The point is tried first. A text without any separator already passes there, while "1,5"
    // passes only on the comma.
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        if (isPlainNumber(trimmed, separator)) {
            bool ok = false;
            const double value = QLocale::c().toDouble(QString(trimmed).replace(separator, QLatin1Char('.')), &ok);
            return ok && std::isfinite(value) ? value : 0;
        }
    }
    return 0;
}

QString NormalizeNumberText(const QString &text)
{
    const QChar separator = countrySettings().DecimalSeparator;
    QString normalized = text.trimmed();
    normalized.replace(QLatin1Char('.'), separator);
    normalized.replace(QLatin1Char(','), separator);
    return normalized;
}

} // namespace prov
