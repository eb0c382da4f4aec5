// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/commissionchart.h"

#include "store/dataset.h"
#include "util/dates.h"

#include <QDateTime>
#include <numeric>

namespace prov {

namespace {

constexpr int StatusCancelled = 6; // a cancelled document's commission counts against the sums

// Starting from 0.0 keeps the sum in double and makes an empty list sum to 0.
double sum(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// The data set hands a date over as its day number.
QDate monthOf(const QVariant &date)
{
    // Every day is moved to the first of its month, so all days of a month share one key. A day
    // number that gives no valid date yields an invalid QDate, which add skips.
    const QDate day = toQDate(date.toDouble());
    return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
}

} // namespace

// Adds every month of every series; openTotal does the same for the open amounts.
double CommissionChartData::paidTotal() const
{
    double total = 0;
    for (const Series &s : series)
        total += sum(s.paid);
    return total;
}

double CommissionChartData::openTotal() const
{
    double total = 0;
    for (const Series &s : series)
        total += sum(s.open);
    return total;
}

// Field positions are looked up once, by name. Rows given to add must therefore hold their values
// in the work table's field order.
CommissionChartBuilder::CommissionChartBuilder(const DataSet &workTable)
    : m_vertreter(workTable.fieldIndex(QStringLiteral("Vertreter"))),
      m_date(workTable.fieldIndex(QStringLiteral("DATE"))),
      m_provision(workTable.fieldIndex(QStringLiteral("Vertreter_Provision"))),
      m_isClose(workTable.fieldIndex(QStringLiteral("Vertreter_Provision_IsClose"))),
      m_status(workTable.fieldIndex(QStringLiteral("ORGSTATUS")))
{
}

// A cancelled row counts negative. A cancelled row with 50 that is closed adds −50 to its
// representative's paid amount for that month.
void CommissionChartBuilder::add(const QList<QVariantList> &rows)
{
    for (const QVariantList &row : rows) {
        const QDate month = monthOf(row.value(m_date));
        if (!month.isValid())
            continue;
        const QString name = row.value(m_vertreter).toString();
        double net = row.value(m_provision).toDouble();
        if (row.value(m_status).toInt() == StatusCancelled)
            net = -net;
        // Names are kept in the order they first appear, and result() lists the series in that
        // order.
        if (!m_byName.contains(name))
            m_names.append(name);
        // operator[] creates zero amounts for a new name or month, so the first row simply adds
        // onto 0.
        Amounts &amounts = m_byName[name][month];
        (row.value(m_isClose).toBool() ? amounts.paid : amounts.open) += net;
        // The month span grows to hold every dated row.
        if (!m_first.isValid() || month < m_first)
            m_first = month;
        if (!m_last.isValid() || month > m_last)
            m_last = month;
    }
}

// The call is ignored when either date is invalid or the period is reversed. It only widens the
// span, so an empty list still charts the chosen period and rows outside it extend the span.
void CommissionChartBuilder::spanPeriod(const QDate &first, const QDate &last)
{
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    const QDate firstMonth(first.year(), first.month(), 1);
    const QDate lastMonth(last.year(), last.month(), 1);
    if (!m_first.isValid() || firstMonth < m_first)
        m_first = firstMonth;
    if (!m_last.isValid() || lastMonth > m_last)
        m_last = lastMonth;
}

CommissionChartData CommissionChartBuilder::result() const
{
    CommissionChartData chart;
    // One month per step, first and last included: a span from November to February of the next
    // year gives four months. With no rows and no period, m_first is invalid and the chart has no
    // months.
    for (QDate month = m_first; month.isValid() && month <= m_last; month = month.addMonths(1))
        chart.months.append(month);
    for (const QString &name : m_names) {
        CommissionChartData::Series series{.name = name};
        const QMap<QDate, Amounts> amounts = m_byName.value(name);
        // A month without amounts gives 0, so every series holds one paid and one open value per
        // chart month, aligned with months.
        for (const QDate &month : std::as_const(chart.months)) {
            const Amounts a = amounts.value(month);
            series.paid.append(a.paid);
            series.open.append(a.open);
        }
        chart.series.append(series);
    }
    return chart;
}

CommissionChartData CommissionChartOfList(DataSet &workTable, const QDate &periodFirst, const QDate &periodLast)
{
    CommissionChartBuilder builder(workTable);
    builder.spanPeriod(periodFirst, periodLast);
    // An empty table returns the period-only chart without moving the current record.
    if (workTable.isEmpty())
        return builder.result();
    // Walked record by record: reading by position would cost more the further down a row lies.
    const int fieldCount = int(workTable.fieldDefinitions().size());
    // The caller's current record is restored after the walk, so the list keeps its position.
    const Bookmark remembered = workTable.bookmark();
    for (workTable.first(); !workTable.eof(); workTable.next()) {
        // Each row is copied in field order to match the positions the builder looked up.
        QVariantList row(fieldCount);
        for (int field = 0; field < fieldCount; ++field)
            row[field] = workTable.value(field);
        builder.add({row});
    }
    workTable.gotoBookmark(remembered);
    return builder.result();
}

} // namespace prov
