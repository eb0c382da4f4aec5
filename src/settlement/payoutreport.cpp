// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/payoutreport.h"

#include "util/numberformat.h"

namespace prov {

namespace {
// A run over a whole year may find hundreds changed: the first ones tell the clerk enough.
constexpr int ChangedNumbersShown = 20;

QString ordersText(int count)
{
    // Only exactly 1 takes the singular, so 0 reads "0 Aufträge".
    return count == 1 ? QStringLiteral("1 Auftrag") : QStringLiteral("%1 Aufträge").arg(count);
}
} // namespace

void PayoutReport::addMarked(int orderId, double orderNet, double orderGross)
{
    // markedNet is appended in step with markedOrderIDs, so index i of both lists belongs to the
    // same order. The net is added with its sign as passed.
    ++marked;
    net += orderNet;
    gross += orderGross;
    markedOrderIDs.append(orderId);
    markedNet.append(orderNet);
}

void PayoutReport::add(const PayoutReport &other)
{
    // Lists are concatenated with this report's entries first, so the ID and net pairs stay
    // aligned. paidOut is not taken from other.
    marked += other.marked;
    net += other.net;
    gross += other.gross;
    markedOrderIDs += other.markedOrderIDs;
    markedNet += other.markedNet;
    markedMeanwhile += other.markedMeanwhile;
    changedOrders += other.changedOrders;
}

QStringList PayoutReportLines(const PayoutReport &report)
{
    // The first line is always produced, even when nothing was marked; paidOut only picks its
    // wording.
    QStringList lines{(report.paidOut ? QStringLiteral("In diesem Lauf ausgezahlt: ") : QStringLiteral("In diesem Lauf zurückgenommen: "))
                      + ordersText(report.marked) + QStringLiteral(", Netto:   ") + FormatAmountWithCurrency(report.net)
                      + QStringLiteral(" - Brutto:   ") + FormatAmountWithCurrency(report.gross)};
    // The "meanwhile" line appears only for a positive count.
    if (report.markedMeanwhile > 0) {
        lines.append((report.paidOut ? QStringLiteral("Inzwischen anderweitig ausgezahlt, hier nicht gezählt: ")
                                     : QStringLiteral("Inzwischen anderweitig zurückgenommen, hier nicht gezählt: "))
                     + ordersText(report.markedMeanwhile));
    }
    if (!report.changedOrders.isEmpty())
        lines.append(ChangedOrdersText(report.changedOrders));
    return lines;
}

QString ChangedOrdersText(const QList<int> &orderNumbers)
{
    if (orderNumbers.isEmpty())
        return {};
    QStringList numbers;
    // Only the first 20 numbers are listed, but the count in the text is the full size. For
    // example, 25 changed orders read "25 Aufträge geändert, …: " followed by 20 numbers and "…".
    for (qsizetype i = 0; i < orderNumbers.size() && i < ChangedNumbersShown; ++i)
        numbers.append(QString::number(orderNumbers.at(i)));
    if (orderNumbers.size() > ChangedNumbersShown)
        numbers.append(QStringLiteral("…"));
    return ordersText(int(orderNumbers.size())) + QStringLiteral(" geändert, bitte neu abrechnen: ") + numbers.join(QStringLiteral(", "));
}

} // namespace prov
