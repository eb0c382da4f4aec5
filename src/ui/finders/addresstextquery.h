// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace prov::ui {

/// The words of the address finder's full-text search: split at blanks; "AND" or "OR" (any case,
/// the first one decides) joins them, without one all words must match; each word is a pattern
/// over a whole field text without regard to case ("*" any run, "?" one character), and a word
/// without "*" at either end gets one at both, so that it is found inside the text.
class AddressTextQuery
{
public:
    enum class Mode { All, Any };

    explicit AddressTextQuery(const QString &text);

    Mode mode() const { return m_mode; }
    QStringList words() const { return m_words; }
    bool isEmpty() const { return m_words.isEmpty(); }
    bool matches(const QString &fieldText) const;
    /// Texts of which a matching field contains at least one (the longest run of each word
    /// without wildcards); empty when a matching field need contain none, such as for "*".
    QStringList necessaryTexts() const;

private:
    Mode m_mode = Mode::All;
    QStringList m_words;
    QList<QRegularExpression> m_patterns;
};

} // namespace prov::ui
