// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/schemelineedit.h"

#include <optional>

namespace prov::ui {

/// A number edit that can be empty (no value) in the program's number format: digits, a sign, the
/// country's thousands separator in its places and one decimal separator (without thousands
/// separators "," or "." typed alike); the value is rounded to the set decimals and shown so when the
/// edit is left. Text that is no number is refused with a hint at the edit and the last value comes
/// back.
class FloatEdit : public SchemeLineEdit
{
    Q_OBJECT
public:
    explicit FloatEdit(QWidget *parent = nullptr);
    FloatEdit(const QString &objectName, const QString &accessibleName, QWidget *parent = nullptr);

    std::optional<double> value() const { return m_value; }
    void setValue(std::optional<double> value);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    /// The value of \p text as this edit reads it: empty text gives none, text that is no number
    /// gives std::nullopt with \p ok false.
    static std::optional<double> parse(const QString &text, bool *ok);
    /// Values with more digits before the separator are refused; 0 (the start): any.
    void setMaximumIntegerDigits(int digits);
    /// Why \p text would be refused, or empty when it is taken.
    QString refusal(const QString &text) const;

Q_SIGNALS:
    /// The user changed the value (on leaving the edit or Enter).
    void valueEdited();

private:
    void commitText();
    QString formatted(std::optional<double> value) const;

    std::optional<double> m_value;
    int m_decimals = 2;
    int m_maximumIntegerDigits = 0;
};

} // namespace prov::ui
