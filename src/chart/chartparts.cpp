// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/chartparts.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace prov {

namespace {

// Well apart from each other, also for readers who tell red from green badly.
const QColor RepresentativeColours[] = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
    QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
    QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0xad, 0x49, 0x4a),
};
constexpr qsizetype ColourCount = sizeof(RepresentativeColours) / sizeof(RepresentativeColours[0]);
// Ticks the amount axis starts from before its range is rounded.
constexpr int InitialTickCount = 5;

QList<double> added(const QList<double> &a, const QList<double> &b)
{
    QList<double> sum = a;
    for (qsizetype i = 0; i < sum.size() && i < b.size(); ++i)
        sum[i] += b.at(i);
    return sum;
}

bool withinOneYear(const QList<QDate> &months)
{
    return !months.isEmpty() && months.first().year() == months.last().year();
}

// 1, 2 or 5 times a power of ten near \p value: rounded up for a range, to the nearest for a step.
double roundNumber(double value, bool up)
{
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    const double fraction = value / power;
    double round;
    if (up)
        round = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    else
        round = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    return round * power;
}

} // namespace

QString CommissionChartTitle()
{
    return QStringLiteral("Provisionen je Monat");
}

QList<ChartBarPart> CommissionChartParts(const CommissionChartData &data)
{
    if (data.series.size() == 1) {
        return {{QStringLiteral("ausgezahlt"), data.series.first().paid, QColor(0x60, 0xa0, 0x60)},
                {QStringLiteral("offen"), data.series.first().open, QColor(0x80, 0x80, 0xff)}};
    }
    QStringList names;
    for (const CommissionChartData::Series &series : data.series)
        names.append(series.name);
    const QList<QColor> colours = RepresentativeChartColours(names);
    QList<ChartBarPart> parts;
    for (qsizetype i = 0; i < data.series.size(); ++i) {
        const CommissionChartData::Series &series = data.series.at(i);
        parts.append({series.name.isEmpty() ? QStringLiteral("(ohne Vertreter)") : series.name,
                      added(series.paid, series.open), colours.at(i)});
    }
    return parts;
}

QStringList ChartMonthLabels(const QList<QDate> &months)
{
    // Within one year the year stands once, in the axis title: short labels fit side by side.
    const bool oneYear = withinOneYear(months);
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList labels;
    for (const QDate &month : months)
        labels.append(german.toString(month, oneYear ? QStringLiteral("MMM") : QStringLiteral("MM/yy")));
    return labels;
}

QString ChartMonthTitle(const QList<QDate> &months)
{
    return withinOneYear(months) ? QString::number(months.first().year()) : QString();
}

QList<QColor> RepresentativeChartColours(const QStringList &names)
{
    // Taken from the name, so that a representative keeps his colour from run to run; a name whose
    // colour another of the chart has already takes the next free one.
    QList<QColor> colours;
    QList<qsizetype> taken;
    for (const QString &name : names) {
        qsizetype index = qsizetype(qHash(name, 0x5eed) % ColourCount);
        for (qsizetype step = 0; step < ColourCount && taken.contains(index); ++step)
            index = (index + 1) % ColourCount;
        taken.append(index);
        colours.append(RepresentativeColours[index]);
    }
    return colours;
}

double ChartAmountAxis::tickValue(int tick) const
{
    return tickCount > 1 ? minimum + tick * (maximum - minimum) / (tickCount - 1) : minimum;
}

ChartAmountAxis CommissionChartAmountAxis(const QList<ChartBarPart> &parts)
{
    // A stacked bar reaches from the sum of its negative parts to the sum of its positive ones.
    double lowest = 0;
    double highest = 0;
    const qsizetype months = parts.isEmpty() ? 0 : parts.first().values.size();
    for (qsizetype month = 0; month < months; ++month) {
        double below = 0;
        double above = 0;
        for (const ChartBarPart &part : parts) {
            const double value = part.values.value(month);
            (value < 0 ? below : above) += value;
        }
        lowest = std::min(lowest, below);
        highest = std::max(highest, above);
    }
    if (!(highest > lowest) || !std::isfinite(highest - lowest)) {
        lowest = 0;
        highest = 1;
    }
    const double range = roundNumber(highest - lowest, true);
    const double step = roundNumber(range / (InitialTickCount - 1), false);
    ChartAmountAxis axis;
    const double first = std::floor(lowest / step);
    const double last = std::ceil(highest / step);
    axis.minimum = first * step;
    axis.maximum = last * step;
    axis.tickCount = int(last - first) + 1;
    axis.labelFormat = ChartAmountFormat(axis.minimum, axis.maximum, axis.tickCount);
    return axis;
}

QString ChartAmountFormat(double minimum, double maximum, int tickCount)
{
    // As many decimals as the steps between the ticks need, so that no two ticks read alike.
    const double step = tickCount > 1 ? (maximum - minimum) / (tickCount - 1) : maximum - minimum;
    if (step >= 1 || step <= 0)
        return QStringLiteral("%.0f");
    return step >= 0.1 ? QStringLiteral("%.1f") : QStringLiteral("%.2f");
}

} // namespace prov
