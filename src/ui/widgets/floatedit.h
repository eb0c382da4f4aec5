// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/schemelineedit.h"

#include <optional>

namespace prov::ui {

/// A number edit that can be empty (no value) in the program's number format: digits, a sign and
/// one decimal separator ("," or "." typed alike); the text is shown with the set decimals when
/// the edit is left. Text that is no number (pasted) is refused and the last value comes back.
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

Q_SIGNALS:
    /// The user changed the value (on leaving the edit or Enter).
    void valueEdited();

private:
    void commitText();
    QString formatted(std::optional<double> value) const;

    std::optional<double> m_value;
    int m_decimals = 2;
};

} // namespace prov::ui
