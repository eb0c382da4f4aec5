// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datev/exportedshares.h"

#include <QDate>
#include <QList>

namespace prov {
class Connection;
}

namespace prov::datev {

/// Which payouts an export takes: those whose note is dated in [from, to], of one representative
/// or (0) of all, and with \p again those already exported as well.
struct PayoutSelection
{
    QDate from;
    QDate to;
    int vertreterId = 0;
    bool again = false;
};

/// One payout run or take-back of one representative: its orders' shares under one note.
struct PayoutBooking
{
    int vertreterId = 0;
    QString vertreter;
    QString note;
    QDate documentDate;
    bool takeBack = false;
    QList<ExportedShare> shares;
    bool alreadyExported = false; ///< written again on request, not remembered again
};

struct PayoutCollection
{
    QList<PayoutBooking> bookings;
    int unreadableOrders = 0; ///< commission records that cannot be read
    int undatedPayouts = 0;   ///< paid out with a note that names no date: left out
};

/// The payout note's date and kind: "DD.MM.YYYY ausgezahlt" or "… ausgezahlt zurückgenommen";
/// an invalid date for any other note.
struct PayoutNote
{
    QDate date;
    bool takeBack = false;
};
PayoutNote ParsePayoutNote(const QString &note);

/// Walks the orders with a commission and compares what they hold with what was exported: an
/// order paid out under a note not exported yet books its commission less what was booked for
/// it; one whose payout was taken back books back what was booked. Orders are grouped by
/// representative and note.
PayoutCollection CollectPayoutBookings(Connection &connection, const PayoutSelection &selection,
                                       const QList<ExportedShare> &exported);

} // namespace prov::datev
