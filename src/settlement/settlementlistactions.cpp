// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementlistactions.h"

#include "settlement/settlementengine.h"
#include "store/dataset.h"

namespace prov {

namespace {

// Rows read at a time: the list is read without moving its cursor, so the grid does not follow.
constexpr int RowsPerFetch = 500;

/// Calls \p visit with the number and values of every row from \p start on, wrapping around,
/// until it returns true; the number of that row, else -1.
template <typename Visit>
int firstRowFrom(DataSet &work, int start, Visit visit)
{
    const int count = work.recordCount();
    for (int done = 0; done < count;) {
        const int first = (start + done) % count;
        const int take = std::min({RowsPerFetch, count - done, count - first});
        const QList<QVariantList> rows = work.fetchRows(first, take);
        for (int i = 0; i < rows.size(); ++i) {
            if (visit(rows.at(i)))
                return first + i;
        }
        done += take;
    }
    return -1;
}

} // namespace

bool FindListedOrder(DataSet &work, const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || !work.isActive() || work.isEmpty())
        return false;
    const int number = work.findField(QStringLiteral("ID_ORDER"));
    const int customer = work.findField(QStringLiteral("OrderAdress"));
    bool isNumber = false;
    const int orderNumber = wanted.toInt(&isNumber);
    const int current = std::max(0, work.recordNumber());
    const int found = firstRowFrom(work, current + 1, [&](const QVariantList &row) {
        if (isNumber && row.value(number).toInt() == orderNumber)
            return true;
        return row.value(customer).toString().contains(wanted, Qt::CaseInsensitive);
    });
    if (found < 0)
        return false;
    work.moveToRecord(found);
    return true;
}

QString PayoutFeedbackText(int count, bool paidOut)
{
    if (paidOut)
        return count == 1 ? QStringLiteral("1 Auftrag ausgezahlt") : QStringLiteral("%1 Aufträge ausgezahlt").arg(count);
    return count == 1 ? QStringLiteral("1 Auszahlung zurückgenommen") : QStringLiteral("%1 Auszahlungen zurückgenommen").arg(count);
}

PayoutReport PayOutListedRows(SettlementEngine &engine, const QList<QVariant> &rowIds)
{
    Table &work = engine.workTable();
    const int paidOut = work.findField(QStringLiteral("Vertreter_Provision_IsClose"));
    PayoutReport report;
    for (const QVariant &id : rowIds) {
        if (!work.locate(QStringLiteral("ID"), id, DataSet::LocateOption::Exact) || work.value(paidOut).toBool())
            continue;
        engine.SetPaidOut(true, false);
        report.add(engine.payoutReport());
    }
    return report;
}

} // namespace prov
