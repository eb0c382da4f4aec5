// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/settlementchartpane.h"

#include "chart/chartimage.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/dataset.h"
#include "ui/chart/commissionchart.h"
#include "ui/output/outputdialogs.h"
#include "ui/settlement/settlementerror.h"
#include "util/dates.h"
#include "util/usermode.h"

#include <QAction>
#include <QDir>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

const QString LastChartFileKey = QStringLiteral("FProv4.ChartFile");

// A marker in each part's colour before its name; the names wrap instead of being cut.
QString legendText(const QChart &chart)
{
    QStringList entries;
    for (QAbstractSeries *series : chart.series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (QBarSet *part : bars->barSets())
                entries.append(QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                                   .arg(part->color().name(), part->label().toHtmlEscaped()));
        }
    }
    return entries.join(QStringLiteral(" &nbsp; "));
}

QString withPngSuffix(const QString &fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".png") : fileName;
}

} // namespace

namespace {

// The first and last day of the period the list was made for; invalid dates for "Ignorieren".
std::pair<QDate, QDate> ListedPeriod(const SettlementEngine &engine)
{
    const SettlementPeriod period = SettlementPeriodBounds(engine.yearText(), engine.periodIndex());
    if (period.ignored)
        return {};
    return {toQDate(period.lower), toQDate(period.upper)};
}

} // namespace

CommissionChartData ChartOfWorkingList(SettlementEngine &engine)
{
    DataSet &list = engine.workTable();
    if (!list.isActive())
        return {};
    // The walk ends on the row it started from: the grid and the payout bar need not follow it.
    const QSignalBlocker quiet(&list);
    const auto [first, last] = ListedPeriod(engine);
    return CommissionChartOfList(list, first, last);
}

SettlementChartPane::SettlementChartPane(SettlementEngine &engine, QWidget *parent)
    : QWidget(parent),
      m_engine(engine),
      m_view(new CommissionChartView(this)),
      m_legend(new QLabel(this)),
      m_save(new QPushButton(QStringLiteral("Diagramm speichern …"), this))
{
    setObjectName(QStringLiteral("ChartPane"));
    m_save->setObjectName(QStringLiteral("SaveChart"));
    m_save->setAccessibleName(QStringLiteral("Diagramm speichern"));
    connect(m_save, &QPushButton::clicked, this, &SettlementChartPane::saveChart);

    auto *saveAction = new QAction(m_save->text(), m_view);
    connect(saveAction, &QAction::triggered, this, &SettlementChartPane::saveChart);
    m_view->addAction(saveAction);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_legend->setObjectName(QStringLiteral("ChartLegend"));
    m_legend->setAccessibleName(QStringLiteral("Legende"));
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setWordWrap(true);
    // A long name wraps rather than widening the pane beyond the window.
    m_legend->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    showLegend();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_legend);
    layout->addWidget(m_save, 0, Qt::AlignRight);
}

void SettlementChartPane::showLegend()
{
    // The chart's own legend cuts long names short in a narrow pane.
    m_view->chart()->legend()->hide();
    m_legend->setText(legendText(*m_view->chart()));
}

void SettlementChartPane::updateChart()
{
    m_builder.reset();
    // A chart pushed out of sight costs no walk over the list; it is drawn when it shows again.
    m_stale = isHidden() || width() == 0;
    if (m_stale)
        return;
    DataSet &list = m_engine.workTable();
    if (!list.isActive()) {
        showChart({});
        return;
    }
    m_builder = std::make_unique<CommissionChartBuilder>(list);
    const auto [first, last] = ListedPeriod(m_engine);
    m_builder->spanPeriod(first, last);
    m_resumeAt = {};
    addPage();
}

void SettlementChartPane::addPage()
{
    // A run that started meanwhile shows its own list when it ends.
    if (!m_builder || m_engine.isRunning())
        return;
    DataSet &list = m_engine.workTable();
    const int fieldCount = int(list.fieldDefinitions().size());
    QList<QVariantList> rows;
    {
        // Walked from where the last page ended (reading pages by position would cost more the
        // further down they lie); the user's row is current again afterwards, so nobody need follow.
        const QSignalBlocker quiet(&list);
        const Bookmark usersRow = list.bookmark();
        if (m_resumeAt.isValid())
            list.gotoBookmark(m_resumeAt);
        else
            list.first();
        for (; !list.eof() && rows.size() < PageRows; list.next()) {
            QVariantList row(fieldCount);
            for (int field = 0; field < fieldCount; ++field)
                row[field] = list.value(field);
            rows.append(row);
        }
        m_resumeAt = list.eof() ? Bookmark() : list.bookmark();
        if (usersRow.isValid())
            list.gotoBookmark(usersRow);
    }
    m_builder->add(rows);
    if (!m_resumeAt.isValid()) {
        showChart(m_builder->result());
        m_builder.reset();
        return;
    }
    // A long list is summed a page at a time between turns of the event loop.
    QTimer::singleShot(0, this, &SettlementChartPane::addPage);
}

void SettlementChartPane::showChart(const CommissionChartData &data)
{
    m_view->setData(data);
    showLegend();
}

void SettlementChartPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_stale)
        updateChart();
}

void SettlementChartPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        updateChart();
}

void SettlementChartPane::saveChart()
{
    const QString suggested = ReadUserModeString(LastChartFileKey, QDir::home().filePath(QStringLiteral("Provisionen.png")));
    const QString chosen = outputDialogs().askSaveFileName(QStringLiteral("Diagramm speichern"), suggested,
                                                           QStringLiteral("PNG-Bild (*.png)"), this);
    if (chosen.isEmpty())
        return;
    const QString fileName = withPngSuffix(chosen);
    const bool saved = ShowingErrors(QStringLiteral("Das Diagramm wurde nicht gespeichert"),
                                     [&] { saveCommissionChart(m_view->data(), fileName); });
    if (saved)
        WriteUserModeString(LastChartFileKey, fileName);
}

} // namespace prov::ui
