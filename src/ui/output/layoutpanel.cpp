// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/layoutpanel.h"

#include "ui/output/gridcolumnsdialog.h"
#include "ui/output/namedbutton.h"
#include "ui/output/outputdialogs.h"
#include "util/error.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace prov::ui {

namespace {

// These captions are also the keys button() searches for. The object names drop the spaces, for
// example "LayoutBearbeiten" and "Layoutnachoben".
const QString New = QStringLiteral("Neu");
const QString Edit = QStringLiteral("Bearbeiten");
const QString Remove = QStringLiteral("löschen");
const QString Up = QStringLiteral("nach oben");
const QString Down = QStringLiteral("nach unten");

} // namespace

// The constructor leaves the list empty and applies nothing; load() must be called before any
// layout appears or is applied.
LayoutPanel::LayoutPanel(const QString &gridKey, const GridColumns &startColumns, CurrentColumns current,
                         ApplyColumns apply, QWidget *parent, const QString &folder)
    : QWidget(parent), m_gridKey(gridKey), m_startColumns(startColumns), m_current(std::move(current)),
      m_apply(std::move(apply)), m_store(folder)
{
    setObjectName(QStringLiteral("PLayouts"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LayoutList"));
    m_list->setAccessibleName(QStringLiteral("Layout-Name"));
    m_list->setHeaderLabels({QStringLiteral("Layout-Name")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list spans rows 0 to 5 of column 0, the five buttons fill rows 0 to 4 of column 1, and
    // row 5 takes the spare height.
    layout->addWidget(m_list, 0, 0, 6, 1);
    int row = 0;
    for (const QString &caption : {New, Edit, Remove, Up, Down}) {
        QPushButton *button = namedButton(caption, QStringLiteral("Layout") + QString(caption).remove(QLatin1Char(' ')), this);
        layout->addWidget(button, row++, 1);
        m_buttons.append(button);
    }
    layout->setRowStretch(5, 1);
    connect(button(New), &QPushButton::clicked, this, [this] { edit(true); });
    connect(button(Edit), &QPushButton::clicked, this, [this] { edit(false); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { edit(false); });
    connect(button(Remove), &QPushButton::clicked, this, [this] { removeCurrent(); });
    connect(button(Up), &QPushButton::clicked, this, [this] { moveCurrent(true); });
    connect(button(Down), &QPushButton::clicked, this, [this] { moveCurrent(false); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { chosen(); });
}

// Finds a button by its exact text; it returns nullptr for any other caption, so callers pass only
// the constants above.
QPushButton *LayoutPanel::button(const QString &caption) const
{
    for (QPushButton *button : m_buttons) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

int LayoutPanel::currentId() const
{
    const int row = m_list->currentIndex().row();
    return row >= 0 && row < m_layouts.size() ? m_layouts.at(row).id : 0;
}

void LayoutPanel::load()
{
    // After a read error, the message is shown and fill still runs, listing whatever the store
    // holds.
    try {
        m_store.load();
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Die gespeicherten Layouts können nicht gelesen werden:</B><BR>") + error.message());
    }
    fill(0);
}

// Rebuilds the list from the store. Signals are blocked so that clearing and reselecting do not
// run chosen several times; chosen then runs once at the end. If selectId is not found, as with 0,
// the first row is chosen. In an empty list nothing is current, so the start columns are applied.
void LayoutPanel::fill(int selectId)
{
    m_layouts = m_store.layouts(m_gridKey);
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    int selectRow = 0;
    for (int row = 0; row < m_layouts.size(); ++row) {
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{m_layouts.at(row).name}));
        if (m_layouts.at(row).id == selectId)
            selectRow = row;
    }
    if (!m_layouts.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(selectRow));
    chosen();
}

void LayoutPanel::chosen()
{
    const int row = m_list->currentIndex().row();
    // A stored layout's columns are laid over the start columns with ApplyColumnSet. With no row,
    // or a layout without columns, the start columns come back unchanged.
    const bool stored = row >= 0 && row < m_layouts.size() && !m_layouts.at(row).columns.isEmpty();
    m_apply(stored ? ApplyColumnSet(m_startColumns, m_layouts.at(row).columns) : m_startColumns);
    updateButtons();
}

void LayoutPanel::updateButtons()
{
    const int row = m_list->currentIndex().row();
    const bool any = row >= 0 && row < m_layouts.size();
    button(Edit)->setEnabled(any);
    button(Remove)->setEnabled(any);
    button(Up)->setEnabled(any && row > 0);
    // With three layouts, row 2 disables down and row 0 disables up.
    button(Down)->setEnabled(any && row < m_layouts.size() - 1);
}

// Only Error is caught; any other exception propagates. The return value tells the caller whether
// to refill the list.
bool LayoutPanel::change(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Das Layout kann nicht gespeichert werden:</B><BR>") + error.message());
        return false;
    }
}

void LayoutPanel::edit(bool asNew)
{
    // The dialog starts from the grid's current columns through m_current, not from the stored
    // layout.
    GridColumnsDialog dialog(m_current(), this);
    if (!outputDialogs().editColumns(dialog))
        return;
    const GridColumns columns = dialog.columns();
    // The columns are applied before the name is asked for, so cancelling or leaving the name
    // blank keeps them in the grid but stores nothing.
    m_apply(columns);
    const int id = currentId();
    // When editing an existing layout the current name is offered; for a new one, or with no
    // layout chosen, "Standard" is offered.
    const QString preset = !asNew && id ? m_list->currentItem()->text(0) : QStringLiteral("Standard");
    const QString name = InputHtmlValue(preset, QStringLiteral("<B>Name des Layouts:</B>")).trimmed();
    if (name.isEmpty())
        return;
    // An edit with no chosen layout (id 0) adds a new one. stored then takes the new ID, so fill
    // selects the row just saved.
    int stored = id;
    if (!change([&] {
            if (asNew || !id)
                stored = m_store.add(m_gridKey, name, columns);
            else
                m_store.replace(id, name, columns);
        }))
        return;
    fill(stored);
}

void LayoutPanel::removeCurrent()
{
    const int id = currentId();
    if (!id)
        return;
    const int row = m_list->currentIndex().row();
    if (!change([&] { m_store.remove(id); }))
        return;
    // The neighbour is taken from m_layouts as it was before the removal: the next row if there is
    // one, else the previous row, else 0. For example, removing row 1 of 3 selects the layout that
    // was in row 2.
    const int neighbour = row + 1 < m_layouts.size() ? m_layouts.at(row + 1).id : row > 0 ? m_layouts.at(row - 1).id : 0;
    fill(neighbour);
}

void LayoutPanel::moveCurrent(bool up)
{
    const int row = m_list->currentIndex().row();
    const int target = up ? row - 1 : row + 1;
    if (!currentId() || target < 0 || target >= m_layouts.size())
        return;
    // The layouts exchange names and columns; the chosen one is then the neighbour's row.
    const int targetId = m_layouts.at(target).id;
    // If the exchange fails, the list is not refilled and keeps its old order.
    if (change([&] { m_store.exchangeWithNeighbour(currentId(), up); }))
        fill(targetId);
}

} // namespace prov::ui
