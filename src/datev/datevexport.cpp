// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/datevexport.h"

#include "datev/exportedshares.h"
#include "datev/issueddocuments.h"
#include "journal/journal.h"
#include "rules/provisionstypes.h"
#include "rules/taxdata.h"
#include "settlement/commissionamount.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/table.h"
#include "util/atomicfile.h"
#include "util/error.h"
#include "util/outputfile.h"
#include "util/wrongcall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace prov::datev {

namespace {

CommissionBooking commissionOf(const PayoutBooking &payout)
{
    // With no shares the sums stay 0 and the dates invalid.
    CommissionBooking booking;
    QDate first;
    QDate last;
    for (const ExportedShare &share : payout.shares) {
        booking.net += share.net;
        // The gross is added share by share at each share's own tax index, so rounding per order
        // matches the settlement's sums.
        booking.regularGross += OrderCommissionAmount(share.net, 0, share.taxIndex).gross;
        // The booking keeps the tax index of the last share.
        booking.taxIndex = share.taxIndex;
        if (!first.isValid() || share.orderDate < first)
            first = share.orderDate;
        if (!last.isValid() || share.orderDate > last)
            last = share.orderDate;
    }
    booking.documentDate = payout.documentDate;
    booking.document = payout.document;
    // A negative net sum makes the text a take-back.
    booking.text = CommissionText(payout.vertreter, first, last, booking.net < 0);
    return booking;
}

// The batch file: \p target itself, or a file named for the period in the folder \p target; checked as every
// output the user names. Never standard output: a batch counts as exported only while its file exists.
QString targetPath(const QString &target, const QDate &from, const QDate &to)
{
    // A blank target raises WrongCall, and standard output is refused before any path is built.
    if (target.trimmed().isEmpty())
        throw WrongCall(QStringLiteral("Es ist keine Zieldatei für den DATEV-Export angegeben."));
    if (IsStandardOutputPath(target))
        throw Error(QStringLiteral("Der DATEV-Buchungsstapel wird in eine Datei geschrieben, nicht auf die Standardausgabe."));
    const QFileInfo info(target);
    // For a folder, the file inside it is named by ExtfFileName for the period; any other target
    // is the file itself, and CheckOutputPath checks the result either way.
    const QString path = info.isDir() ? QDir(target).filePath(ExtfFileName(from, to)) : target;
    CheckOutputPath(path);
    return path;
}

// The tax case and creditor account of every representative with tax data.
QHash<int, RepresentativeTax> representativeTaxes(Connection &connection)
{
    QHash<int, RepresentativeTax> taxes;
    for (const RepresentativeTaxData &data : TaxDataStore(connection).readAll())
        taxes.insert(data.AdressID, {data.Status, data.CreditorAccount.trimmed().toLongLong()});
    return taxes;
}

} // namespace

QDate FiscalYearStart(const QDate &day, int startMonth)
{
    // E.g. day 15.02.2025 with start month 7: 01.07.2025 lies after the day, so the start is
    // 01.07.2024.
    const QDate start(day.year(), startMonth, 1);
    return day >= start ? start : start.addYears(-1);
}

QList<ExtfBooking> PayoutLines(const QList<PayoutBooking> &payouts, const DatevSettings &settings,
                               const QHash<int, RepresentativeTax> &taxes)
{
    QList<ExtfBooking> lines;
    for (const PayoutBooking &payout : payouts) {
        const CommissionBooking booking = commissionOf(payout);
        // A representative without tax data gets the default: regular status with the collective
        // creditor.
        const ExtfBooking line = CommissionLine(booking, taxes.value(payout.vertreterId), settings);
        // Orders whose changes cancel out within one run leave nothing to book.
        if (line.amount >= 0.005)
            lines.append(line);
    }
    return lines;
}

