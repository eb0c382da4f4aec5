// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementengine.h"
#include "settlement/settlementfieldmap.h"
#include "settlement/commissionamount.h"

#include "calc/commissionjournal.h"

#include "store/blob.h"
#include "store/connection.h"
#include "store/filterterm.h"
#include "store/rowsbyid.h"
#include "store/tableupdater.h"
#include "util/amounts.h"
#include "util/clock.h"
#include "util/error.h"

#include <QMap>
#include <optional>

namespace prov {

namespace {
constexpr int StatusPaid = 4;
constexpr int StatusCancelled = 6;
// Orders marked in one transaction: its begin, end and lock check are paid once for them all.
constexpr int OrdersPerTransaction = 64;
// A booking that keeps changing the same order wins; the payout then stops with a message.
constexpr int WriteAttempts = 3;

// A stored commission record unpacked; false when it is damaged or missing.
bool recordFromStored(const QByteArray &stored, TAdressExInfo &record)
{
    record.Clear();
    try {
        return record.LoadFromStream(inflateStoredBytes(stored));
    } catch (...) {
        return false;
    }
}

} // namespace

// The order's record and the list row, written without reading them back. The list rows and the
// journal entries of a transaction's orders are written together before it ends: most rows get the
// same mark.
struct SettlementEngine::PayoutWriters
{
    TableUpdater orders;
    TableUpdater rows;
    QMap<QPair<QString, bool>, QVariantList> rowMarks; ///< list row IDs by note and mark
    QList<JournalChange> journal;

