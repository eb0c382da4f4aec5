// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/commissionchart.h"
#include "store/dataset.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

class CommissionChartView;

/// The commissions of the engine's working list per month, as the core sums them; empty while no
/// list is open. The list's current record and its grid stay where they were.
CommissionChartData ChartOfWorkingList(SettlementEngine &engine);

/// The chart beside the commission list with "Diagramm speichern …" (also on the chart's context
/// menu), which writes it as a PNG file chosen in the save dialog.
class SettlementChartPane : public QWidget
{
    Q_OBJECT
public:
    explicit SettlementChartPane(SettlementEngine &engine, QWidget *parent = nullptr);

    /// Shows the working list as it is now: a short list at once, a long one a page at a time
    /// while the window goes on; a pane without width waits until it has one.
    void updateChart();
    /// True while a long list is being summed.
    bool isUpdating() const { return m_builder != nullptr; }
    /// Asks for a file name and writes the chart there; a write error is shown naming the file.
    void saveChart();

    CommissionChartView *chartView() const { return m_view; }
    QPushButton *saveButton() const { return m_save; }

    QLabel *legend() const { return m_legend; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Rows summed per turn of the event loop.
    static constexpr int PageRows = 2000;

    void addPage();
    void showChart(const CommissionChartData &data);
    void showLegend();

    SettlementEngine &m_engine;
    CommissionChartView *m_view;
    QLabel *m_legend;
    bool m_stale = false;
    std::unique_ptr<CommissionChartBuilder> m_builder;
    Bookmark m_resumeAt; ///< the first row of the next page
    QPushButton *m_save;
};

} // namespace prov::ui
