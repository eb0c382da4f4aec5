// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/chart/commissionchart.h"

#include "chart/chartparts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCursor>
#include <QLocale>
#include <QPainter>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

namespace prov::ui {

namespace {

// Builds one layer of the stacked bars: one value per month, in the order of the months, filled
// with the part's colour and bordered by a darker shade of it (darker(130) divides the brightness
// by 1.3).
QBarSet *barSet(const ChartBarPart &part)
{
    auto *set = new QBarSet(part.label);
    for (double value : part.values)
        set->append(value);
    set->setColor(part.colour);
    set->setBorderColor(part.colour.darker(130));
    return set;
}

} // namespace

// Returns a new chart that the caller must hand to a view or delete. The series is added to the
// chart before either axis is attached, because attachAxis needs both the series and the axis to
// be in the chart already.
QChart *createCommissionChart(const CommissionChartData &data)
{
    auto *chart = new QChart;
    chart->setTitle(CommissionChartTitle());
    // The chart is built anew on every setData, so without animation each new chart is drawn at
    // once at its final heights.
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *series = new QStackedBarSeries;
    // The same parts feed the amount axis below, so the axis range follows the stacked values that
    // are drawn.
    const QList<ChartBarPart> parts = CommissionChartParts(data);
    for (const ChartBarPart &part : parts)
        series->append(barSet(part));
    chart->addSeries(series);

    // One category per month: the number of labels has to match the number of values in each bar
    // set.
    auto *months = new QBarCategoryAxis;
    months->append(ChartMonthLabels(data.months));
    months->setTitleText(ChartMonthTitle(data.months));
    // Upright month names fit under the narrow bars of a year beside the list.
    if (data.months.size() > 6)
        months->setLabelsAngle(-90);
    // Full month names are kept even when they are turned upright, rather than being cut off with
    // an ellipsis.
    months->setTruncateLabels(false);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    auto *amounts = new QValueAxis;
    const ChartAmountAxis axis = CommissionChartAmountAxis(parts);
    amounts->setRange(axis.minimum, axis.maximum);
    amounts->setTickCount(axis.tickCount);
    amounts->setLabelFormat(axis.labelFormat);
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);

    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// setData({}) replaces the view's default chart at once, so m_data, the drawn chart and the hover
// connections match from the start.
CommissionChartView::CommissionChartView(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("ProvChart"));
    setAccessibleName(QStringLiteral("Provisionen je Monat"));
    // The drawing area takes the focus in its own right.
    viewport()->setAccessibleName(accessibleName());
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(240, 160);
    setData({});
}

void CommissionChartView::setData(const CommissionChartData &data)
{
    m_data = data;
    // setChart hands the new chart to the view but only releases the old one, so it is deleted
    // here after the new one is in place; its series and their connections go with it.
    QChart *old = chart();
    setChart(createCommissionChart(data));
    delete old;
    // The series are new objects in every chart, so the hover hint has to be connected again each
    // time.
    for (QAbstractSeries *series : chart()->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
            connect(bars, &QAbstractBarSeries::hovered, this, &CommissionChartView::showBarHint);
    }
}

// month indexes both the bar set and m_data.months; a leave, a missing set or an index outside the
// months hides the hint. The month is written as its German name and year, the amount with two
// decimals in German style, e.g. 1234.5 becomes "1.234,50".
void CommissionChartView::showBarHint(bool entered, int month, QBarSet *part)
{
    if (!entered || !part || month < 0 || month >= m_data.months.size()) {
        QToolTip::hideText();
        return;
    }
    const QLocale german(QLocale::German, QLocale::Germany);
    QToolTip::showText(QCursor::pos(), QStringLiteral("%1, %2: %3 €").arg(part->label(),
                                                                         german.toString(m_data.months.at(month), QStringLiteral("MMMM yyyy")),
                                                                         german.toString(part->at(month), 'f', 2)),
                       this);
}

} // namespace prov::ui
