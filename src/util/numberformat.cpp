// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/numberformat.h"

#include "util/country.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace prov {

namespace {

constexpr int kSignificantDigits = 15;

// A value as decimal digits: 0.<digits> × 10^exponent. Zero has no digits.
struct DecimalDigits
{
    QByteArray digits;
    int exponent = 0;
    bool negative = false;
};

// The value to 15 significant digits, then (when decimals >= 0) rounded to that many places with
// halves away from zero. Judging halves on the 15-digit form makes 2.675 round up like the figure shows.
DecimalDigits toDecimalDigits(double value, int decimals)
{
    DecimalDigits d;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
    d.digits.append(buffer[0]);
    d.digits.append(buffer + 2, kSignificantDigits - 1);
    d.exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    d.negative = std::signbit(value);

    if (decimals >= 0) {
        const int keep = d.exponent + decimals;
        if (keep < 0) {
            d.digits.clear();
        } else if (keep < d.digits.size()) {
            const bool roundUp = d.digits.at(keep) >= '5';
            d.digits.truncate(keep);
            if (roundUp) {
                int i = keep - 1;
                while (i >= 0 && d.digits.at(i) == '9')
                    d.digits[i--] = '0';
                if (i >= 0) {
                    ++d.digits[i];
                } else {
                    d.digits.prepend('1');
                    ++d.exponent;
                }
            }
        }
    }
    while (d.digits.endsWith('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d = {};
    return d;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Position after the quoted literal that starts at \p start (an unterminated one runs to the end).
qsizetype skipQuoted(const QString &pattern, qsizetype start)
{
    const qsizetype end = pattern.indexOf(pattern.at(start), start + 1);
    return end < 0 ? pattern.size() : end + 1;
}

// Up to three sections: positive;negative;zero.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < pattern.size();) {
        if (isQuote(pattern.at(i))) {
            i = skipQuoted(pattern, i);
        } else if (pattern.at(i) == QLatin1Char(';') && sections.size() < 2) {
            sections.append(pattern.mid(begin, i - begin));
            begin = ++i;
        } else {
            ++i;
        }
    }
    sections.append(pattern.mid(begin));
    return sections;
}

struct Layout
{
    int integerPlaceholders = 0;
    int minIntegerDigits = 0; ///< from the first '0' before the point on
    int decimalPlaceholders = 0;
    int minDecimals = 0; ///< up to the last '0' after the point
    bool thousands = false;
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

Layout analyse(const QString &section)
{
    Layout layout;
    int firstZero = -1;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            i = skipQuoted(section, i);
            continue;
        }
        if (isPlaceholder(c) && !afterPoint) {
            if (c == QLatin1Char('0') && firstZero < 0)
                firstZero = layout.integerPlaceholders;
            ++layout.integerPlaceholders;
        } else if (isPlaceholder(c)) {
            ++layout.decimalPlaceholders;
            if (c == QLatin1Char('0'))
                layout.minDecimals = layout.decimalPlaceholders;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            layout.thousands = true;
        }
        ++i;
    }
    layout.minIntegerDigits = firstZero < 0 ? 0 : layout.integerPlaceholders - firstZero;
    return layout;
}

QString applySection(const QString &section, const Layout &layout, const DecimalDigits &d, bool withMinus)
{
    const CountrySettings &country = countrySettings();

    QByteArray integerDigits;
    QByteArray fractionDigits;
    if (d.exponent > 0) {
        integerDigits = d.digits.left(d.exponent);
        integerDigits.append(QByteArray(d.exponent - integerDigits.size(), '0'));
        fractionDigits = d.digits.mid(d.exponent);
    } else {
        fractionDigits = QByteArray(-d.exponent, '0') + d.digits;
    }
    if (integerDigits.size() < layout.minIntegerDigits)
        integerDigits.prepend(QByteArray(layout.minIntegerDigits - integerDigits.size(), '0'));
    const int n = int(integerDigits.size());
    const int decimalsShown = std::max(int(fractionDigits.size()), layout.minDecimals);

    QString out;
    if (withMinus)
        out += QLatin1Char('-');
    bool integerDone = false;
    const auto emitInteger = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            out += QLatin1Char(integerDigits.at(k));
            const int remaining = n - 1 - k;
            if (layout.thousands && remaining > 0 && remaining % 3 == 0)
                out += country.ThousandSeparator;
        }
        integerDone = true;
    };

    int integerIndex = 0;
    int decimalIndex = 0;
    bool pointSeen = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            const qsizetype close = section.indexOf(c, i + 1);
            out += section.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? section.size() : close + 1;
            continue;
        }
        if (isPlaceholder(c) && !pointSeen) {
            const int index = integerIndex++;
            const int extra = n - layout.integerPlaceholders;
            if (index == 0 && extra > 0) {
                emitInteger(0, extra + 1);
            } else if (index + extra >= 0) {
                emitInteger(index + extra, index + extra + 1);
            }
        } else if (isPlaceholder(c)) {
            const int index = decimalIndex++;
            if (index < fractionDigits.size())
                out += QLatin1Char(fractionDigits.at(index));
            else if (index < layout.minDecimals)
                out += QLatin1Char('0');
        } else if (c == QLatin1Char('.')) {
            // Only the first point is the decimal point; later ones vanish, as in the format notation.
            if (!pointSeen) {
                pointSeen = true;
                if (layout.integerPlaceholders == 0)
                    emitInteger(0, n);
                if (decimalsShown > 0)
                    out += country.DecimalSeparator;
            }
        } else if (c != QLatin1Char(',')) {
            out += c;
        }
        ++i;
    }
    if (!integerDone && layout.integerPlaceholders == 0)
        out += QString::fromLatin1(integerDigits);
    return out;
}

