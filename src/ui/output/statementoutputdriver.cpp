// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/statementoutputdriver.h"

#include "settlement/settlementengine.h"
#include "settlement/statementprinter.h"
#include "store/dataset.h"
#include "ui/common/eventturns.h"
#include "ui/output/outputgrid.h"
#include "ui/output/windowlistoutput.h"
#include "ui/widgets/datagrid.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/usermode.h"

#include <QProgressBar>
#include <utility>

namespace prov::ui {

namespace {

const QString RecordIdField = QStringLiteral("ORGID");

QVariant currentRecordId(DataSet &list)
{
    return list.isActive() && !list.isEmpty() ? list.fieldByName(RecordIdField).value() : QVariant();
}

// The column changes made for the output are not the user's: his own layout stays stored, also when
// the grid stored the changed one while the output dialog was open.
void storeColumnLayoutAgain(QTableView *view, const QList<ColumnState> &layout)
{
    auto *grid = qobject_cast<DataGrid *>(view);
    if (grid && !grid->layoutKey().isEmpty() && grid->dataSetModel() && !layout.isEmpty())
        WriteUserModeString(grid->layoutKey(), ColumnLayout::encode(layout, grid->dataSetModel()->columns()));
}

QList<ColumnState> columnLayoutOf(QTableView *view)
{
    auto *grid = qobject_cast<DataGrid *>(view);
    return grid ? grid->columnLayout() : QList<ColumnState>();
}

} // namespace

void PrintSettlementStatements(const StatementOutputScreen &screen)
{
    if (!screen.engine)
        return;
    OutputGrid grid(screen.commissionGrid, screen.layoutKey, SettlementGridColumns());
    const QByteArray gridState = grid.saveState();
    const QList<ColumnState> usersLayout = columnLayoutOf(screen.commissionGrid);
    const bool progressShown = screen.progressBar && screen.progressBar->isVisible();
    // The statements run the list anew; the user comes back to the row he stood on.
    const QVariant currentRow = currentRecordId(screen.engine->workTable());
    // The representative's column tells the statements of all addresses apart; one list has one.
    grid.setColumnVisible(QStringLiteral("Vertreter"), screen.allAddresses);

    WindowListOutput output(&grid, screen.parent);
    StatementPrinter printer(*screen.engine, output.printEngine(), output.user());
    printer.setColumns(grid.columns());
    if (screen.withInvoices)
        printer.setOrderDocuments(&output.orderDocuments());
    if (screen.appendix)
        printer.setAppendix(screen.appendix);
    // One message per action: without a printer every further statement would fail the same way.
    bool errorShown = false;
    printer.setStatementDone([&errorShown](const QString &address, const GridOutputResult &result, const QStringList &) {
        if (result.error.isEmpty() || std::exchange(errorShown, true))
            return;
        ShowHtmlMessage(QStringLiteral("<B>Der Provisionsnachweis für ") + address.toHtmlEscaped()
                        + QStringLiteral(" wurde nicht vollständig ausgegeben:</B><BR>") + result.error.toHtmlEscaped());
    });
    EventTurns turns;
    if (screen.progressBar) {
        QPointer<QProgressBar> bar = screen.progressBar;
        printer.setProgress([bar, &turns](int done, int count) {
            if (bar) {
                bar->setRange(0, count);
                bar->setValue(done);
                bar->show();
            }
            turns.turn();
        });
    }
    try {
        printer.print(screen.allAddresses);
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Fehler beim Provisionsnachweis:</B><BR>") + error.message().toHtmlEscaped());
    }
    grid.restoreState(gridState);
    storeColumnLayoutAgain(screen.commissionGrid, usersLayout);
    DataSet &list = screen.engine->workTable();
    if (currentRow.isValid() && list.isActive() && list.locate(RecordIdField, currentRow, DataSet::LocateOption::Exact)) {
        // At once: a grid left without a current row takes the first one when it gets the focus back.
        if (auto *dataGrid = qobject_cast<DataGrid *>(screen.commissionGrid))
            dataGrid->followDataSet();
    }
    if (screen.progressBar) {
        screen.progressBar->setValue(0);
        screen.progressBar->setVisible(progressShown);
    }
}

} // namespace prov::ui
