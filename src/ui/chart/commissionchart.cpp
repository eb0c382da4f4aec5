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

QStringList monthLabels(const QList<QDate> &months)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList labels;
    for (const QDate &month : months)
        labels.append(german.toString(month, QStringLiteral("MMM yy")));
    return labels;
}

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
        // Colours spread around the wheel so that neighbouring representatives differ.
        for (qsizetype i = 0; i < data.series.size(); ++i) {
            const CommissionChartData::Series &s = data.series.at(i);
            const QColor colour = QColor::fromHsv(int((i * 137) % 360), 120, 230);
            series->append(barSet(s.name.isEmpty() ? QStringLiteral("(ohne Vertreter)") : s.name, added(s.paid, s.open), colour));
        }
    }
    chart->addSeries(series);

    auto *months = new QBarCategoryAxis;
    months->append(monthLabels(data.months));
    // Upright month names fit under the narrow bars of a year beside the list; the names of
    // longer spans would run into each other and are shortened instead.
    if (data.months.size() > 6)
        months->setLabelsAngle(-90);
    months->setTruncateLabels(data.months.size() > 24);
    chart->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);
    auto *amounts = new QValueAxis;
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    if (data.isEmpty())
        amounts->setRange(0, 1);
    amounts->applyNiceNumbers();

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
