// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/floatedit.h"

#include "ui/widgets/widgetnames.h"
#include "util/numberformat.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <cmath>

namespace prov::ui {

namespace {

// What may stand in the edit while typing; parse() decides whether it is a number.
const QRegularExpression kTyping(QStringLiteral("[-+]?[0-9]*([.,][0-9]*)?"));

} // namespace

FloatEdit::FloatEdit(QWidget *parent) : SchemeLineEdit(QStringLiteral("TDCFloatEdit"), parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(kTyping, this));
    connect(this, &QLineEdit::editingFinished, this, &FloatEdit::commitText);
}

FloatEdit::FloatEdit(const QString &objectName, const QString &accessibleName, QWidget *parent) : FloatEdit(parent)
{
    NameWidget(this, objectName, accessibleName);
}

std::optional<double> FloatEdit::parse(const QString &text, bool *ok)
{
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("[-+]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)")));
    const QString trimmed = text.trimmed();
    *ok = true;
    if (trimmed.isEmpty())
        return std::nullopt;
    double value = 0;
    *ok = number.match(trimmed).hasMatch();
    if (*ok)
        value = QLocale::c().toDouble(QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')), ok);
    if (!*ok || !std::isfinite(value)) {
        *ok = false;
        return std::nullopt;
    }
    return value;
}

void FloatEdit::setValue(std::optional<double> value)
{
    m_value = value;
    setText(formatted(value));
}

void FloatEdit::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 10);
    setText(formatted(m_value));
}

QString FloatEdit::formatted(std::optional<double> value) const
{
    if (!value)
        return {};
    const QString pattern = m_decimals > 0 ? QStringLiteral("0.") + QString(m_decimals, QLatin1Char('0')) : QStringLiteral("0");
    return FormatFloat(pattern, *value);
}

void FloatEdit::commitText()
{
    bool ok = false;
    const std::optional<double> value = parse(text(), &ok);
    if (!ok) {
        QApplication::beep();
        setText(formatted(m_value));
        return;
    }
    const bool changed = value != m_value;
    setValue(value);
    if (changed)
        Q_EMIT valueEdited();
}

} // namespace prov::ui
