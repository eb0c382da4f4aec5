// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/addresstextquery.h"

namespace prov::ui {

namespace {

// Builds the expression one character at a time: "*" becomes ".*", "?" becomes ".", anything else
// is escaped. It is anchored, so the whole field must match; e.g. "M?ller*" matches "Müller GmbH"
// but not "Herr Müller".
QRegularExpression wildcardExpression(const QString &pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // DotMatchesEverything lets "*" and "?" also cover line breaks in multi-line fields.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

AddressTextQuery::AddressTextQuery(const QString &text)
{
    bool modeSet = false;
    // Runs of blanks produce no empty words.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool isAnd = word.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0;
        const bool isOr = word.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0;
        if (isAnd || isOr) {
            // Only the first AND or OR sets the mode and later ones are dropped, so "a OR b AND c"
            // needs any one word.
            if (!modeSet)
                m_mode = isOr ? Mode::Any : Mode::All;
            modeSet = true;
            continue;
        }
        const bool wrapped = word.startsWith(QLatin1Char('*')) || word.endsWith(QLatin1Char('*'));
        // "abc" becomes "*abc*" and so matches inside a text, while "abc*" keeps its anchor at the
        // start.
        m_words.append(wrapped ? word : QLatin1Char('*') + word + QLatin1Char('*'));
    }
    for (const QString &word : std::as_const(m_words))
        m_patterns.append(wildcardExpression(word));
}

bool AddressTextQuery::matches(const QString &fieldText) const
{
    // A query without words matches nothing, although All mode would otherwise accept every field.
    if (m_patterns.isEmpty())
        return false;
    for (const QRegularExpression &pattern : m_patterns) {
        const bool hit = pattern.match(fieldText).hasMatch();
        if (hit && m_mode == Mode::Any)
            return true;
        if (!hit && m_mode == Mode::All)
            return false;
    }
    // Reached only after every pattern was tried: in All mode all of them hit, in Any mode none
    // did.
    return m_mode == Mode::All;
}

QStringList AddressTextQuery::necessaryTexts() const
{
    QStringList texts;
    static const QRegularExpression wildcards(QStringLiteral("[*?]"));
    for (const QString &word : m_words) {
        QString longest;
        // Splitting at wildcards keeps the longest literal run, e.g. "*ab?cde*" gives "ab" and
        // "cde" and keeps "cde"; a word made only of wildcards leaves nothing.
        for (const QString &run : word.split(wildcards, Qt::SkipEmptyParts)) {
            if (run.size() > longest.size())
                longest = run;
        }
        // In All mode a wildcard-only word just adds no text, because the other words still have
        // to match.
        if (!longest.isEmpty())
            texts.append(longest);
        else if (m_mode == Mode::Any)
            return {}; // this word alone may match any field
    }
    return texts;
}

} // namespace prov::ui
