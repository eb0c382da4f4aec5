// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/rulekeeper.h"
#include "rules/rulesoverview.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace prov::cli {

/// The command line's names of the methods in ordinal order: inactive, entries-only, sales,
/// profit, fixed.
const QStringList &MethodOptionNames();
/// The names of the tax indexes: high, low, none.
const QStringList &TaxOptionNames();
/// The names of the entry types: sales, fixed, profit.
const QStringList &EntryTypeOptionNames();
/// The ordinal of \p text among \p names (any letter case); raises prov::Error naming \p what and
/// the names for anything else.
int ordinalOfOption(const QStringList &names, const QString &text, const QString &what);

/// A rule's value: digits with a comma or a point before the decimals ("12,5", "-3", "0.75");
/// raises prov::Error for anything else.
double ruleValueOption(const QString &text);
/// A record number (address, article, group); raises prov::Error naming \p what when \p text is no
/// whole number.
int keyOption(const QString &text, const QString &what);

/// "Regel angelegt.", "Regel geändert.", ...: what a rule action did.
QString ruleOutcomeText(RuleOutcome outcome);
/// Prints the rule of \p kind with \p key as the overview shows it, one "title: text" line each;
/// \p missing when there is none.
void printRule(QTextStream &out, Connection &connection, RuleKind kind, int key, const QString &missing);
/// After a change: the open commissions keep their old values until they are recomputed.
void printRecomputeHint(QTextStream &out, RuleOutcome outcome);

} // namespace prov::cli
