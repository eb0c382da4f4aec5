// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/chart/commissionchart.h"

#include "util/error.h"
#include "util/outputfile.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCursor>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

namespace prov::ui {

namespace {

QBarSet *barSet(const QString &label, const QList<double> &values, const QColor &colour)
{
    auto *set = new QBarSet(label);
    for (double value : values)
        set->append(value);
    set->setColor(colour);
    set->setBorderColor(colour.darker(130));
    return set;
}

QList<double> added(const QList<double> &a, const QList<double> &b)
{
    QList<double> sum = a;
    for (qsizetype i = 0; i < sum.size() && i < b.size(); ++i)
        sum[i] += b.at(i);
    return sum;
}

// Well apart from each other, also for readers who tell red from green badly.
const QColor RepresentativeColours[] = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
    QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
    QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf), QColor(0x39, 0x3b, 0x79), QColor(0xad, 0x49, 0x4a),
};
constexpr qsizetype ColourCount = sizeof(RepresentativeColours) / sizeof(RepresentativeColours[0]);

} // namespace

QStringList ChartMonthLabels(const QList<QDate> &months)
{
    // Within one year the year stands once, in the axis title: short labels fit side by side.
    const bool oneYear = !months.isEmpty() && months.first().year() == months.last().year();
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList labels;
    for (const QDate &month : months)
        labels.append(german.toString(month, oneYear ? QStringLiteral("MMM") : QStringLiteral("MM/yy")));
    return labels;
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

QString ChartAmountFormat(double minimum, double maximum, int tickCount)
{
    // As many decimals as the steps between the ticks need, so that no two ticks read alike.
    const double step = tickCount > 1 ? (maximum - minimum) / (tickCount - 1) : maximum - minimum;
    if (step >= 1 || step <= 0)
        return QStringLiteral("%.0f");
    return step >= 0.1 ? QStringLiteral("%.1f") : QStringLiteral("%.2f");
}

namespace {

} // namespace

QChart *createCommissionChart(const CommissionChartData &data)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Provisionen je Monat"));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *series = new QStackedBarSeries;
    if (data.series.size() == 1) {
        series->append(barSet(QStringLiteral("ausgezahlt"), data.series.first().paid, QColor(0x60, 0xa0, 0x60)));
        series->append(barSet(QStringLiteral("offen"), data.series.first().open, QColor(0x80, 0x80, 0xff)));
    } else {
        QStringList names;
        for (const CommissionChartData::Series &s : data.series)
            names.append(s.name);
        const QList<QColor> colours = RepresentativeChartColours(names);
        for (qsizetype i = 0; i < data.series.size(); ++i) {
            const CommissionChartData::Series &s = data.series.at(i);
            series->append(barSet(s.name.isEmpty() ? QStringLiteral("(ohne Vertreter)") : s.name, added(s.paid, s.open), colours.at(i)));
        }
    }
    chart->addSeries(series);

    auto *months = new QBarCategoryAxis;
    months->append(ChartMonthLabels(data.months));
    if (!data.months.isEmpty() && data.months.first().year() == data.months.last().year())
        months->setTitleText(QString::number(data.months.first().year()));
    // Upright month names fit under the narrow bars of a year beside the list.
    if (data.months.size() > 6)
        months->setLabelsAngle(-90);
    months->setTruncateLabels(false);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    auto *amounts = new QValueAxis;
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    if (data.isEmpty())
        amounts->setRange(0, 1);
    amounts->applyNiceNumbers();
    amounts->setLabelFormat(ChartAmountFormat(amounts->min(), amounts->max(), amounts->tickCount()));

    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QImage renderCommissionChart(const CommissionChartData &data, const QSize &size)
{
    // Drawn from a scene of its own, so no window has to be shown or laid out.
    QGraphicsScene scene;
    QChart *chart = createCommissionChart(data);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    if (QGraphicsLayout *layout = chart->layout())
        layout->activate();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(image.rect()), chart->geometry());
    return image;
}

void saveCommissionChart(const CommissionChartData &data, const QString &fileName)
{
    OutputFile file(fileName);
    if (!renderCommissionChart(data).save(&file.device(), "PNG"))
        throw Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: das Bild lässt sich nicht als PNG speichern.").arg(fileName));
    file.commit();
}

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
    QChart *old = chart();
    setChart(createCommissionChart(data));
    delete old;
    for (QAbstractSeries *series : chart()->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
            connect(bars, &QAbstractBarSeries::hovered, this, &CommissionChartView::showBarHint);
    }
}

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
