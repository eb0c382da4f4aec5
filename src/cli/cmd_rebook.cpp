// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "rules/provisionsget.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementtexts.h"
#include "store/connection.h"
#include "suite/rebooking.h"
#include "suite/rebooksums.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/wrongcall.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace prov::cli {

namespace {

// Recomputes the commissions of documents that are not yet paid out, for a year, a period and an
// address, or as a dry run that changes nothing. Two options that this command does not take are
// refused first, and then the selection is parsed. For a single address a settlement is opened
// only for its refusal. RebookPeriod does the work, with progress on stderr; its problems are
// shown as messages, and the counts and sum lines go to stdout. Passed-over documents give
// PassedOverExitCode.
const QString Usage = QStringLiteral("provisions-cli rebook DIR [--year JAHR] [--period ZEITRAUM] [--address ID] [--dry-run]");

int runRebook(const QStringList &arguments)
{
    QStringList rest = arguments;
    // Refused by name before takeSelectionOptions, with the wording of an unknown option.
    for (const char *foreign : {"--payout", "--paid-invoices-only"}) {
        if (rest.contains(QLatin1String(foreign)))
            throw WrongCall(QStringLiteral("Unbekannte Option %1.\nAufruf: %2").arg(QLatin1String(foreign), Usage));
    }
    const SettlementSelection options = takeSelectionOptions(rest, true);
    const bool dryRun = takeFlag(rest, QStringLiteral("--dry-run"));
    const QString location = takeLocation(rest, Usage);
    // 0 means all entitled addresses; only negative numbers are refused here.
    if (options.adressId < 0)
        throw Error(QStringLiteral("--address erwartet die Adresse eines Provisionsberechtigten (0: alle)."));

    registerRuleClasses();
    // A dry run changes nothing: it works where the user may only read.
    const std::unique_ptr<Connection> connection =
        openSettlementConnection(location, dryRun ? Access::ReadOnly : Access::ReadWrite);
    if (options.adressId > 0) {
        // The same refusal as settle's for an address that is not entitled.
        SettlementEngine engine;
        openSettlement(engine, *connection, options);
    }
    RebookSelection selection;
    // The bounds come from the year text and the period index of the parsed selection.
    selection.period = SettlementPeriodBounds(options.yearText, options.periodIndex);
    selection.adressId = options.adressId;
    selection.dryRun = dryRun;

    QTextStream err(stderr);
    QElapsedTimer timer;
    timer.start();
    qint64 shown = -1;
    const RebookSummary summary = RebookPeriod(*connection, selection, [&](int done, int total) {
        // One line a second at most: a terminal, not a log.
        if (done != total && shown >= 0 && timer.elapsed() - shown < 1000)
            return;
        shown = timer.elapsed();
        err << done << " von " << total << " Belegen\n";
        err.flush();
    });

    // Problems are shown before the summary.
    for (const QString &problem : summary.problems)
        ShowHtmlMessage(problem);
    QTextStream out(stdout);
    out << (dryRun ? "Probelauf, nichts geändert: " : "Neu gebucht: ") << summary.recomputed << " Belege neu berechnet, "
        << summary.changed << " geändert, " << summary.unchanged << " unverändert, " << summary.skippedPaidOut
        << " ausgezahlte übersprungen, " << summary.passedOver << " unlesbare übergangen (" << timer.elapsed() / 1000.0
        << " s).\n";
    // Each sum line is indented under the summary and passed through plainLine.
    for (const QString &line : RebookSumLines(summary))
        out << "  " << plainLine(line) << '\n';
    // Only documents passed over as unreadable change the exit status; skipped paid-out documents
    // do not.
    if (summary.passedOver == 0)
        return 0;
    // Flushed so the summary on stdout comes before the warning on stderr.
    out.flush();
    QTextStream(stderr) << "Achtung: " << PassedOverOrdersText(summary.passedOver) << '\n';
    return PassedOverExitCode;
}

const bool registered = registerCommand(
    {QStringLiteral("rebook"),
     QStringLiteral("DIR [--year JAHR] [--period ZEITRAUM] [--address ID] [--dry-run]   berechnet die Provisionen "
                    "nicht ausgezahlter Rechnungen und Gutschriften neu"),
     runRebook});

} // namespace

} // namespace prov::cli
