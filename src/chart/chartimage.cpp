// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/chartimage.h"

#include "chart/chartparts.h"
#include "util/error.h"
#include "util/outputfile.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

namespace prov {

namespace {

// In image pixels: the inset of the whole chart and the space between title, legend and plot.
constexpr double Margin = 12;
constexpr double LabelGap = 6;
// The share of a month's room its bar takes.
constexpr double BarShare = 0.5;
// Upright month names fit under the narrow bars of a year.
constexpr int MostLevelMonthLabels = 6;
const QColor AxisColour(0x80, 0x80, 0x80);
const QColor GridColour(0xe0, 0xe0, 0xe0);

// One legend item; width covers box, gap, label and a margin on each side, and is used both to
// wrap rows and to centre them.
struct LegendEntry
{
    QString label;
    QColor colour;
    double width;
};

// Lays the chart out by shrinking m_area step by step: the title takes its top, the legend its
// bottom, then the month title, month labels and amount labels are cut from what is left, so
// draw() must keep this order.
class ChartPainter
{
public:
    ChartPainter(QPainter &painter, const CommissionChartData &data, const QRectF &area)
        : m_painter(painter), m_data(data), m_parts(CommissionChartParts(data)), m_axis(CommissionChartAmountAxis(m_parts)),
          m_area(area), m_font(QGuiApplication::font()), m_metrics(m_font)
    {
    }

    void draw()
    {
        drawTitle();
        drawLegend();
        const QString monthTitle = ChartMonthTitle(m_data.months);
        // Reserves a line under the month labels for the year, which ChartMonthTitle gives only
        // when all months share one year.
        if (!monthTitle.isEmpty())
            m_area.setBottom(m_area.bottom() - m_metrics.height());
        const QStringList monthLabels = ChartMonthLabels(m_data.months);
        // With more than six labels, e.g. twelve months, the labels are turned upright, so the
        // band under the plot must be as tall as the longest label is wide.
        const bool upright = monthLabels.size() > MostLevelMonthLabels;
        double monthBand = m_metrics.height();
        if (upright) {
            for (const QString &label : monthLabels)
                monthBand = std::max(monthBand, m_metrics.horizontalAdvance(label));
        }
        QRectF plot = m_area;
        // The plot starts right of the widest amount label, so no tick label overlaps the bars.
        plot.setLeft(m_area.left() + amountLabelWidth() + LabelGap);
        plot.setBottom(m_area.bottom() - monthBand - LabelGap);
        drawAmountAxis(plot);
        drawBars(plot);
        drawMonthLabels(plot, monthLabels, upright);
        if (!monthTitle.isEmpty()) {
            m_painter.setPen(Qt::black);
            // Drawn into the line reserved above, which lies just under the month label band and
            // is centred under the plot.
            m_painter.drawText(QRectF(plot.left(), m_area.bottom(), plot.width(), m_metrics.height()), Qt::AlignCenter, monthTitle);
        }
    }

private:
    void drawTitle()
    {
        QFont titleFont = m_font;
        titleFont.setBold(true);
        // The title is 1.3 times the application font size; its own metrics give the height of the
        // area it takes.
        titleFont.setPointSizeF(m_font.pointSizeF() * 1.3);
        const QFontMetricsF metrics(titleFont);
        m_painter.setFont(titleFont);
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRectF(m_area.left(), m_area.top(), m_area.width(), metrics.height()), Qt::AlignCenter,
                           CommissionChartTitle());
        m_painter.setFont(m_font);
        m_area.setTop(m_area.top() + metrics.height() + Margin);
    }

