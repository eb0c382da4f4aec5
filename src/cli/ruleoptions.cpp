// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ruleoptions.h"

#include "cli/plainline.h"
#include "util/error.h"
#include "util/numberformat.h"

#include <QLocale>
#include <QRegularExpression>

namespace prov::cli {

const QStringList &MethodOptionNames()
{
    // Built once on the first call and returned by reference; the position in the list is the
    // ordinal that ordinalOfOption returns, e.g. "sales" is 2.
    static const QStringList names = {QStringLiteral("inactive"), QStringLiteral("entries-only"), QStringLiteral("sales"),
                                      QStringLiteral("profit"), QStringLiteral("fixed")};
    return names;
}

const QStringList &TaxOptionNames()
{
    static const QStringList names = {QStringLiteral("high"), QStringLiteral("low"), QStringLiteral("none")};
    return names;
}

const QStringList &EntryTypeOptionNames()
{
    static const QStringList names = {QStringLiteral("sales"), QStringLiteral("fixed"), QStringLiteral("profit")};
    return names;
}

int ordinalOfOption(const QStringList &names, const QString &text, const QString &what)
{
    // Linear search, with the text trimmed and compared case-insensitively, so " Profit " in
    // MethodOptionNames gives 3; the first match wins.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    // The error quotes the text as given, untrimmed, and lists every allowed name.
    throw Error(QStringLiteral("Unbekannte %1 \"%2\": erlaubt sind %3.").arg(what, text, names.join(QStringLiteral(", "))));
}

double ruleValueOption(const QString &text)
{
    // An optional sign, digits, and at most one separator followed by more digits: "12,5" and "-3"
    // match, while ".5", "1e3" and "1.000,5" do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    const QString trimmed = text.trimmed();
    bool ok = number.match(trimmed).hasMatch();
    // The comma becomes a point and the C locale parses it, so the system locale cannot change the
    // result: "12,5" gives 12.5. When the pattern fails, ok stays false and parsing is skipped.
    const double value = ok ? QLocale::c().toDouble(QString(trimmed).replace(QLatin1Char(','), QLatin1Char('.')), &ok) : 0;
    if (!ok)
        throw Error(QStringLiteral("Der Wert \"%1\" ist keine Zahl (Beispiel: 12,5).").arg(text));
    return value;
}

int keyOption(const QString &text, const QString &what)
{
    // Any text that TextToInteger cannot read raises an Error naming \p what.
    const std::optional<int> key = TextToInteger(text);
    if (!key)
        throw Error(QStringLiteral("%1 \"%2\" ist keine Zahl.").arg(what, text));
    return *key;
}

QString ruleOutcomeText(RuleOutcome outcome)
{
    switch (outcome) {
    case RuleOutcome::Added:
        return QStringLiteral("Regel angelegt.");
    case RuleOutcome::Changed:
        return QStringLiteral("Regel geändert.");
    case RuleOutcome::Unchanged:
        return QStringLiteral("Regel unverändert.");
    case RuleOutcome::Removed:
        return QStringLiteral("Regel gelöscht.");
    case RuleOutcome::Absent:
        return QStringLiteral("Keine Regel vorhanden.");
    }
    // Reached only for a value outside the five enumerators.
    return {};
}

void printRule(QTextStream &out, Connection &connection, RuleKind kind, int key, const QString &missing)
{
    const QStringList titles = RulesOverviewTitles();
    // Reads the whole overview and prints only the first row whose kind and key both match.
    for (const RuleOverviewRow &row : ReadRulesOverview(connection)) {
        if (row.kind != kind || row.key != key)
            continue;
        const QStringList texts = RulesOverviewTexts(row);
        // Titles and texts are paired by index; value() gives an empty text past the end of texts,
        // so missing or empty columns are skipped rather than failing.
        for (int i = 0; i < titles.size(); ++i) {
            if (!texts.value(i).isEmpty())
                out << "  " << titles.at(i) << ": " << plainLine(texts.value(i)) << '\n';
        }
        return;
    }
    out << missing << '\n';
}

void printRecomputeHint(QTextStream &out, RuleOutcome outcome)
{
    // For the other outcomes the hint is printed, since the rule was added, changed or removed.
    if (outcome == RuleOutcome::Unchanged || outcome == RuleOutcome::Absent)
        return;
    out << "Geänderte Regeln gelten für neue Buchungen; gebuchte, noch nicht ausgezahlte Provisionen bleiben, "
           "bis sie neu berechnet werden (provisions-cli rebook).\n";
}

} // namespace prov::cli
