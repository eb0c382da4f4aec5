// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/commissionchart.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace prov {

/// The chart's title.
QString CommissionChartTitle();

/// One stacked part of every month's bar, as the legend names it.
struct ChartBarPart
{
    QString label;
    QList<double> values; ///< per month of the chart
    QColor colour;
};

/// The stacked parts of a settlement's chart: for one representative his paid and his open
/// commission; for several ("Alle") one part per representative.
QList<ChartBarPart> CommissionChartParts(const CommissionChartData &data);

/// The month axis' labels: short month names when all months lie in one year (the year is the
/// axis title), else "MM/yy".
QStringList ChartMonthLabels(const QList<QDate> &months);
/// The month axis' title: the year when all months lie in one year, else empty.
QString ChartMonthTitle(const QList<QDate> &months);
/// One colour per representative of \p names, the same for a name in every chart (unless two of
/// one chart would share it) and well apart from each other.
QList<QColor> RepresentativeChartColours(const QStringList &names);

/// The amount axis: a range of round numbers around every stacked bar and zero, with evenly
/// spaced ticks.
struct ChartAmountAxis
{
    double minimum = 0;
    double maximum = 1;
    int tickCount = 6;
    QString labelFormat = QStringLiteral("%.1f"); ///< printf-style, for QString::asprintf

    double tickValue(int tick) const;
};

/// The amount axis over the stacked \p parts (0 to 1 when they are empty or all zero).
ChartAmountAxis CommissionChartAmountAxis(const QList<ChartBarPart> &parts);
/// The amount axis' label format for the range and ticks: enough decimals that no two ticks read alike.
QString ChartAmountFormat(double minimum, double maximum, int tickCount);

} // namespace prov
