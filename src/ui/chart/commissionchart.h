// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/commissionchart.h"

#include <QBarSet>
#include <QChartView>
#include <QImage>

namespace prov::ui {

/// The chart of a settlement list: a stacked bar per month. For one representative the bar stacks
/// the paid and the open commission; for several ("Alle") it stacks one part per representative.
QChart *createCommissionChart(const CommissionChartData &data);

/// The month axis' labels: short month names when all months lie in one year (the year is the
/// axis title), else "MM/yy".
QStringList ChartMonthLabels(const QList<QDate> &months);
/// One colour per representative of \p names, the same for a name in every chart (unless two of
/// one chart would share it) and well apart from each other.
QList<QColor> RepresentativeChartColours(const QStringList &names);
/// The amount axis' label format for the range and ticks: enough decimals that no two ticks read alike.
QString ChartAmountFormat(double minimum, double maximum, int tickCount);

/// The chart drawn into an image of \p size (the PNG file and the statement's last page).
QImage renderCommissionChart(const CommissionChartData &data, const QSize &size = QSize(1200, 700));

/// Writes the chart as a PNG file (an OutputFile: checked, "-" standard output), replacing
/// \p fileName only when the whole image was written; raises prov::Error naming the file and the reason otherwise.
void saveCommissionChart(const CommissionChartData &data, const QString &fileName);

/// The chart beside the settlement list; setData() after every run and payout.
class CommissionChartView : public QChartView
{
    Q_OBJECT
public:
    explicit CommissionChartView(QWidget *parent = nullptr);
    void setData(const CommissionChartData &data);
    const CommissionChartData &data() const { return m_data; }

private:
    /// The part's name, month and amount while the mouse is over a bar.
    void showBarHint(bool entered, int month, QBarSet *part);

    CommissionChartData m_data;
};

} // namespace prov::ui
