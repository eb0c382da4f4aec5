// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/ordermodule.h"

#include "calc/adressexinfo.h"
#include "calc/commissionjournal.h"
#include "calc/provisionscalcorder.h"
#include "calc/provisionsrulecache.h"
#include "store/connection.h"
#include "store/dataset.h"
#include "store/dialect.h"
#include "suite/bookingstatements.h"
#include "suite/suiteschema.h"
#include "util/amounts.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/error.h"

#include <algorithm>
#include <optional>

namespace prov {

// Reads an order's lines and stored record and books its commission. ReadOrderLineRow and
// InLineOrder turn position rows into OrderLines in POS order; ReadOrderLines and ReadOrderRecord
// go through the connection's BookingStatements. CalculateOrderCommission computes the totals and
// runs the commission calculator over the lines. bookOrder joins these steps: it reads the order,
// refuses a damaged or paid-out record unless forced, recalculates, writes the booking and
// journals a replaced commission, inside a transaction where the dialect or the journal needs one.
NumberedLine ReadOrderLineRow(DataSet &positions)
{
    NumberedLine entry;
    entry.position = positions.fieldByName(QStringLiteral("POS")).asInteger();
    OrderLine &line = entry.line;
    // ArticleFound and GroupNo keep their defaults here; the row supplies only ART_ID.
    line.ArticleID = positions.fieldByName(QStringLiteral("ART_ID")).asInteger();
    line.Quantity = positions.fieldByName(QStringLiteral("MENGE")).asFloat();
    line.Price = positions.fieldByName(QStringLiteral("PREIS")).asFloat();
    line.PurchasePrice = positions.fieldByName(QStringLiteral("EK")).asFloat();
    line.TaxPercent = positions.fieldByName(QStringLiteral("MWST")).asFloat();
    return entry;
}

// The list is taken by value, so sorting leaves the caller's list untouched, and lines that share
// a POS keep their read order.
QList<OrderLine> InLineOrder(QList<NumberedLine> numbered)
{
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const NumberedLine &a, const NumberedLine &b) { return a.position < b.position; });
    QList<OrderLine> lines;
    lines.reserve(numbered.size());
    for (const NumberedLine &entry : std::as_const(numbered))
        lines.append(entry.line);
    return lines;
}

QList<OrderLine> ReadOrderLines(Connection &connection, int orderID)
{
    return BookingStatements::of(connection).readLines(orderID);
}

// \p readable may be null; when given, it is set to false for a stored record that could not be
// read.
TAdressExInfo ReadOrderRecord(Connection &connection, int idOrder, bool *readable)
{
    TAdressExInfo info;
    const bool read = ReadStoredOrderExInfo(BookingStatements::of(connection).readOrder(idOrder).storedRecord, info);
    if (readable)
        *readable = read;
    return info;
}

OrderTotals CalculateOrderCommission(ProvisionsRuleSource &rules, TAdressExInfo &info, int pot, bool secondCurrency,
                                     const QList<OrderLine> &lines)
{
    // The totals are computed first, so an out-of-range line throws before the calculator runs,
    // and the pattern receives the net.
    const OrderTotals totals = CalculateOrderTotals(lines);
    OrderPattern pattern{info, pot, secondCurrency, totals.Net};
    TProvisionsCalcOrder calculator(rules, pattern);
    ChargeOrderLines(calculator, pattern, lines);
    // Checked only after the calculation, so info may already hold the new values when this
    // throws; bookOrder then writes nothing.
    if (!IsAmountInRange(info.Vertreter_Provision) || !IsAmountInRange(info.Vertreter_DirectProvsion)) {
        throw Error(QStringLiteral("<B>Der Beleg wird nicht gebucht:</B><BR>Seine Provision liegt außerhalb dessen, was "
                                   "ein Betrag fassen kann (%1).")
                        .arg(AmountLimitText()));
    }
    return totals;
}

TAdressExInfo bookOrder(Connection &connection, int idOrder, bool force, QStringList *problems)
{
    // What tells a rule change is installed outside the booking's transaction.
    PrepareRuleCache(connection);
    BookingStatements &statements = BookingStatements::of(connection);
    // Reads and one guarded write, which refuses a record changed meanwhile: where a transaction
    // gives the reads no common snapshot, it would only add round trips.
    std::optional<Transaction> transaction;
    // A transaction opened here covers the reads as well, either when the dialect gives them one
    // snapshot or to nest inside a transaction already open.
    if (connection.dialect().transactionsShareSnapshot() || connection.inTransaction())
        transaction.emplace(connection);
    // The rules' change stamp comes along with the order.
    const BookableOrder order = statements.readOrder(idOrder, RuleStampProbe(connection));
    statements.requireBookingFields();

    TAdressExInfo info;
    // With force, a damaged record is calculated afresh from an empty info instead of being
    // refused.
    if (!ReadStoredOrderExInfo(order.storedRecord, info) && !force) {
        throw Error(QStringLiteral("<B>Die Provisionsdaten des Auftrags %1 können nicht gelesen werden.</B><BR>Sie sind "
                                   "beschädigt; eine neue Buchung würde sie durch neue ersetzen.")
                        .arg(idOrder));
    }
    const bool paidOut = info.Vertreter_Provision_IsClose;
    if (paidOut && !force) {
        throw Error(QStringLiteral("<B>Die Provision des Auftrags %1 ist bereits ausgezahlt.</B><BR>Eine neue "
                                   "Buchung würde die Auszahlung zurücknehmen.")
                        .arg(idOrder));
    }

    // Kept before the calculation changes info, for the journal and to decide whether a commission
    // is being replaced.
    const TAdressExInfo previous = info;
    const std::shared_ptr<ProvisionsRuleSource> rules = CurrentRules(connection, order.carried);
    const OrderTotals totals = CalculateOrderCommission(*rules, info, order.pot, order.secondCurrency, order.lines);
    if (problems)
        *problems = rules->problems();
    // The calculation has taken the payout back; the note says so, as the payout marking would.
    if (paidOut) {
        // Reached only with force, since a paid-out record is refused otherwise; the note records
        // today's date.
        info.ProvisionsPayInfo =
            DateToDisplayText(toDateTime(Clock::now().date())) + QStringLiteral(" ausgezahlt zurückgenommen");
    }

    // Replacing a commission is journalled with the booking; the guarded write keeps a transaction
    // begun only now from writing over a record changed since it was read.
    const bool journalled = hasCommission(previous);
    // A transaction is begun here when a journal entry is due, so that the booking and its journal
    // entry are written in one transaction.
    if (journalled && !transaction)
        transaction.emplace(connection);
    statements.writeBooking(order, PackOrderExInfo(info, statements.packer()), totals);
    if (journalled) {
        appendToJournal(connection, orderCommissionChange(JournalAction::OrderBooked, idOrder, previous, info,
                                                          {QStringLiteral("Provision")}));
    }
    // Commits only a transaction this call opened; when none was needed, the guarded write stands
    // alone.
    if (transaction)
        transaction->commit();
    return info;
}

} // namespace prov
