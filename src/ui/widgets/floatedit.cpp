// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/floatedit.h"

#include "ui/widgets/widgetnames.h"
#include "util/country.h"
#include "util/numberformat.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <cmath>

namespace prov::ui {

namespace {

// What may stand in the edit while typing; parse() decides whether it is a number.
const QRegularExpression kTyping(QStringLiteral("[-+]?[0-9.,']*"));

// Grouped integer digits ("1.234.567"): the first group without a leading zero.
bool IsGrouped(const QString &digits, QChar separator)
{
    // The separator is escaped because "." is a regex metacharacter. With ".": "1.234.567" is
    // grouped. "1234" is not, since at least one separator is needed, and "01.234" is not, since
    // the first group may not start with 0.
    const QString pattern = QStringLiteral("[1-9][0-9]{0,2}(%1[0-9]{3})+").arg(QRegularExpression::escape(separator));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(digits).hasMatch();
}

// The text in C form ("1234.56"), or empty when it is no number in the country's format.
QString ToPlainNumber(const QString &text)
{
    // Accepted C forms: digits with an optional fraction ("12", "12.", "12.5") or a fraction alone
    // (".5").
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]*)?|\\.[0-9]+")));
    const CountrySettings &country = countrySettings();
    const QChar decimal = country.DecimalSeparator;
    const QChar thousands = country.ThousandSeparator;
    QString body = text;
    QString sign;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        sign = body.left(1);
        body.remove(0, 1);
    }
    QString integerPart = body;
    QString fraction;
    bool hasFraction = false;
    // The last decimal separator splits the number. With "," as decimal and "." as thousands
    // separator, "1.234,5" gives the integer part "1.234" and the fraction "5".
    const qsizetype decimalAt = body.lastIndexOf(decimal);
    if (decimalAt >= 0) {
        integerPart = body.left(decimalAt);
        fraction = body.mid(decimalAt + 1);
        hasFraction = true;
    } else if (!IsGrouped(body, thousands)) {
        // The other of "," and "." stands for the decimal separator as well, as it always did.
        const QChar other = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        const qsizetype otherAt = body.indexOf(other);
        // Only a single occurrence counts. With "," as decimal separator, "12.5" becomes 12.5,
        // while "1.234" was already matched as grouped and stays 1234.
        if (otherAt >= 0 && body.count(other) == 1) {
            integerPart = body.left(otherAt);
            fraction = body.mid(otherAt + 1);
            hasFraction = true;
        }
    }
    // Thousands separators are allowed only in the integer part and only in their proper places.
    // "12.34,5" is refused as a whole.
    if (integerPart.contains(thousands)) {
        if (!IsGrouped(integerPart, thousands))
            return {};
        integerPart.remove(thousands);
    }
    // The final check rejects leftovers such as a lone sign ("-" gives an empty body) or a second
    // separator in the fraction.
    const QString result = integerPart + (hasFraction ? QStringLiteral(".") + fraction : QString());
    return plain.match(result).hasMatch() ? sign + result : QString();
}

} // namespace

FloatEdit::FloatEdit(QWidget *parent) : SchemeLineEdit(QStringLiteral("TDCFloatEdit"), parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator admits a sign, digits, ".", "," and "'" while typing; whether the text is a
    // number is decided by parse.
    setValidator(new QRegularExpressionValidator(kTyping, this));
    connect(this, &QLineEdit::editingFinished, this, &FloatEdit::commitText);
}

FloatEdit::FloatEdit(const QString &objectName, const QString &accessibleName, QWidget *parent) : FloatEdit(parent)
{
    NameWidget(this, objectName, accessibleName);
}

std::optional<double> FloatEdit::parse(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    *ok = true;
    if (trimmed.isEmpty())
        return std::nullopt;
    // Any text ToPlainNumber cannot turn into C form ends with ok false.
    const QString plain = ToPlainNumber(trimmed);
    double value = 0;
    *ok = !plain.isEmpty();
    if (*ok)
        value = QLocale::c().toDouble(plain, ok);
    // Values that are not finite are refused as well, even when the conversion reports success.
    if (!*ok || !std::isfinite(value)) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

QString FloatEdit::refusal(const QString &text) const
{
    bool ok = false;
    const std::optional<double> value = parse(text, &ok);
    // The example shows 1234.56 in the country's format, so the hint matches what the user must
    // type.
    const QString example = FormatFloat(QStringLiteral("#,##0.00"), 1234.56);
    if (!ok)
        return QStringLiteral("„%1“ ist keine Zahl (Beispiel: %2).").arg(text.trimmed(), example);
    // With 3 digits allowed, 999.99 is taken and 1000 is refused, because the limit is |value| >=
    // 10^digits.
    if (value && m_maximumIntegerDigits > 0 && std::abs(*value) >= std::pow(10.0, m_maximumIntegerDigits))
        return QStringLiteral("Höchstens %1 Stellen vor dem Komma.").arg(m_maximumIntegerDigits);
    return {};
}

void FloatEdit::setValue(std::optional<double> value)
{
    m_value = value;
    setText(formatted(value));
}

void FloatEdit::setDecimals(int decimals)
{
    // Decimals are clamped to 0..10, and the current value is shown again at the new precision.
    m_decimals = qBound(0, decimals, 10);
    setText(formatted(m_value));
}

QString FloatEdit::formatted(std::optional<double> value) const
{
    if (!value)
        return {};
    // The pattern has one "0" per decimal, for example "0.000" for 3, or "0" for none.
    const QString pattern = m_decimals > 0 ? QStringLiteral("0.") + QString(m_decimals, QLatin1Char('0')) : QStringLiteral("0");
    return FormatFloat(pattern, *value);
}

void FloatEdit::setMaximumIntegerDigits(int digits)
{
    // A negative limit becomes 0, which means no limit.
    m_maximumIntegerDigits = std::max(0, digits);
}

void FloatEdit::commitText()
{
    const QString refused = refusal(text());
    if (!refused.isEmpty()) {
        // Said where the eye is, and the last value comes back: nothing is stored unread.
        QApplication::beep();
        // The hint appears just below the edit.
        QToolTip::showText(mapToGlobal(QPoint(0, height())), refused, this);
        setText(formatted(m_value));
        return;
    }
    bool ok = false;
    std::optional<double> value = parse(text(), &ok);
    // What is stored is what the edit shows.
    if (value)
        value = parse(formatted(value), &ok);
    // The comparison uses the rounded value, so retyping the number already shown emits nothing.
    const bool changed = value != m_value;
    setValue(value);
    if (changed)
        Q_EMIT valueEdited();
}

} // namespace prov::ui
