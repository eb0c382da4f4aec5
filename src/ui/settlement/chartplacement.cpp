// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/chartplacement.h"

#include "ui/widgets/flatbutton.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace prov::ui {

namespace {
// The splitter index of the chart. Index 1 is the commission list, whose width the chart borrows,
// and index 0 is the part before it.
constexpr int ChartPart = 2;
} // namespace

// The toggle belongs to the parent widget. The event filter on the splitter rechecks the room
// after each resize and show.
ChartPlacement::ChartPlacement(QSplitter *splitter, QWidget *chart, QWidget *parent)
    : QObject(parent), m_splitter(splitter), m_chart(chart)
{
    auto *toggle = new FlatButton(QStringLiteral("Diagramm"), QStringLiteral("ShowChart"), parent);
    toggle->setAccessibleName(toggle->text());
    toggle->setToolTip(QStringLiteral("Diagramm der Provisionen je Monat zeigen oder verbergen"));
    toggle->setCheckable(true);
    m_toggle = toggle;
    connect(m_toggle, &QPushButton::clicked, this, [this](bool checked) { showChart(checked); });
    // Dragging the handle can squeeze the chart to zero width, so the toggle state is read again.
    connect(m_splitter, &QSplitter::splitterMoved, this, &ChartPlacement::syncToggle);
    m_splitter->installEventFilter(this);
}

int ChartPlacement::widthForChartBeside() const
{
    // Sum of the minimum widths of the chart and of each part before it, with one handle each. For
    // example, a chart of 300 and parts of 200 and 400 with 5-pixel handles give 300 + 205 + 405 =
    // 910.
    int width = m_chart->minimumSizeHint().width();
    for (int part = 0; part < ChartPart; ++part)
        width += m_splitter->widget(part)->minimumSizeHint().width() + m_splitter->handleWidth();
    return width;
}

bool ChartPlacement::isDetached() const
{
    // The chart counts as detached only while its top-level window is the separate tool window.
    return m_window && m_chart->window() == m_window;
}

void ChartPlacement::showChart(bool shown)
{
    if (!shown) {
        if (isDetached()) {
            m_window->hide();
            attach();
        }
        QList<int> sizes = m_splitter->sizes();
        if (sizes.size() > ChartPart) {
            // The chart's width goes to the list. For example, sizes [200, 400, 300] become [200,
            // 700, 0].
            sizes[ChartPart - 1] += sizes[ChartPart];
            sizes[ChartPart] = 0;
            m_splitter->setSizes(sizes);
        }
        // Hidden, its minimum width no longer counts in the screen's: the lists get the room.
        m_chart->hide();
    } else if (m_splitter->width() >= widthForChartBeside()) {
        m_chart->show();
        QList<int> sizes = m_splitter->sizes();
        // The chart takes a third, the commission list keeps what it needs to be read.
        const int list = m_splitter->widget(ChartPart - 1)->minimumSizeHint().width();
        const int room = sizes[ChartPart - 1] + sizes[ChartPart];
        // The chart is given the lesser of what the list can spare and a third of the splitter,
        // but never less than its own minimum width. For example, with room 700, list minimum 400
        // and splitter width 900, the chart gets min(300, 300) = 300 and the list gets 400.
        const int chart = std::max(m_chart->minimumSizeHint().width(), std::min(room - list, m_splitter->width() / 3));
        sizes[ChartPart] = chart;
        sizes[ChartPart - 1] = room - chart;
        m_splitter->setSizes(sizes);
    } else if (!isDetached()) {
        // Beside the list it would cut sums and buttons: it gets a window of its own.
        if (!m_window) {
            // The window is created once and reused. It is a tool window of the main window, and
            // the filter catches its Close.
            m_window = new QWidget(m_splitter->window(), Qt::Tool);
            m_window->setObjectName(QStringLiteral("ChartWindow"));
            m_window->setWindowTitle(QStringLiteral("Provisionen je Monat"));
            m_window->setAccessibleName(m_window->windowTitle());
            new QVBoxLayout(m_window);
            m_window->installEventFilter(this);
        }
        // Adding the chart to the window's layout takes it out of the splitter.
        m_window->layout()->addWidget(m_chart);
        m_chart->show();
        m_window->resize(520, 380);
        m_window->show();
        m_window->raise();
    }
    syncToggle();
}

void ChartPlacement::attach()
{
    // Putting the chart back at index 2 takes it out of the window layout. Making it collapsible
    // lets its size drop to 0.
    m_splitter->insertWidget(ChartPart, m_chart);
    m_splitter->setCollapsible(ChartPart, true);
}

void ChartPlacement::syncToggle()
{
    const QList<int> sizes = m_splitter->sizes();
    // Beside the list, the chart counts as shown only when it is not hidden and has a nonzero
    // width.
    const bool shown = isDetached() ? m_window->isVisible() : !m_chart->isHidden() && sizes.value(ChartPart) > 0;
    // The blocker keeps the toggle from emitting its own signals while it mirrors the state.
    const QSignalBlocker quiet(m_toggle);
    m_toggle->setChecked(shown);
}

void ChartPlacement::keepListsReadable()
{
    if (isDetached() || m_chart->isHidden())
        return;
    // A chart collapsed by dragging, or a splitter grown too narrow, leads to a full hide rather
    // than a move into the window.
    if (m_splitter->sizes().value(ChartPart) == 0 || m_splitter->width() < widthForChartBeside())
        showChart(false);
}

bool ChartPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_splitter && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        keepListsReadable();
        syncToggle();
    } else if (watched == m_window && event->type() == QEvent::Close) {
        // Closing its window puts the chart back beside the list, out of sight.
        attach();
        // After attach, isDetached is false, so showChart only collapses and hides the chart and
        // syncs the toggle.
        showChart(false);
    }
    // The event is always passed on and never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace prov::ui
