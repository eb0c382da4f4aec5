// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/datevexport.h"

#include "datev/exportedshares.h"
#include "settlement/commissionamount.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/table.h"
#include "util/atomicfile.h"
#include "util/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace prov::datev {

namespace {

// Belegfeld 1 of a payout: its note's kind and date and the representative, in the characters
// the field takes ("AZ-20260410-V12", a take-back "AZR-…").
QString payoutDocument(const PayoutBooking &booking)
{
    return (booking.takeBack ? QStringLiteral("AZR-") : QStringLiteral("AZ-")) + booking.documentDate.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("-V") + QString::number(booking.vertreterId);
}

CommissionBooking commissionOf(const PayoutBooking &payout)
{
    CommissionBooking booking;
    QDate first;
    QDate last;
    for (const ExportedShare &share : payout.shares) {
        booking.net += share.net;
        booking.regularGross += OrderCommissionAmount(share.net, 0, share.taxIndex).gross;
        booking.taxIndex = share.taxIndex;
        if (!first.isValid() || share.orderDate < first)
            first = share.orderDate;
        if (!last.isValid() || share.orderDate > last)
            last = share.orderDate;
    }
    booking.documentDate = payout.documentDate;
    booking.document = payoutDocument(payout);
    booking.text = CommissionText(payout.vertreter, first, last, booking.net < 0);
    return booking;
}

QString targetPath(const QString &target, const QDate &from, const QDate &to)
{
    if (target.trimmed().isEmpty())
        throw Error(QStringLiteral("Es ist keine Zieldatei für den DATEV-Export angegeben."));
    const QFileInfo info(target);
    return info.isDir() ? QDir(target).filePath(ExtfFileName(from, to)) : target;
}

} // namespace

QDate FiscalYearStart(const QDate &day, int startMonth)
{
    const QDate start(day.year(), startMonth, 1);
    return day >= start ? start : start.addYears(-1);
}

QList<ExtfBooking> PayoutLines(const QList<PayoutBooking> &payouts, const DatevSettings &settings,
                               const QHash<int, RepresentativeTax> &taxes)
{
    QList<ExtfBooking> lines;
    for (const PayoutBooking &payout : payouts) {
        const CommissionBooking booking = commissionOf(payout);
        const ExtfBooking line = CommissionLine(booking, taxes.value(payout.vertreterId), settings);
        // Orders whose changes cancel out within one run leave nothing to book.
        if (line.amount >= 0.005)
            lines.append(line);
    }
    return lines;
}

DatevExportResult ExportDatevBatch(Connection &connection, const DatevExportRequest &request)
{
    const DatevSettings settings = LoadDatevSettings(connection);
    CheckDatevSettings(settings);
    const SettlementPeriod period = SettlementPeriodBounds(QString::number(request.year), request.periodIndex);
    if (period.ignored)
        throw Error(QStringLiteral("Für den DATEV-Export muss ein Jahr gewählt sein."));
    DatevExportResult result;
    result.from = toQDate(period.lower);
    result.to = toQDate(period.upper);
    const QDate fiscalStart = FiscalYearStart(result.from, settings.fiscalYearStartMonth);
    if (result.to >= fiscalStart.addYears(1))
        throw Error(QStringLiteral("Der Zeitraum %1 bis %2 reicht über das Wirtschaftsjahr hinaus, das am %3 beginnt; ein "
                                   "DATEV-Stapel muss in einem Wirtschaftsjahr liegen.")
                        .arg(result.from.toString(QStringLiteral("dd.MM.yyyy")), result.to.toString(QStringLiteral("dd.MM.yyyy")),
                             fiscalStart.toString(QStringLiteral("dd.MM.yyyy"))));

    // One export at a time: two workstations must not both book what neither has remembered yet.
    CreateExportedSharesTable(connection);
    Table lock(&connection);
    lock.setTableName(ExportedSharesTableName());
    lock.open();
    if (!LockTable(lock))
        throw Error(QStringLiteral("Ein anderer Arbeitsplatz schreibt gerade einen DATEV-Export; bitte gleich noch einmal versuchen."));

    Transaction transaction(connection);
    const PayoutCollection payouts = CollectPayoutBookings(
        connection, {result.from, result.to, request.vertreterId, request.again}, LoadExportedShares(connection));
    result.unreadableOrders = payouts.unreadableOrders;
    result.undatedPayouts = payouts.undatedPayouts;
    // Until representatives carry tax data of their own, each is booked as regular against the
    // collective creditor account.
    const QList<ExtfBooking> lines = PayoutLines(payouts.bookings, settings, {});
    result.bookings = int(lines.size());
    for (const ExtfBooking &line : lines)
        result.sum += line.credit ? -line.amount : line.amount;

    QList<ExportedShare> remembered;
    for (const PayoutBooking &payout : payouts.bookings) {
        if (!payout.alreadyExported)
            remembered.append(payout.shares);
    }
    RememberExportedShares(connection, remembered, request.now);
    if (lines.isEmpty()) {
        // Shares that cancel out are remembered all the same, so that they are not looked at again.
        transaction.commit();
        return result;
    }

    ExtfHeader header;
    header.created = request.now;
    header.beraternummer = settings.beraternummer;
    header.mandantennummer = settings.mandantennummer;
    header.fiscalYearStart = fiscalStart;
    header.accountLength = settings.accountLength;
    header.from = result.from;
    header.to = result.to;
    header.description = QStringLiteral("Provisionen %1-%2").arg(result.from.toString(QStringLiteral("MM/yyyy")),
                                                                  result.to.toString(QStringLiteral("MM/yyyy")));
    header.exportedBy = request.exportedBy;
    header.chart = ChartText(settings.chart);
    const QByteArray bytes = WriteExtfBatch(header, lines);
    result.path = targetPath(request.target, result.from, result.to);
    WriteFileAtomically(result.path, bytes);
    try {
        transaction.commit();
    } catch (const Error &) {
        // A file whose bookings are not remembered would be booked twice after the next export.
        QFile::remove(result.path);
        throw;
    }
    result.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return result;
}

} // namespace prov::datev
