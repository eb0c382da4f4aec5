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

// Implements the "representative" command, which shows the commission rule of one address and
// changes it first when --method, --value or --tax is given. runRepresentative takes --address and
// the change options out of the arguments and takes the data directory from what is left. It opens
// the connection read-write only when something changes, lets RuleKeeper apply the change, and
// then prints the rule as the connection holds it. The same option synopsis feeds the usage text
// and the registered help line.
const QString Options = QStringLiteral("--address ID [--method inactive|entries-only|sales|profit|fixed] [--value WERT] "
                                       "[--tax high|low|none]");

QString usage()
{
    return QStringLiteral("provisions-cli representative DIR ") + Options;
}

// Each of the three options stays unset in the change when it is absent. The ordinal found among
// the option names is cast straight to the enum, so the order of each name list has to follow its
// enum.
RepresentativeChange takeChange(QStringList &arguments)
{
    RepresentativeChange change;
    if (const std::optional<QString> method = takeOption(arguments, QStringLiteral("--method")))
        change.method = TProvisionsMethode(ordinalOfOption(MethodOptionNames(), *method, QStringLiteral("Methode")));
    if (const std::optional<QString> value = takeOption(arguments, QStringLiteral("--value")))
        change.value = ruleValueOption(*value);
    if (const std::optional<QString> tax = takeOption(arguments, QStringLiteral("--tax")))
        change.tax = TSteuerIndex(ordinalOfOption(TaxOptionNames(), *tax, QStringLiteral("Steuer")));
    // "Inaktiv." is the absence of the rule: it has no value or tax to set.
    if (change.method == prvm_inactiv && (change.value || change.tax))
        throw WrongCall(QStringLiteral("--method inactive verträgt sich mit keiner anderen Angabe.\nAufruf: %1").arg(usage()));
    return change;
}

int runRepresentative(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    const std::optional<QString> address = takeOption(arguments, QStringLiteral("--address"));
    // All options are taken before the location, so takeLocation sees only the directory that
    // remains.
    const RepresentativeChange change = takeChange(arguments);
    const QString location = takeLocation(arguments, usage());
    if (!address)
        throw WrongCall(QStringLiteral("Es fehlt --address.\nAufruf: %1").arg(usage()));
    const int adressId = keyOption(*address, QStringLiteral("Die Adresse"));
    // A call with only --address just shows the rule; this flag chooses both the access mode and
    // whether RuleKeeper runs.
    const bool changing = change.method || change.value || change.tax;

    const std::unique_ptr<Connection> connection =
        openSettlementConnection(location, changing ? Access::ReadWrite : Access::ReadOnly);
    QTextStream out(stdout);
    // The outcome stays empty when nothing changes, so the recompute hint below follows only a
    // change.
    std::optional<RuleOutcome> outcome;
    if (changing) {
        outcome = RuleKeeper(*connection).setRepresentative(adressId, change);
        out << ruleOutcomeText(*outcome) << '\n';
    }
    // The rule is read back from the connection, so after a change the listing shows what was
    // stored, not what was asked for.
    printRule(out, *connection, RuleKind::Address, adressId,
              QStringLiteral("Die Adresse %1 ist nicht provisionsberechtigt.").arg(adressId));
    if (outcome)
        printRecomputeHint(out, *outcome);
    return 0;
}

// Initialising this namespace constant calls registerCommand during static initialisation, before
// main looks up the command by name.
const bool registered = registerCommand(
    {QStringLiteral("representative"),
     QStringLiteral("DIR ") + Options + QStringLiteral("   Provision eines Vertreters zeigen oder ändern"), runRepresentative});

} // namespace

} // namespace prov::cli
