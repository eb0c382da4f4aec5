// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/settlementchartpane.h"

#include "settlement/settlementengine.h"
#include "store/dataset.h"
#include "ui/chart/commissionchart.h"
#include "ui/output/outputdialogs.h"
#include "ui/settlement/settlementerror.h"
#include "util/usermode.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

const QString LastChartFileKey = QStringLiteral("FProv4.ChartFile");

QString withPngSuffix(const QString &fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".png") : fileName;
}

} // namespace

CommissionChartData ChartOfWorkingList(SettlementEngine &engine)
{
    DataSet &list = engine.workTable();
    if (!list.isActive())
        return {};
    // The walk ends on the record it started from: the grid and the payout bar need not follow it
    // row by row.
    const QSignalBlocker quiet(&list);
    return CommissionChartOfList(list);
}

SettlementChartPane::SettlementChartPane(SettlementEngine &engine, QWidget *parent)
    : QWidget(parent),
      m_engine(engine),
      m_view(new CommissionChartView(this)),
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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_save, 0, Qt::AlignRight);
}

void SettlementChartPane::updateChart()
{
    m_view->setData(ChartOfWorkingList(m_engine));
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