DatevExportResult ExportDatevBatch(Connection &connection, const DatevExportRequest &request)
{
    const SettlementPeriod period = SettlementPeriodBounds(QString::number(request.year), request.periodIndex);
    // Without a year the period has no bounds, so there is nothing to export.
    if (period.ignored)
        throw Error(QStringLiteral("Für den DATEV-Export muss ein Jahr gewählt sein."));
    DatevExportResult result;
    result.from = toQDate(period.lower);
    result.to = toQDate(period.upper);
    // Refused before anything is remembered as exported.
    const QString path = targetPath(request.target, result.from, result.to);
    const DatevSettings settings = LoadDatevSettings(connection);
    CheckDatevSettings(settings);
    const QDate fiscalStart = FiscalYearStart(result.from, settings.fiscalYearStartMonth);
    // The whole period must end before the next fiscal year starts: with start month 7, the period
    // 01.01.2025 to 31.12.2025 begins in the year from 01.07.2024 and reaches past 30.06.2025, so
    // it is refused.
    if (result.to >= fiscalStart.addYears(1))
        throw Error(QStringLiteral("Der Zeitraum %1 bis %2 reicht über das Wirtschaftsjahr hinaus, das am %3 beginnt; ein "
                                   "DATEV-Stapel muss in einem Wirtschaftsjahr liegen.")
                        .arg(result.from.toString(QStringLiteral("dd.MM.yyyy")), result.to.toString(QStringLiteral("dd.MM.yyyy")),
                             fiscalStart.toString(QStringLiteral("dd.MM.yyyy"))));

    // One export at a time: two workstations must not both book what neither has remembered yet.
    CreateExportedSharesTable(connection);
    // The table is created first so there is always a table to lock; the lock is taken on the
    // table of exported shares itself.
    Table lock(&connection);
    lock.setTableName(ExportedSharesTableName());
    lock.open();
    if (!LockTable(lock))
        throw Error(QStringLiteral("Ein anderer Arbeitsplatz schreibt gerade einen DATEV-Export; bitte gleich noch einmal versuchen."));

    // Reading, remembering and journaling all happen in this transaction, and nothing is committed
    // until one of the two commit calls.
    Transaction transaction(connection);
    QList<ExportedShare> orderShares;
    QSet<QString> exportedDocuments;
    for (const ExportedShare &share : LoadExportedShares(connection)) {
        // A row with orderId 0 stands for a whole document, keyed by its number in note; every
        // other row is an order share passed on to CollectPayoutBookings.
        if (share.orderId == 0)
            exportedDocuments.insert(share.note);
        else
            orderShares.append(share);
    }
    const IssuedDocuments documents = LoadIssuedDocuments(connection);
    const PayoutCollection payouts =
        CollectPayoutBookings(connection, {result.from, result.to, request.vertreterId, request.again}, orderShares, documents);
    result.unreadableOrders = payouts.unreadableOrders;
    result.undatedPayouts = payouts.undatedPayouts;
    QList<ExtfBooking> lines = PayoutLines(payouts.bookings, settings, representativeTaxes(connection));
    QList<ExportedShare> remembered;
    for (const PayoutBooking &payout : payouts.bookings) {
        // Payouts already exported still give lines, but add no new rows.
        if (!payout.alreadyExported)
            remembered.append(payout.shares);
    }
    for (const Gutschrift &document : documents.documents) {
        // A document counts when it was issued within the period and, when one representative is
        // chosen, when that representative is its supplier; documents already exported are booked
        // again only with request.again.
        if (document.IssueDate < result.from || document.IssueDate > result.to
            || (request.vertreterId != 0 && document.SupplierAdressID != request.vertreterId))
            continue;
        const bool exported = exportedDocuments.contains(document.Number);
        if (exported && !request.again)
            continue;
        lines.append(DocumentLines(document, settings));
        if (!exported) {
            // One row for the document: its number is what keeps it from being booked twice.
            remembered.append({0, document.SupplierAdressID, document.Supplier.Name, document.Number, document.IssueDate,
                               document.PeriodEnd, document.NetTotal, st_none});
        }
    }
    result.bookings = int(lines.size());
    for (const ExtfBooking &line : lines)
        result.sum += line.credit ? -line.amount : line.amount;
    // The shares are remembered before any file exists, but only inside the uncommitted
    // transaction.
    RememberExportedShares(connection, remembered, request.now);
    // With no lines, no file is written, and result.path and sha256 stay empty.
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
    result.path = path;
    // The file is written before the journal entry and the commit, so a failure in either removes
    // it again in the handler below.
    WriteFileAtomically(result.path, bytes);
    try {
        JournalChange written = fileWrittenChange(JournalAction::ExportWritten, JournalObject::ExportFile,
                                                  QFileInfo(result.path).fileName(), result.path);
        written.adressId = request.vertreterId;
        written.after.insert(QStringLiteral("Buchungen"), result.bookings);
        appendToJournal(connection, written);
        transaction.commit();
    } catch (const Error &) {
        // A file whose bookings are not remembered would be booked twice after the next export.
        QFile::remove(result.path);
        throw;
    }
    // The hash is taken over exactly the bytes written, only once the commit has succeeded.
    result.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return result;
}

} // namespace prov::datev
