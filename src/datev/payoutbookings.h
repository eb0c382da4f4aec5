// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datev/exportedshares.h"
#include "datev/issueddocuments.h"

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

/// One payout run or take-back of one representative: its orders' shares under one note (a
/// payout note, or the number of the Gutschrift that took the payouts over or of the Storno that
/// gave them back).
struct PayoutBooking
{
    int vertreterId = 0;
    QString vertreter;
    QString note;
    QDate documentDate;
    QString document;     ///< Belegfeld 1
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

/// Belegfeld 1 of a payout booking: for a payout note its kind, date and the representative
/// ("AZ-20260410-V12", a take-back "AZR-…"), else the document number the note is.
QString PayoutDocument(const QString &note, int vertreterId);

/// Walks the orders with a commission and compares what they stand at with what was booked for
/// them (\p exported, the order shares): a paid-out commission stands at its amount, one taken back
/// or held by a Gutschrift (which is booked in its place) at nothing. The difference is booked under
/// the event that made it: the payout note, the Gutschrift, or the Storno that freed the commission
/// again. Orders are grouped by representative and event.
PayoutCollection CollectPayoutBookings(Connection &connection, const PayoutSelection &selection,
                                       const QList<ExportedShare> &exported, const IssuedDocuments &documents);

} // namespace prov::datev
