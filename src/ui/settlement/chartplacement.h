// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QPushButton;
class QSplitter;
class QWidget;

namespace prov::ui {

/// Where the chart of the settlement screen shows: beside the lists in \p splitter (its last part)
/// where the window has room for it, else in a window of its own; the toggle "Diagramm" shows and
/// hides it wherever it is. The chart never takes the room the commission list, its sums and its
/// buttons need to be read: when the screen narrows below that, the chart beside the list closes.
class ChartPlacement : public QObject
{
public:
    ChartPlacement(QSplitter *splitter, QWidget *chart, QWidget *parent);

    /// The checkable button "Diagramm" for the screen's top bar.
    QPushButton *toggleButton() const { return m_toggle; }
    /// Shows the chart beside the lists when there is room, else in its own window; hides it.
    void showChart(bool shown);
    /// The chart is in a window of its own.
    bool isDetached() const;
    /// The room the lists need beside the chart.
    int widthForChartBeside() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepListsReadable();
    void attach();
    void syncToggle();

    QSplitter *m_splitter;
    QWidget *m_chart;
    QWidget *m_window = nullptr;
    QPushButton *m_toggle;
};

} // namespace prov::ui