    // In rows as wide as the chart, each row centred, at the bottom.
    void drawLegend()
    {
        const double box = m_metrics.height() * 0.8;
        QList<QList<LegendEntry>> rows(1);
        double rowWidth = 0;
        for (const ChartBarPart &part : m_parts) {
            const double width = box + LabelGap + m_metrics.horizontalAdvance(part.label) + 2 * Margin;
            // A row wraps only when it already holds an entry, so an entry wider than the chart
            // still gets a row of its own instead of an endless loop of empty rows.
            if (!rows.last().isEmpty() && rowWidth + width > m_area.width()) {
                rows.append(QList<LegendEntry>());
                rowWidth = 0;
            }
            rows.last().append({part.label, part.colour, width});
            rowWidth += width;
        }
        const double lineHeight = m_metrics.height() + 2;
        // Rows are stacked upwards from the bottom of the area; the area then ends a margin above
        // the first row.
        double top = m_area.bottom() - rows.size() * lineHeight;
        m_area.setBottom(top - Margin);
        for (const QList<LegendEntry> &row : rows) {
            double width = 0;
            for (const LegendEntry &entry : row)
                width += entry.width;
            // Each entry sits in a slot of its width with a margin at either end, so the box
            // starts one margin into the slot.
            double left = m_area.center().x() - width / 2 + Margin;
            for (const LegendEntry &entry : row) {
                const QRectF square(left, top + (lineHeight - box) / 2, box, box);
                m_painter.setPen(entry.colour.darker(130));
                m_painter.setBrush(entry.colour);
                m_painter.drawRect(square);
                m_painter.setPen(Qt::black);
                m_painter.drawText(QRectF(square.right() + LabelGap, top, entry.width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                   entry.label);
                left += entry.width;
            }
            top += lineHeight;
        }
    }

    // The axis format, e.g. "%.0f", turns the tick's value into its label.
    QString amountLabel(int tick) const { return QString::asprintf(qPrintable(m_axis.labelFormat), m_axis.tickValue(tick)); }

    double amountLabelWidth() const
    {
        double width = 0;
        for (int tick = 0; tick < m_axis.tickCount; ++tick)
            width = std::max(width, m_metrics.horizontalAdvance(amountLabel(tick)));
        return width;
    }

    double yOf(const QRectF &plot, double amount) const
    {
        // Linear map from amount to pixel row: with minimum -100, maximum 400 and a plot 250 high,
        // amount 0 lies 100/500 × 250 = 50 pixels above the bottom.
        return plot.bottom() - (amount - m_axis.minimum) / (m_axis.maximum - m_axis.minimum) * plot.height();
    }

    void drawAmountAxis(const QRectF &plot)
    {
        for (int tick = 0; tick < m_axis.tickCount; ++tick) {
            const double y = yOf(plot, m_axis.tickValue(tick));
            m_painter.setPen(GridColour);
            m_painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            m_painter.setPen(Qt::black);
            m_painter.drawText(QRectF(m_area.left(), y - m_metrics.height() / 2, plot.left() - m_area.left() - LabelGap, m_metrics.height()),
                               Qt::AlignRight | Qt::AlignVCenter, amountLabel(tick));
        }
        m_painter.setPen(AxisColour);
        m_painter.drawLine(plot.topLeft(), plot.bottomLeft());
        m_painter.drawLine(plot.bottomLeft(), plot.bottomRight());
        // Without negative amounts the axis minimum is zero, so the bottom edge already is the
        // zero line.
        if (m_axis.minimum < 0) {
            const double zero = yOf(plot, 0);
            m_painter.drawLine(QPointF(plot.left(), zero), QPointF(plot.right(), zero));
        }
    }

    // Every month's parts stacked from zero: positive ones upwards, negative ones downwards.
    void drawBars(const QRectF &plot)
    {
        const qsizetype months = m_data.months.size();
        if (months == 0)
            return;
        // Every month gets an equal slot; with a plot 600 wide and 12 months a slot is 50, and the
        // bar is 25 wide starting 12.5 into it.
        const double slot = plot.width() / double(months);
        for (qsizetype month = 0; month < months; ++month) {
            const double left = plot.left() + slot * double(month) + slot * (1 - BarShare) / 2;
            double above = 0;
            double below = 0;
            for (const ChartBarPart &part : m_parts) {
                const double value = part.values.value(month);
                // Zero parts are skipped so no flat rectangle with an outline is drawn.
                if (value == 0)
                    continue;
                // Positive parts grow the running sum above zero, negative ones the sum below it,
                // so each part starts where the last of its sign ended.
                double &base = value > 0 ? above : below;
                const QRectF bar(QPointF(left, yOf(plot, base + value)), QPointF(left + slot * BarShare, yOf(plot, base)));
                base += value;
                m_painter.setPen(part.colour.darker(130));
                m_painter.setBrush(part.colour);
                // Normalised because a negative part's top corner lies below its bottom one.
                m_painter.drawRect(bar.normalized());
            }
        }
    }

    void drawMonthLabels(const QRectF &plot, const QStringList &labels, bool upright)
    {
        if (labels.isEmpty())
            return;
        // The same slot width as the bars, so each label is centred under its bar.
        const double slot = plot.width() / double(labels.size());
        m_painter.setPen(Qt::black);
        for (qsizetype month = 0; month < labels.size(); ++month) {
            const double centre = plot.left() + slot * (double(month) + 0.5);
            if (!upright) {
                m_painter.drawText(QRectF(centre - slot / 2, plot.bottom() + LabelGap, slot, m_metrics.height()), Qt::AlignCenter,
                                   labels.at(month));
                continue;
            }
            m_painter.save();
            // Turned a quarter counter-clockwise about a point just under the bar; right-aligned
            // text then ends at that point and reads upwards.
            m_painter.translate(centre, plot.bottom() + LabelGap);
            m_painter.rotate(-90);
            const double length = m_metrics.horizontalAdvance(labels.at(month));
            m_painter.drawText(QRectF(-length, -m_metrics.height() / 2, length, m_metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                               labels.at(month));
            m_painter.restore();
        }
    }

    QPainter &m_painter;
    const CommissionChartData &m_data;
    const QList<ChartBarPart> m_parts;
    const ChartAmountAxis m_axis;
    QRectF m_area;
    const QFont m_font;
    const QFontMetricsF m_metrics;
};

} // namespace

QImage renderCommissionChart(const CommissionChartData &data, const QSize &size)
{
    // Filled white first, since a new image's pixels are not initialised.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole chart is drawn inside a margin on every side of the image.
    ChartPainter(painter, data, QRectF(image.rect()).adjusted(Margin, Margin, -Margin, -Margin)).draw();
    return image;
}

void saveCommissionChart(const CommissionChartData &data, const QString &fileName)
{
    OutputFile file(fileName);
    // commit() is reached only when saving succeeded; otherwise the error is raised first.
    if (!renderCommissionChart(data).save(&file.device(), "PNG"))
        throw Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: das Bild lässt sich nicht als PNG speichern.").arg(fileName));
    file.commit();
}

} // namespace prov
