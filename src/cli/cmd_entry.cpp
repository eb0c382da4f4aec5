// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/ruleoptions.h"
#include "cli/settlementoptions.h"
#include "store/connection.h"
#include "util/error.h"
#include "util/wrongcall.h"

#include <QTextStream>

namespace prov::cli {

namespace {

// Shows, changes or removes the commission entry of one article or one article group. The
// arguments become an optional change, a delete flag and exactly one key. The connection is opened
// read-write only when something is changed or removed. A RuleKeeper applies the change and its
// outcome is printed, then the entry as it now stands, then a recompute hint when something was
// done. The options text is shared by the usage line and the command registration.
const QString Options = QStringLiteral("(--article ID | --group NR) [--type sales|fixed|profit] [--value WERT] "
                                       "[--end TT.MM.JJJJ|none] [--delete]");

QString usage()
{
    return QStringLiteral("provisions-cli entry DIR ") + Options;
}

EntryChange takeChange(QStringList &arguments)
{
    EntryChange change;
    // The text is looked up among EntryTypeOptionNames, with "Art" as the label for an error.
    if (const std::optional<QString> type = takeOption(arguments, QStringLiteral("--type")))
        change.type = ordinalOfOption(EntryTypeOptionNames(), *type, QStringLiteral("Art"));
    if (const std::optional<QString> value = takeOption(arguments, QStringLiteral("--value")))
        change.value = ruleValueOption(*value);
    if (const std::optional<QString> end = takeOption(arguments, QStringLiteral("--end"))) {
        // "none" or nothing takes the end date back.
        const bool none = end->trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
        const QDate day = none ? QDate() : dayFromOption(*end);
        change.endDate = day.isValid() ? toDateTime(day) : 0;
    }
    return change;
}

int runEntry(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    const std::optional<QString> article = takeOption(arguments, QStringLiteral("--article"));
    const std::optional<QString> group = takeOption(arguments, QStringLiteral("--group"));
    const EntryChange change = takeChange(arguments);
    const bool remove = takeFlag(arguments, QStringLiteral("--delete"));
    const QString location = takeLocation(arguments, usage());
    // True when both or neither key option was given; both cases are refused with the same
    // message.
    if (bool(article) == bool(group))
        throw WrongCall(QStringLiteral("Es gehört genau eine von --article und --group dazu.\nAufruf: %1").arg(usage()));
    // Any of the three parts counts as a change; combined with --delete it is refused below.
    const bool changing = change.type || change.value || change.endDate;
    if (remove && changing)
        throw WrongCall(QStringLiteral("--delete verträgt sich mit keiner anderen Angabe.\nAufruf: %1").arg(usage()));
    // The label names the kind of key in keyOption's error for a malformed number.
    const int key = article ? keyOption(*article, QStringLiteral("Der Artikel")) : keyOption(*group, QStringLiteral("Die Artikelgruppe"));

    const std::unique_ptr<Connection> connection =
        openSettlementConnection(location, changing || remove ? Access::ReadWrite : Access::ReadOnly);
    QTextStream out(stdout);
    std::optional<RuleOutcome> outcome;
    if (changing || remove) {
        RuleKeeper keeper(*connection);
        // Four cases: remove or set, for an article or a group. The outcome is kept so that the
        // hint can follow the printed entry.
        outcome = remove ? (article ? keeper.removeArticleEntry(key) : keeper.removeGroupEntry(key))
                                           : (article ? keeper.setArticleEntry(key, change) : keeper.setGroupEntry(key, change));
        out << ruleOutcomeText(*outcome) << '\n';
    }
    // Read from the same connection after any change, so it shows the current state; the given
    // text is printed when there is no entry.
    printRule(out, *connection, article ? RuleKind::Article : RuleKind::Group, key,
              article ? QStringLiteral("Für den Artikel %1 ist keine Provision eingetragen.").arg(key)
                      : QStringLiteral("Für die Artikelgruppe %1 ist keine Provision eingetragen.").arg(key));
    if (outcome)
        printRecomputeHint(out, *outcome);
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("entry"),
     QStringLiteral("DIR ") + Options + QStringLiteral("   Provision eines Artikels oder einer Artikelgruppe zeigen, ändern oder beenden"),
     runEntry});

} // namespace

} // namespace prov::cli