    void writeCollected(Connection &connection)
    {
        for (auto mark = rowMarks.cbegin(); mark != rowMarks.cend(); ++mark)
            rows.updateAll(mark.value(), {mark.key().first, mark.key().second});
        rowMarks.clear();
        appendToJournal(connection, journal);
        journal.clear();
    }
    void dropCollected()
    {
        rowMarks.clear();
        journal.clear();
    }
};

// What marking needs of a list row, read before any write so that the list's walk is never
// disturbed by the writes: also what the row lists, which the order must still hold to be marked.
struct SettlementEngine::PayoutRow
{
    QVariant id;
    int orgId = 0;
    int idOrder = 0;
    int orgStatus = 0;
    bool isClose = false;
    QString payInfo;
    int vertreterId = 0;
    double provision = 0;
    double directProvision = 0;
    int taxIndex = 0;
};

// An order as marking finds it.
struct SettlementEngine::StoredOrder
{
    QByteArray record;
    int status = 0;
    bool alternateCurrency = false;
};

namespace {

// Whether the order still holds what its list row shows, as the run would list it now.
template<typename Row, typename Order>
bool stillAsListed(const Row &row, const Order &order, const TAdressExInfo &record)
{
    return record.VertreterID == row.vertreterId
        && ListedAmount(record.Vertreter_Provision, order.alternateCurrency) == row.provision
        && ListedAmount(record.Vertreter_DirectProvsion, order.alternateCurrency) == row.directProvision
        && (order.status == StatusCancelled) == (row.orgStatus == StatusCancelled);
}

// A failure's message with what was marked before it; alone when nothing was.
QString withReport(const QString &message, const PayoutReport &report)
{
    if (report.marked == 0 && report.changedOrders.isEmpty())
        return message;
    return message + QLatin1Char('\n') + PayoutReportLines(report).join(QLatin1Char('\n'));
}

} // namespace

SettlementEngine::PayoutRow SettlementEngine::currentPayoutRow()
{
    const FieldMap &f = *m_fields;
    Table &work = workTable();
    return {work.value(f.id),
            work.value(f.orgId).toInt(),
            work.value(f.idOrder).toInt(),
            work.value(f.orgStatus).toInt(),
            work.value(f.isClose).toBool(),
            work.value(f.payInfo).toString(),
            work.value(f.vertreterId).toInt(),
            work.value(f.provision).toDouble(),
            work.value(f.directProvision).toDouble(),
            work.value(f.steuerIndex).toInt()};
}

bool SettlementEngine::payoutWouldMark()
{
    Table &work = workTable();
    return m_fields && work.isActive() && !work.isEmpty() && !m_lastRunCancelled;
}

void SettlementEngine::SetPaidOut(bool value, bool allRows)
{
    m_payoutReport = PayoutReport();
    m_payoutReport.paidOut = value;
    Table &work = workTable();
    if (!m_fields || !work.isActive() || work.isEmpty())
        return;
    if (m_lastRunCancelled)
        throw Error(CancelledRunText() + QStringLiteral(": erst nach einer vollständigen Abrechnung kann ausgezahlt werden."));
    RequireFields(m_orders, {QStringLiteral("EXTB"), QStringLiteral("STATUS"), QStringLiteral("DataGrid_DM")});
    if (m_beforeMarking)
        m_beforeMarking();

    std::optional<Error> failure;
    SettlementSums sums;
    {
        ControlsDisabler display(work);
        const Bookmark remembered = work.bookmark();
        const QString listOrder = work.indexName();
        m_orders.setIndexName(QStringLiteral("ID"));
        try {
            // Written past the table objects, so that no row is read back after its write: a
            // constant few statements per order.
            PayoutWriters writers{TableUpdater(*m_connection, m_orders.tableName(), {QStringLiteral("EXTB")}, QStringLiteral("EXTB")),
                                  TableUpdater(*m_connection, work.tableName(),
                                               {QStringLiteral("ProvisionsPayInfo"), QStringLiteral("Vertreter_Provision_IsClose")})};
            if (allRows) {
                markAllRows(value, writers);
            } else {
                const PayoutRow row = currentPayoutRow();
                PayoutReport report;
                Transaction transaction(*m_connection);
                markRow(row, value, false, writers, readOrders({row}), report);
                writers.writeCollected(*m_connection);
                transaction.commit();
                m_payoutReport.add(report);
            }
        } catch (const Error &error) {
            // The clerk pays what was marked: the message says what that is.
            failure = Error(withReport(error.message(), m_payoutReport), error.code());
        }
        // Also after a failure: the marks written so far are what the sums must show.
        try {
            sums = recomputeNetSums();
        } catch (const Error &error) {
            if (!failure)
                failure = error;
        }
        try {
            work.setIndexName(listOrder);
            work.gotoBookmark(remembered);
        } catch (const Error &error) {
            if (!failure)
                failure = error;
        }
    }
    m_sums = sums;
    m_sumLines = PayoutSumLines(sums.paidNet, sums.openNet);
    if (failure)
        throw *failure;
}

void SettlementEngine::markAllRows(bool value, PayoutWriters &writers)
{
    Table &work = workTable();
    // The row order must not follow the marks being changed (the list may be sorted by them).
    work.setIndexName(QStringLiteral("ID"));
    QList<PayoutRow> batch;
    work.first();
    while (!work.eof()) {
        batch.clear();
        for (; !work.eof() && batch.size() < OrdersPerTransaction; work.next())
            batch.append(currentPayoutRow());
        qsizetype done = 0;
        try {
            // What a transaction marked counts once it is committed.
            PayoutReport report;
            Transaction transaction(*m_connection);
            const QHash<int, StoredOrder> orders = readOrders(batch);
            for (; done < batch.size(); ++done)
                markRow(batch.at(done), value, true, writers, orders, report);
            writers.writeCollected(*m_connection);
            transaction.commit();
            m_payoutReport.add(report);
        } catch (const Error &) {
            // The failed transaction took the orders before the failing one along: they are marked
            // again one by one, so that what could be written stays written.
            writers.dropCollected();
            for (qsizetype i = 0; i < done; ++i) {
                PayoutReport report;
                Transaction single(*m_connection);
                markRow(batch.at(i), value, true, writers, readOrders({batch.at(i)}), report);
                writers.writeCollected(*m_connection);
                single.commit();
                m_payoutReport.add(report);
            }
            throw;
        }
    }
}

QHash<int, SettlementEngine::StoredOrder> SettlementEngine::readOrders(const QList<PayoutRow> &batch)
{
    QList<int> ids;
    for (const PayoutRow &row : batch)
        ids.append(row.orgId);
    // The orders as the list's own filter finds them, as one by one.
    const FilterTerm listed = m_orders.filtered() ? m_orders.filterTerm() : FilterTerm();
    QHash<int, StoredOrder> orders;
    for (const QVariantList &order :
         ReadRowsById(*m_connection, m_orders.tableName(), ids, listed,
                      {QStringLiteral("ID"), QStringLiteral("EXTB"), QStringLiteral("STATUS"), QStringLiteral("DataGrid_DM")}))
        orders.insert(order.at(0).toInt(), {order.at(1).toByteArray(), order.at(2).toInt(), order.at(3).toBool()});
    return orders;
}

void SettlementEngine::markRow(const PayoutRow &row, bool value, bool allRows, PayoutWriters &writers,
                               QHash<int, StoredOrder> orders, PayoutReport &report)
{
    if (allRows && m_payOnlyPaidInvoices && row.orgStatus != StatusPaid)
        return;
    TAdressExInfo record;
    bool markedHere = false;
    // The record is written only while the order still holds the one read, so that a change the
    // suite makes to the same order in between is never overwritten with an older record: the
    // order is then read again.
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1)
            orders = readOrders({row});
        const auto found = orders.constFind(row.orgId);
        // Gone, or no longer of the list's selection (cancelled, say): the list is out of date.
        if (found == orders.constEnd()) {
            report.changedOrders.append(row.idOrder);
            return;
        }
        if (!recordFromStored(found->record, record)) {
            throw Error(QStringLiteral("Die Provisionsdaten des Auftrags %1 können nicht gelesen werden; der Auftrag wird "
                                       "nicht geändert.")
                            .arg(row.idOrder));
        }
        // Marked is what is paid: an order whose commission is no longer the listed one would be
        // paid at the listed amount and marked at another.
        if (!stillAsListed(row, *found, record)) {
            report.changedOrders.append(row.idOrder);
            return;
        }
        // Somebody else marked it since the list was built: their mark stands, and it is theirs.
        if (record.Vertreter_Provision_IsClose == value && row.isClose != value) {
            ++report.markedMeanwhile;
            break;
        }
        // Marking everything must not overwrite when an order was really paid out: a row that is
        // paid out already keeps its mark and note, and the row shows them as the order holds them.
        if (allRows && value && record.Vertreter_Provision_IsClose)
            break;
        const TAdressExInfo before = record;
        markedHere = record.Vertreter_Provision_IsClose != value;
        record.ProvisionsPayInfo = PayoutNote(value, record.Vertreter_Provision_IsClose, Clock::now().date());
        record.Vertreter_Provision_IsClose = value;
        if (writers.orders.update(row.orgId, {deflateForStorage(record.SaveToStream(true))}, found->record)) {
            writers.journal.append(orderCommissionChange(value ? JournalAction::PayoutMarked : JournalAction::PayoutTakenBack,
                                                         row.idOrder, before, record,
                                                         {QStringLiteral("Provision"), QStringLiteral("ausgezahlt")}));
            break;
        }
        markedHere = false;
        if (attempt == WriteAttempts) {
            throw Error(QStringLiteral("Der Auftrag %1 wird gerade von einem anderen Benutzer geändert; bitte noch einmal "
                                       "versuchen.")
                            .arg(row.idOrder));
        }
    }
    if (markedHere) {
        const CommissionAmount amount = OrderCommissionAmount(row.provision, row.orgStatus, row.taxIndex);
        report.addMarked(row.orgId, amount.net, amount.gross);
    }
    if (row.isClose != record.Vertreter_Provision_IsClose || row.payInfo != record.ProvisionsPayInfo)
        writers.rowMarks[{record.ProvisionsPayInfo, record.Vertreter_Provision_IsClose}].append(row.id);
}

SettlementSums SettlementEngine::recomputeNetSums()
{
    const FieldMap &f = *m_fields;
    Table &work = workTable();
    SettlementSums sums;
    for (work.first(); !work.eof(); work.next()) {
        double net = work.value(f.provision).toDouble();
        if (work.value(f.orgStatus).toInt() == StatusCancelled)
            net = -net;
        if (work.value(f.isClose).toBool())
            sums.paidNet += net;
        else
            sums.openNet += net;
    }
    return sums;
}

QString SettlementEngine::payoutButtonCaption()
{
    Table &work = workTable();
    const bool paidOut = m_fields && work.isActive() && !work.isEmpty() && !work.eof()
        && work.value(m_fields->isClose).toBool();
    return PayoutButtonCaption(paidOut);
}

} // namespace prov
