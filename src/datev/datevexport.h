// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datev/bookingrules.h"
#include "datev/datevsettings.h"
#include "datev/extfwriter.h"
#include "datev/payoutbookings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

namespace prov {
class Connection;
}

namespace prov::datev {

/// One export: the booking period (a year, or one of its quarters or months as the settlement
/// names them), one representative or all, and where the file goes.
struct DatevExportRequest
{
    int year = 0;
    int periodIndex = 0;    ///< as the settlement's period list: 0 year, 1..4 quarters, 5..16 months
    int vertreterId = 0;    ///< 0: all
    QString target;         ///< a file, or a folder that gets the file under its standard name
    bool again = false;     ///< also bookings exported before
    QString exportedBy;
    QDateTime now;          ///< the header's time stamp and the remembered export time
};

struct DatevExportResult
{
    QDate from;
    QDate to;
    QString path;          ///< empty when there was nothing to write
    int bookings = 0;
    double sum = 0;        ///< debit bookings less credit bookings
    QByteArray sha256;     ///< of the file written
    int unreadableOrders = 0;
    int undatedPayouts = 0;
};

/// The first day of the fiscal year that holds \p day, for a fiscal year starting in \p startMonth.
QDate FiscalYearStart(const QDate &day, int startMonth);

/// The booking lines of \p payouts under \p settings, with each representative's tax data from
/// \p taxes (regular and the collective creditor account for those without).
QList<ExtfBooking> PayoutLines(const QList<PayoutBooking> &payouts, const DatevSettings &settings,
                               const QHash<int, RepresentativeTax> &taxes);

/// Writes the booking batch of every Gutschrift, Storno and payout dated in the period that was not
/// exported yet (all of them with \p again) and remembers what it wrote, in one transaction: a file
/// that cannot be written remembers nothing. Refuses without Beraternummer and Mandantennummer and for a
/// period that crosses the fiscal year. Nothing to book writes no file.
DatevExportResult ExportDatevBatch(Connection &connection, const DatevExportRequest &request);

} // namespace prov::datev
