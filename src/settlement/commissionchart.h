// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantList>

namespace prov {

class DataSet;

/// The listed commissions of a settlement per month, as the chart beside the list shows them: net
/// amounts, a credit note's counting negative, exactly as the settlement's sums count them.
struct CommissionChartData
{
    struct Series
    {
        QString name;        ///< the representative ("Vertreter" of the rows)
        QList<double> paid;  ///< per month of \c months
        QList<double> open;  ///< per month of \c months
    };

    QList<QDate> months;  ///< the first day of every month from the first listed row's to the last one's
    QList<Series> series; ///< one per representative, in order of their first listed row

    double paidTotal() const;
    double openTotal() const;
    bool isEmpty() const { return months.isEmpty(); }
};

/// Sums the rows of a working table (PROVTEMP1) per representative and month a page at a time, as
/// DataSet::fetchRows hands them over, so that a long list can be summed between other work.
class CommissionChartBuilder
{
public:
    /// Takes the field positions of \p workTable; its rows come through add().
    explicit CommissionChartBuilder(const DataSet &workTable);
    /// Rows of the working table with all fields in field order.
    void add(const QList<QVariantList> &rows);
    /// The months from \p first's to \p last's belong to the chart even without a listed row, so that
    /// a chart of a period shows the whole period.
    void spanPeriod(const QDate &first, const QDate &last);
    CommissionChartData result() const;

private:
    struct Amounts
    {
        double paid = 0;
        double open = 0;
    };

    int m_vertreter;
    int m_date;
    int m_provision;
    int m_isClose;
    int m_status;
    QStringList m_names; ///< in order of their first row
    QHash<QString, QMap<QDate, Amounts>> m_byName;
    QDate m_first;
    QDate m_last;
};

/// Sums all rows of the working table \p workTable (PROVTEMP1) per representative and month, over
/// at least the months of the period from \p periodFirst to \p periodLast when given. The table's
/// current record stays where it is.
CommissionChartData CommissionChartOfList(DataSet &workTable, const QDate &periodFirst = {}, const QDate &periodLast = {});

} // namespace prov
