// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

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

/// Walks the working table \p workTable (PROVTEMP1) and sums its rows per representative and month.
/// The table's current record is the same afterwards.
CommissionChartData CommissionChartOfList(DataSet &workTable);

} // namespace prov
