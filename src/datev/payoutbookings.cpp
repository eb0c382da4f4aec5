// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/payoutbookings.h"

#include "calc/adressexinfo.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "settlement/commissionamount.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/table.h"
#include "util/amounts.h"
#include "util/dates.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <tuple>

namespace prov::datev {

namespace {


// The tax index of each entitled address, as the settlement takes it: the first entry wins.
QHash<int, int> entitledTaxIndexes(Connection &connection)
{
    QHash<int, int> taxIndexes;
    // Without the ProvItems table the map stays empty, so callers fall back to st_none through
    // value(…, st_none).
    if (!connection.schema(QString::fromLatin1(ProvItemsTableName)))
        return taxIndexes;
    Table provItems(&connection);
    provItems.setTableName(QString::fromLatin1(ProvItemsTableName));
    provItems.open();
    const int adressIdField = provItems.fieldIndex(QStringLiteral("ADRESS_ID"));
    TProvisionsAdressInfo settings;
    for (provItems.first(); !provItems.eof(); provItems.next()) {
        const int adressId = provItems.value(adressIdField).toInt();
        // Rows without a positive address ID are ignored. Only the first row of each address is
        // read, as the settlement does.
        if (adressId <= 0 || taxIndexes.contains(adressId))
            continue;
        // settings is reused for every row, so it is cleared first. Otherwise values from the
        // previous row would remain where this row sets none.
        settings.Clear();
        ReadProvItemsRow(provItems, settings);
        taxIndexes.insert(adressId, settings.VorsteuerIndex);
    }
    return taxIndexes;
}

bool isZero(double amount)
{
    // Half a cent: any amount that rounds to zero cents counts as zero.
    return std::abs(amount) < 0.005;
}

} // namespace

PayoutNote ParsePayoutNote(const QString &note)
{
    // The note must be only a dd.MM.yyyy date followed by " ausgezahlt", with an optional "
    // zurückgenommen"; surrounding whitespace is allowed. Group 2 is empty unless the take-back
    // suffix is present. A date that does not exist, such as 31.02., parses to an invalid QDate,
    // so the note is treated like any other text.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{2}\\.\\d{2}\\.\\d{4}) ausgezahlt( zurückgenommen)?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(note);
    if (!match.hasMatch())
        return {};
    return {QDate::fromString(match.captured(1), QStringLiteral("dd.MM.yyyy")), match.capturedLength(2) > 0};
}

QString PayoutDocument(const QString &note, int vertreterId)
{
    const PayoutNote payout = ParsePayoutNote(note);
    // A note that is not a payout note is taken as a document number (a Gutschrift or Storno) and
    // reduced to what Belegfeld 1 accepts.
    if (!payout.date.isValid())
        return ExtfDocumentField(note);
    // Example: a take-back note for representative 12 gives "AZR-" + the date as yyyyMMdd +
    // "-V12".
    return (payout.takeBack ? QStringLiteral("AZR-") : QStringLiteral("AZ-")) + payout.date.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("-V") + QString::number(vertreterId);
}

PayoutCollection CollectPayoutBookings(Connection &connection, const PayoutSelection &selection,
                                       const QList<ExportedShare> &exported, const IssuedDocuments &documents)
{
    QHash<int, double> booked;
    // This is the net sum of every share already exported for each order, over all events: what
    // currently stands on the books for it.
    for (const ExportedShare &share : exported)
        booked[share.orderId] += share.net;
    const QHash<int, int> taxIndexes = entitledTaxIndexes(connection);

    // Grouped by representative, then note; a map keeps the file's order stable.
    QMap<std::tuple<int, QString, bool>, PayoutBooking> groups;
    // alreadyExported is part of the key, so re-exported shares never merge with new differences
    // under the same note. The first share of a group fixes the group's fields.
    const auto add = [&groups](const ExportedShare &share, bool alreadyExported) {
        PayoutBooking &booking = groups[{share.vertreterId, share.note, alreadyExported}];
        if (booking.shares.isEmpty()) {
            booking.vertreterId = share.vertreterId;
            booking.vertreter = share.vertreter;
            booking.note = share.note;
            booking.documentDate = share.documentDate;
            booking.document = PayoutDocument(share.note, share.vertreterId);
            booking.alreadyExported = alreadyExported;
        }
        booking.shares.append(share);
    };

    PayoutCollection collection;
    // With again set, exported shares in the range and of the selected representative are added
    // unchanged as their own groups.
    if (selection.again) {
        for (const ExportedShare &share : exported) {
            if (share.documentDate >= selection.from && share.documentDate <= selection.to
                && (selection.vertreterId == 0 || share.vertreterId == selection.vertreterId))
                add(share, true);
        }
    }

    // A payout is never dated before its order: orders after the period's end cannot hold one.
    Table orders(&connection);
    orders.setTableName(QStringLiteral("Auftraege"));
    orders.open();
    orders.setIndexName(QStringLiteral("DATE"));
    orders.setFilter((SettlementStatusTerm(false) || SettlementStatusTerm(true))
                     && FilterTerm::compare(QStringLiteral("DATE"), FilterNode::Op::LessEqual, selection.to));
    orders.setFiltered(true);
    const int idField = orders.fieldIndex(QStringLiteral("ID"));
    const int dateField = orders.fieldIndex(QStringLiteral("DATE"));
    const int statusField = orders.fieldIndex(QStringLiteral("STATUS"));
    const int currencyField = orders.fieldIndex(QStringLiteral("DataGrid_DM"));
    TAdressExInfo record;
    for (orders.first(); !orders.eof(); orders.next()) {
        // An unreadable record is counted and produces no booking.
        if (!ReadOrderExInfo(orders, record)) {
            ++collection.unreadableOrders;
            continue;
        }
        if (record.VertreterID <= 0 || (selection.vertreterId != 0 && record.VertreterID != selection.vertreterId))
            continue;
        const int orderId = orders.value(idField).toInt();
        QString event = record.ProvisionsPayInfo;
        QDate eventDate;
        double target = 0;
        // Under a Gutschrift the target stays 0. The change is then minus what the payouts booked,
        // dated on the Gutschrift's issue date.
        if (const auto held = documents.holder.constFind(orderId); held != documents.holder.constEnd()) {
            // The Gutschrift is booked itself: what its payouts booked goes back on its date.
            const Gutschrift &gutschrift = documents.documents.at(*held);
            event = gutschrift.Number;
            eventDate = gutschrift.IssueDate;
        } else {
            const PayoutNote note = ParsePayoutNote(record.ProvisionsPayInfo);
            // A closed commission needs a payout note, and an open one needs a take-back note. Any
            // other combination, or a note without a date, is skipped. It is counted in
            // undatedPayouts only when the commission is closed.
            if (!note.date.isValid() || note.takeBack == record.Vertreter_Provision_IsClose) {
                if (record.Vertreter_Provision_IsClose)
                    ++collection.undatedPayouts;
                continue;
            }
            eventDate = note.date;
            // Only a closed commission has a target. A taken-back one keeps 0, so what was booked
            // for it is reversed.
            if (record.Vertreter_Provision_IsClose) {
                // What the payout listed and reported, to the cent.
                const double provision = ListedAmount(record.Vertreter_Provision, orders.value(currencyField).toBool());
                target = OrderCommissionAmount(provision, orders.value(statusField).toInt(),
                                               taxIndexes.value(record.VertreterID, st_none))
                             .net;
            }
            // A Storno after the payout hands the commission back to the payouts.
            if (const auto released = documents.releasedBy.constFind(orderId); released != documents.releasedBy.constEnd()) {
                const Gutschrift &storno = documents.documents.at(*released);
                // The Storno takes over only if it came after the payout note's date. A payout
                // dated after the Storno stays under its own note.
                if (storno.IssueDate > eventDate) {
                    event = storno.Number;
                    eventDate = storno.IssueDate;
                }
            }
        }
        // The event, not the order, must fall in [from, to]. The order filter only excludes orders
        // dated after to.
        if (eventDate < selection.from || eventDate > selection.to)
            continue;
        // Example: target 120.00 with 100.00 booked gives 20.00. Target 0 with 120.00 booked gives
        // -120.00. Target 100.00 with 100.00 booked gives zero and is skipped.
        const double change = target - booked.value(orderId);
        if (isZero(change))
            continue;
        add({orderId, record.VertreterID, record.Vertreter, event, eventDate, toQDate(orders.value(dateField).toDouble()),
             change, taxIndexes.value(record.VertreterID, st_none)},
            false);
    }
    // QMap returns the groups in key order: representative ID, then note, then new differences
    // before re-exported shares.
    collection.bookings = groups.values();
    return collection;
}

} // namespace prov::datev
