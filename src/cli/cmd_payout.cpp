// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "settlement/settlementengine.h"
#include "store/connection.h"
#include "util/dates.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/wrongcall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace prov::cli {

namespace {

// Marks the commissions of the selected list as paid out, either all of them or one order, and
// --undo takes one order back. The settlement is opened and run for the selection. An empty list
// stops with nothing changed. Otherwise the marks are set through SetPaidOut, and the list's sums
// and the payout report are printed as text or JSON. The exit status is PassedOverExitCode when
// --all passed over unreadable orders or when orders changed since the list was made; these
// warnings go to stderr after the output.
QString usage()
{
    return QStringLiteral("provisions-cli payout DIR ") + selectionSynopsis(true)
        + QStringLiteral(" (--all [--only-paid-invoices] | --order NUMMER [--undo]) [--json]");
}

// Moves the list to the one row of order number \p orderNumber; refuses when the number is not
// listed or listed more than once (numbers of different document kinds may repeat).
void selectOrderRow(SettlementEngine &engine, int orderNumber)
{
    Table &rows = engine.workTable();
    QStringList matches;
    Bookmark match;
    // The whole table is scanned: the bookmark keeps the last match, and every match is described
    // for the error.
    for (rows.first(); !rows.eof(); rows.next()) {
        // Matched on ID_ORDER; ORGID is printed so that repeated numbers can be told apart.
        if (rows.fieldByName(QStringLiteral("ID_ORDER")).asInteger() != orderNumber)
            continue;
        match = rows.bookmark();
        matches.append(QStringLiteral("  ID %1, %2, %3, %4")
                           .arg(rows.fieldByName(QStringLiteral("ORGID")).asString(),
                                DateToDisplayText(rows.fieldByName(QStringLiteral("DATE")).asDateTime()),
                                plainLine(rows.fieldByName(QStringLiteral("OrderAdress")).asString()),
                                plainLine(engine.DisplayText(rows, QStringLiteral("Vertreter_Provision"), false))));
    }
    if (matches.isEmpty())
        throw Error(QStringLiteral("Der Auftrag %1 ist nicht in der Liste (Auswahl mit --year, --period, --address, "
                                   "--payout prüfen; eine Auszahlung zurücknehmen: --payout paid).")
                        .arg(orderNumber));
    if (matches.size() > 1)
        throw Error(QStringLiteral("Die Nummer %1 steht mehrmals in der Liste; es wird nichts geändert:\n%2")
                        .arg(orderNumber)
                        .arg(matches.join(QLatin1Char('\n'))));
    // Reached only with exactly one match, so the row left current is that match.
    rows.gotoBookmark(match);
}

// This run's own marks, which is what is to be paid; the list's sums follow.
QJsonObject payoutJson(const SettlementEngine &engine)
{
    const PayoutReport &report = engine.payoutReport();
    QJsonArray changed;
    for (int number : report.changedOrders)
        changed.append(number);
    QJsonArray marked;
    for (int id : report.markedOrderIDs)
        marked.append(id);
    const SettlementSums sums = engine.sums();
    // The key is "paid_out" or "taken_back", depending on report.paidOut, so the object's name
    // shows the direction of the change.
    return {{report.paidOut ? QStringLiteral("paid_out") : QStringLiteral("taken_back"),
             QJsonObject{{QStringLiteral("orders"), report.marked},
                         {QStringLiteral("net"), report.net},
                         {QStringLiteral("gross"), report.gross},
                         {QStringLiteral("order_ids"), marked}}},
            {QStringLiteral("marked_meanwhile"), report.markedMeanwhile},
            {QStringLiteral("changed"), changed},
            {QStringLiteral("lines"), QJsonArray::fromStringList(PayoutReportLines(report))},
            {QStringLiteral("sums"),
             QJsonObject{{QStringLiteral("paid_net"), sums.paidNet},
                         {QStringLiteral("open_net"), sums.openNet},
                         {QStringLiteral("lines"), QJsonArray::fromStringList(engine.sumLines())}}},
            {QStringLiteral("passed_over"), engine.passedOverOrders()}};
}

int runPayout(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    const SettlementSelection selection = takeSelectionOptions(arguments, true);
    const bool all = takeFlag(arguments, QStringLiteral("--all"));
    const bool onlyPaidInvoices = takeFlag(arguments, QStringLiteral("--only-paid-invoices"));
    const std::optional<QString> order = takeOption(arguments, QStringLiteral("--order"));
    const bool undo = takeFlag(arguments, QStringLiteral("--undo"));
    const bool json = takeFlag(arguments, QStringLiteral("--json"));
    const QString location = takeLocation(arguments, usage());
    // Exactly one of --all and --order; --undo only with --order; --only-paid-invoices only with
    // --all. So "--all --undo" and "--order 5 --only-paid-invoices" are refused.
    if (all == order.has_value() || (all && undo) || (!all && onlyPaidInvoices))
        throw WrongCall(QStringLiteral("Aufruf: %1").arg(usage()));
    bool isNumber = false;
    // isNumber stays false without --order, but the check below applies only when --order was
    // given.
    const int orderNumber = order ? order->trimmed().toInt(&isNumber) : 0;
    if (order && !isNumber)
        throw Error(QStringLiteral("Die Auftragsnummer \"%1\" ist keine Zahl.").arg(*order));

    const std::unique_ptr<Connection> connection = openSettlementConnection(location, Access::ReadWrite);
    SettlementEngine engine;
    openSettlement(engine, *connection, selection);
    engine.setPayOnlyPaidInvoices(onlyPaidInvoices);
    engine.run();
    // What could not be read was not paid out: "all" is not the complete payout asked for.
    const auto passedOverStatus = [&engine, all] {
        // Without --all, passed-over orders leave the status at 0; only the complete payout counts
        // them.
        if (!all || engine.passedOverOrders() == 0)
            return 0;
        QTextStream(stderr) << "Achtung: " << PassedOverOrdersText(engine.passedOverOrders()) << '\n';
        return PassedOverExitCode;
    };
    if (engine.workTable().isEmpty()) {
        QTextStream(stderr) << "Die Liste ist leer; es wurde nichts geändert.\n";
        // An empty list can still come with passed-over orders, which --all reports here.
        return passedOverStatus();
    }
    // "--all" is the user's answer to the question the window asks first; it is said with its answer.
    if (all) {
        // The question is put only when marking would actually happen; SetPaidOut follows either
        // way.
        if (engine.payoutWouldMark())
            StandardErrorMessageHandler(true).askHtmlQuestion(SettlementEngine::PayAllQuestion(), {}, {});
        engine.SetPaidOut(true, true);
    } else {
        selectOrderRow(engine, orderNumber);
        // !undo marks, or takes back with --undo; the second argument is true only for the --all
        // run.
        engine.SetPaidOut(!undo, false);
    }
    QTextStream out(stdout);
    if (json) {
        out << QJsonDocument(payoutJson(engine)).toJson(QJsonDocument::Indented);
    } else {
        // The sums come first, then the report lines.
        for (const QString &line : engine.sumLines() + PayoutReportLines(engine.payoutReport()))
            out << line << '\n';
    }
    // Flushed before the warnings on stderr, so on a shared terminal they come after the output.
    out.flush();
    // Taken before the changed-orders check, so the passed-over warning is printed in both cases.
    const int status = passedOverStatus();
    // Not paid is what changed since the list: the clerk lists again and pays it then.
    const QList<int> &changed = engine.payoutReport().changedOrders;
    if (changed.isEmpty())
        return status;
    QTextStream(stderr) << "Achtung: " << ChangedOrdersText(changed) << '\n';
    // Changed orders give PassedOverExitCode even when the passed-over status was 0.
    return PassedOverExitCode;
}

const bool registered = registerCommand(
    {QStringLiteral("payout"),
     QStringLiteral("DIR ") + selectionSynopsis(true)
         + QStringLiteral(" (--all [--only-paid-invoices] | --order NUMMER [--undo]) [--json]   markiert Provisionen als ausgezahlt"),
     runPayout});

} // namespace

} // namespace prov::cli
