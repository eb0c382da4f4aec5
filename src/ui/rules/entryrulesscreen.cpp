// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/entryrulesscreen.h"

#include "store/table.h"
#include "ui/rules/ruletexts.h"
#include "ui/widgets/datagrid.h"
#include "util/error.h"
#include "util/messages.h"

#include <QComboBox>
#include <QHeaderView>

namespace prov::ui {

EntryRulesScreen::EntryRulesScreen(const EntryRulesKind &kind, const EntryEditorNames &editorNames, DataGrid *grid,
                                   QWidget *parent)
    : RuleListScreen(parent), m_kind(kind), m_grid(grid), m_editor(new EntryEditor(editorNames, this))
{
    m_grid->setParent(this);
    m_editor->setObjectName(QStringLiteral("EditorPanel"));
    m_editor->setAutoFillBackground(true);
    m_editor->setBackgroundRole(QPalette::Base);
}

EntryRulesScreen::~EntryRulesScreen()
{
    *m_kind.lastKey = currentKeyText();
    // The grid's model reads the table: it goes before the table does.
    delete m_grid;
}

QString EntryRulesScreen::currentKeyText()
{
    Table &rules = m_kind.articles ? m_globalInfo.ArticleTable() : m_globalInfo.GroupTable();
    return rules.isActive() && !rules.isEmpty() ? rules.fieldByName(QLatin1String(m_kind.keyField)).asString() : QString();
}

namespace {

// The given widths are those of a smaller font: a column is at least as wide as its title, and a
// date column as a date.
QList<DataSetColumn> ReadableColumns(QList<DataSetColumn> columns, const QTableView &grid)
{
    const QFontMetrics titles(grid.horizontalHeader()->font());
    const QFontMetrics cells(grid.font());
    // Room for the cell's margins and the title's sort mark.
    constexpr int Padding = 24;
    for (DataSetColumn &column : columns) {
        int least = titles.horizontalAdvance(column.title) + Padding;
        if (column.field.compare(QLatin1String("TODATE"), Qt::CaseInsensitive) == 0)
            least = std::max(least, cells.horizontalAdvance(QStringLiteral("31.12.2099")) + Padding);
        column.width = std::max(column.width, least);
    }
    return columns;
}

} // namespace

bool EntryRulesScreen::openRules(const QList<DataSetColumn> &columns, const QList<QWidget *> &addControls)
{
    try {
        m_globalInfo.CreateTables(*connection());
    } catch (const Error &error) {
        ShowHtmlMessage(error.message());
        return false;
    }
    try {
        m_globalInfo.OpenTables(*connection());
    } catch (const Error &error) {
        // The other kind's table may have failed: this screen still works when its own is open.
        ShowHtmlMessage(error.message());
    }
    Table &rules = m_kind.articles ? m_globalInfo.ArticleTable() : m_globalInfo.GroupTable();
    if (!rules.isActive())
        return false;
    attachRules(&rules, m_grid, addControls);
    lockRules(m_kind.tableTitle);
    m_grid->setLayoutKey(m_kind.layoutKey);
    m_grid->setDataSet(&rules, ReadableColumns(columns, *m_grid));
    // The first column takes what the others leave, so that the rules fit the grid's width.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->dataSetModel()->setDisplayText([this, &rules](const QVariantList &record, int column) {
        return EntryCellText(rules, m_grid->fieldOfColumn(column), record);
    });
    ShowCurrentEntry();
    connect(m_editor, &EntryEditor::edited, this, [this] { MarkEdited(); });
    if (!m_kind.lastKey->isEmpty()) {
        try {
            rules.locate(QLatin1String(m_kind.keyField), m_kind.lastKey->toInt(), DataSet::LocateOption::Exact);
        } catch (const Error &) {
            // The remembered rule is gone: the list starts at its first rule.
        }
    }
    return true;
}

void EntryRulesScreen::loadCurrentEntry()
{
    Table *table = rules();
    if (!table || !table->isActive() || table->isEmpty()) {
        m_editor->setName(QString());
        m_editor->showEntry(pit_fromSalesNet, 0, 0);
        return;
    }
    m_editor->setName(entryName(*table));
    m_editor->showRow(*table);
}

RuleListScreen::RowWriter EntryRulesScreen::captureEditor()
{
    return m_editor->capture();
}

QList<QWidget *> EntryRulesScreen::editorControls() const
{
    return {m_editor};
}

} // namespace prov::ui