std::optional<QString> specialValueText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return std::nullopt;
}

} // namespace

QString FormatFloat(const QString &pattern, double value)
{
    if (const auto special = specialValueText(value))
        return *special;
    if (pattern.isEmpty())
        return FloatToText(value);

    const QStringList sections = splitSections(pattern);
    int index = (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) ? 1 : 0;
    Layout layout = analyse(sections.at(index));
    DecimalDigits digits = toDecimalDigits(value, layout.decimalPlaceholders);
    if (digits.digits.isEmpty() && sections.size() > 2 && !sections.at(2).isEmpty()) {
        index = 2;
        layout = analyse(sections.at(index));
    }
    if (sections.at(index).isEmpty())
        return FloatToText(value);
    return applySection(sections.at(index), layout, digits, digits.negative && index == 0);
}

QString FloatToText(double value)
{
    if (const auto special = specialValueText(value))
        return *special;
    const DecimalDigits d = toDecimalDigits(value, -1);
    if (d.digits.isEmpty())
        return QStringLiteral("0");

    const QChar separator = countrySettings().DecimalSeparator;
    QString text = d.negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits);
    if (d.exponent > kSignificantDigits || d.exponent < -3) {
        text += digits.at(0);
        if (digits.size() > 1)
            text += separator + digits.mid(1);
        text += QLatin1Char('E') + QString::number(d.exponent - 1);
    } else if (d.exponent <= 0) {
        text += QLatin1Char('0') + QString(separator) + QString(-d.exponent, QLatin1Char('0')) + digits;
    } else {
        text += digits.left(d.exponent).leftJustified(d.exponent, QLatin1Char('0'));
        if (digits.size() > d.exponent)
            text += separator + digits.mid(d.exponent);
    }
    return text;
}

std::optional<int> TextToInteger(const QString &text)
{
    QStringView rest = QStringView(text).trimmed();
    bool negative = false;
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+'))) {
        negative = rest.front() == QLatin1Char('-');
        rest = rest.mid(1);
    }
    int base = 10;
    if (rest.startsWith(QLatin1Char('$'))) {
        base = 16;
        rest = rest.mid(1);
    } else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        rest = rest.mid(2);
    }
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), [base](QChar c) {
            return base == 16 ? QStringLiteral("0123456789abcdefABCDEF").contains(c) : c.isDigit() && c.unicode() < 0x80;
        }))
        return std::nullopt;
    bool ok = false;
    const qlonglong magnitude = rest.toLongLong(&ok, base);
    const qlonglong value = negative ? -magnitude : magnitude;
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

int AmountDecimals()
{
    switch (countrySettings().DecimalsMode) {
    case 1:
        return 3;
    case 4:
        return 4;
    default:
        return 2;
    }
}

QString AmountFormat()
{
    return QStringLiteral("#######.") + QString(AmountDecimals(), QLatin1Char('0'));
}

QString AmountFormatWide()
{
    return QStringLiteral("#############0.") + QString(AmountDecimals(), QLatin1Char('0'));
}

QString AmountFormatWide2()
{
    return QStringLiteral("#############0.00");
}

QString SparseAmountFormat()
{
    return QStringLiteral("##################.##");
}

QString FormatAmountWithCurrency(double value)
{
    return FormatFloat(AmountFormatWide2() + countrySettings().CurrencyText, value);
}

} // namespace prov
