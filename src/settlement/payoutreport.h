// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

namespace prov {

/// What one payout action did itself, which is what its clerk pays: the orders it marked paid out
/// (or whose mark it took back) with their listed commissions, apart from orders somebody else
/// marked meanwhile and orders left alone because they changed since the list was built.
struct PayoutReport
{
    bool paidOut = true; ///< the action paid out (false: it took payouts back)
    int marked = 0;
    double net = 0;   ///< listed commissions of the marked orders, cancelled ones subtracted
    double gross = 0; ///< the same with each representative's VAT
    QList<int> markedOrderIDs; ///< Auftraege.ID of the marked orders
    QList<double> markedNet;   ///< the signed listed net of each of markedOrderIDs
    int markedMeanwhile = 0;   ///< listed orders somebody else had marked (or taken back) already
    QList<int> changedOrders;  ///< numbers (ID_ORDER) of listed orders whose commission changed since

    void addMarked(int orderId, double orderNet, double orderGross);
    /// Adds \p other, an action's later part, to this one.
    void add(const PayoutReport &other);
};

/// The lines that tell a payout's own result: what it marked, what others marked meanwhile and
/// which orders changed ("geändert, bitte neu abrechnen"); only the first when there is nothing else.
QStringList PayoutReportLines(const PayoutReport &report);
/// "3 Aufträge geändert, bitte neu abrechnen: 101, 105, 230"; empty when none changed.
QString ChangedOrdersText(const QList<int> &orderNumbers);

} // namespace prov
