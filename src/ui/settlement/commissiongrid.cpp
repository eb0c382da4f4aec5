// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/commissiongrid.h"

#include "settlement/provisionstempinfo.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementtexts.h"
#include "ui/widgets/datagrid.h"
#include "util/usermode.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

namespace prov::ui {

namespace {
// Behind "Nummer" and "Datum".
constexpr int AmountColumnPosition = 2;
} // namespace

QList<DataSetColumn> AddressListColumns()
{
    return {{QStringLiteral("INFO"), QStringLiteral("Name"), 0}};
}

QList<DataSetColumn> CommissionColumns(double scale)
{
    QList<DataSetColumn> columns;
    for (const GridColumn &column : SettlementGridColumns())
        columns.append({column.field, column.title, int(column.width * std::max(1.0, scale))});
    return columns;
}

double ColumnWidthScale(const QFontMetrics &metrics)
{
    return metrics.horizontalAdvance(QStringLiteral("0123456789")) / (10.0 * DesignedDigitWidth);
}

void SetUpCommissionGrid(DataGrid &grid, SettlementEngine &engine)
{
    const QList<DataSetColumn> columns = CommissionColumns(ColumnWidthScale(grid.fontMetrics()));
    DataSetModel *model = grid.setDataSet(&engine.workTable(), columns);
    // Titles of columns with a given width are sized by that width alone, which leaves the title
    // row no height of its own.
    QHeaderView *titles = grid.horizontalHeader();
    titles->setMinimumHeight(titles->fontMetrics().height() + 2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin));
    // The amount is what the list is for: without a layout of the user's it follows the number and
    // the date, so that the smallest window shows it without scrolling.
    if (!grid.layoutKey().isEmpty() && ReadUserModeString(grid.layoutKey(), QString()).isEmpty()) {
        const int amount = int(std::find_if(columns.cbegin(), columns.cend(),
                                            [](const DataSetColumn &column) {
                                                return column.field == QLatin1String("Vertreter_Provision");
                                            })
                               - columns.cbegin());
        titles->moveSection(titles->visualIndex(amount), AmountColumnPosition);
    }
    // The model hands whole records in field order; the positions stay when a run refills the table.
    QList<int> fieldOfColumn;
    for (const DataSetColumn &column : columns)
        fieldOfColumn.append(engine.workTable().findField(column.field));
    const int directProvision = engine.workTable().findField(QStringLiteral("Vertreter_DirectProvsion"));
    auto text = [columns, fieldOfColumn, directProvision](const QVariantList &record, int column, bool forHint) {
        if (record.isEmpty() || column < 0 || column >= columns.size() || fieldOfColumn.at(column) < 0)
            return QString();
        return SettlementDisplayText(columns.at(column).field, record.value(fieldOfColumn.at(column)),
                                     record.value(directProvision).toDouble(), forHint);
    };
    model->setDisplayText([text](const QVariantList &record, int column) { return text(record, column, false); });
    grid.setHintText([model, text](int row, int column) { return text(model->record(row), column, true); });
}

bool IsSortableCommissionField(const QString &field)
{
    if (field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return false;
    for (const IndexDefinition &index : TProvisionsTempInfo::Indexes()) {
        if (index.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace prov::ui
