// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementengine.h"
#include "settlement/settlementfieldmap.h"

#include "store/connection.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/messages.h"

#include <optional>

namespace prov {

namespace {
constexpr int StatusPaid = 4;
constexpr int StatusCancelled = 6;
} // namespace

void SettlementEngine::SetPaidOut(bool value, bool allRows)
{
    Table &work = workTable();
    if (!m_fields || !work.isActive() || work.isEmpty())
        return;
    if (allRows && !AskHtmlQuestion(QStringLiteral("<B>Wirklich alles auf bezahlt setzen?")))
        return;
    RequireFields(m_orders, {QStringLiteral("EXTB")});

    std::optional<Error> failure;
    SettlementSums sums;
    {
        ControlsDisabler display(work);
        const Bookmark remembered = work.bookmark();
        const QString listOrder = work.indexName();
        m_orders.setIndexName(QStringLiteral("ID"));
        try {
            if (allRows) {
                // The row order must not follow the marks being changed (the list may be sorted by them).
                work.setIndexName(QStringLiteral("ID"));
                for (work.first(); !work.eof(); work.next())
                    markRow(value, true);
            } else {
                markRow(value, false);
            }
        } catch (const Error &error) {
            failure = error;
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

bool SettlementEngine::markRow(bool value, bool allRows)
{
    const FieldMap &f = *m_fields;
    Table &work = workTable();
    if (allRows && m_payOnlyPaidInvoices && work.value(f.orgStatus).toInt() != StatusPaid)
        return false;
    // Read, change and write in one transaction, so that a change the suite makes to the same order
    // in between is never overwritten with an older record.
    Transaction transaction(*m_connection);
    if (!SeekKey(m_orders, QString::number(work.value(f.orgId).toInt()), true))
        return false;
    TAdressExInfo record;
    if (!ReadOrderExInfo(m_orders, record)) {
        throw Error(QStringLiteral("Die Provisionsdaten des Auftrags %1 können nicht gelesen werden; der Auftrag wird "
                                   "nicht geändert.")
                        .arg(work.value(f.idOrder).toInt()));
    }
    // Marking everything must not overwrite when an order was really paid out: a row that is paid
    // out already keeps its mark and note, and the row shows them as the order holds them.
    const bool keepPaidOut = allRows && value && record.Vertreter_Provision_IsClose;
    if (!keepPaidOut) {
        record.ProvisionsPayInfo = PayoutNote(value, record.Vertreter_Provision_IsClose, Clock::now().date());
        record.Vertreter_Provision_IsClose = value;
        m_orders.edit();
        WriteOrderExInfo(m_orders, record);
        m_orders.post();
    }
    work.edit();
    work.setValue(f.payInfo, record.ProvisionsPayInfo);
    work.setValue(f.isClose, record.Vertreter_Provision_IsClose);
    work.post();
    transaction.commit();
    return true;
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
