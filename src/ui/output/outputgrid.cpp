// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/outputgrid.h"

#include "store/datasetmodel.h"

#include <QHeaderView>
#include <QTableView>

namespace prov::ui {

namespace {

// Reads a column's field name from a DataSetModel. For any other model, or an out-of-range column,
// it gives an empty string.
QString fieldOf(const QTableView &view, int logical)
{
    const auto *model = qobject_cast<const DataSetModel *>(view.model());
    if (!model || logical < 0 || logical >= model->columns().size())
        return {};
    return model->columns().at(logical).field;
}

} // namespace

// view may be null; every method that uses it checks first and then does nothing or returns an
// empty result.
OutputGrid::OutputGrid(QTableView *view, const QString &layoutKey, const GridColumns &definition)
    : m_view(view), m_layoutKey(layoutKey), m_definition(definition)
{
}

QString OutputGrid::layoutStoreKey() const
{
    // The view's object name and the layout key are joined with no separator, so "Grid1" and
    // "Liste" give "Grid1Liste".
    return (m_view ? m_view->objectName() : QString()) + m_layoutKey;
}

GridColumn OutputGrid::definedColumn(const QString &field) const
{
    for (const GridColumn &column : m_definition) {
        if (column.field.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    // A field missing from the definition gets its own name as both field and title and a width of
    // 64.
    return {field, field, 64, false};
}

int OutputGrid::logicalColumn(const QString &field) const
{
    if (!m_view || !m_view->model())
        return -1;
    for (int logical = 0; logical < m_view->model()->columnCount(); ++logical) {
        if (fieldOf(*m_view, logical).compare(field, Qt::CaseInsensitive) == 0)
            return logical;
    }
    return -1;
}

// Columns are listed in visual order, the order the user sees, with the model's header text as
// title. A hidden column is reported with width 0.
GridColumns OutputGrid::columns() const
{
    GridColumns result;
    if (!m_view || !m_view->model())
        return result;
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        GridColumn column = definedColumn(fieldOf(*m_view, logical));
        column.title = m_view->model()->headerData(logical, Qt::Horizontal).toString();
        column.width = header->isSectionHidden(logical) ? 0 : header->sectionSize(logical);
        result.append(column);
    }
    return result;
}

// The named columns take visual positions 0, 1, 2 in list order. Unknown fields and repeats are
// skipped without using a position. For example, [B, A] on a view with A, B, C puts B first and A
// second, and hides C.
void OutputGrid::setColumns(const GridColumns &columns)
{
    if (!m_view || !m_view->model())
        return;
    QHeaderView *header = m_view->horizontalHeader();
    int visual = 0;
    QList<int> placed;
    for (const GridColumn &column : columns) {
        const int logical = logicalColumn(column.field);
        if (logical < 0 || placed.contains(logical))
            continue;
        placed.append(logical);
        header->moveSection(header->visualIndex(logical), visual++);
        // A width of 0 or less hides the column but keeps its previous section size.
        header->setSectionHidden(logical, column.width <= 0);
        if (column.width > 0)
            header->resizeSection(logical, column.width);
    }
    // Any model column the list does not name is hidden.
    for (int logical = 0; logical < header->count(); ++logical) {
        if (!placed.contains(logical))
            header->setSectionHidden(logical, true);
    }
}

void OutputGrid::setColumnVisible(const QString &field, bool visible)
{
    const int logical = logicalColumn(field);
    if (logical < 0)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionHidden(logical, !visible);
    // A column shown with no size left gets its defined width, or 64 for an unknown field.
    if (visible && header->sectionSize(logical) <= 0)
        header->resizeSection(logical, definedColumn(field).width);
}

bool OutputGrid::autoSizing() const
{
    // Auto sizing means the header stretches its last visible section to fill the view.
    return m_view && m_view->horizontalHeader()->stretchLastSection();
}

void OutputGrid::setAutoSizing(bool on)
{
    if (m_view)
        m_view->horizontalHeader()->setStretchLastSection(on);
}

QByteArray OutputGrid::saveState() const
{
    return m_view ? m_view->horizontalHeader()->saveState() : QByteArray();
}

void OutputGrid::restoreState(const QByteArray &state)
{
    // An empty state is ignored, so the header keeps its current layout.
    if (m_view && !state.isEmpty())
        m_view->horizontalHeader()->restoreState(state);
}

} // namespace prov::ui
