// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/commissionchart.h"

#include <QBarSet>
#include <QChartView>

namespace prov::ui {

/// The chart of a settlement list on screen: the parts, labels and amount axis of the drawn chart
/// (chart/chartparts.h) as a stacked bar series.
QChart *createCommissionChart(const CommissionChartData &data);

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
