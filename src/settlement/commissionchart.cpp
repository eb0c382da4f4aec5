// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/commissionchart.h"

#include "store/dataset.h"
#include "util/dates.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <numeric>

namespace prov {

namespace {

constexpr int StatusCancelled = 6; // a cancelled document's commission counts against the sums

double sum(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// The data set hands a date over as its day number.
QDate monthOf(const QVariant &date)
{
    const QDate day = toQDate(date.toDouble());
    return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
}

} // namespace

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

CommissionChartData CommissionChartOfList(DataSet &workTable)
{
    const int vertreter = workTable.fieldIndex(QStringLiteral("Vertreter"));
    const int date = workTable.fieldIndex(QStringLiteral("DATE"));
    const int provision = workTable.fieldIndex(QStringLiteral("Vertreter_Provision"));
    const int isClose = workTable.fieldIndex(QStringLiteral("Vertreter_Provision_IsClose"));
    const int status = workTable.fieldIndex(QStringLiteral("ORGSTATUS"));

    struct Amounts
    {
        double paid = 0;
        double open = 0;
    };
    QStringList names;
    QHash<QString, QMap<QDate, Amounts>> byName;
    QDate first, last;

    if (workTable.isEmpty())
        return {};
    const Bookmark remembered = workTable.bookmark();
    for (workTable.first(); !workTable.eof(); workTable.next()) {
        const QDate month = monthOf(workTable.value(date));
        if (!month.isValid())
            continue;
        const QString name = workTable.value(vertreter).toString();
        double net = workTable.value(provision).toDouble();
        if (workTable.value(status).toInt() == StatusCancelled)
            net = -net;
        if (!byName.contains(name))
            names.append(name);
        Amounts &amounts = byName[name][month];
        (workTable.value(isClose).toBool() ? amounts.paid : amounts.open) += net;
        if (!first.isValid() || month < first)
            first = month;
        if (!last.isValid() || month > last)
            last = month;
    }
    workTable.gotoBookmark(remembered);

    CommissionChartData chart;
    for (QDate month = first; month.isValid() && month <= last; month = month.addMonths(1))
        chart.months.append(month);
    for (const QString &name : std::as_const(names)) {
        CommissionChartData::Series series{.name = name};
        const QMap<QDate, Amounts> &amounts = byName[name];
        for (const QDate &month : std::as_const(chart.months)) {
            const Amounts a = amounts.value(month);
            series.paid.append(a.paid);
            series.open.append(a.open);
        }
        chart.series.append(series);
    }
    return chart;
}

} // namespace prov
