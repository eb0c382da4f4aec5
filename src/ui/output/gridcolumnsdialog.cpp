// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/gridcolumnsdialog.h"

#include "ui/output/namedbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// This width is given to a column that arrives with width 0 or less, so ticking it later shows it
// at a usable size.
constexpr int DefaultWidth = 64;

} // namespace

// m_columns is a working copy; nothing reaches the caller until columns() is read after the dialog
// is accepted.
GridColumnsDialog::GridColumnsDialog(const GridColumns &columns, QWidget *parent) : QDialog(parent), m_columns(columns)
{
    setObjectName(QStringLiteral("GridColumnsDialog"));
    setWindowTitle(QStringLiteral("Spalten"));
    setAccessibleName(windowTitle());

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ColumnList"));
    m_list->setAccessibleName(QStringLiteral("Spalten"));
    // Each column gets one list item in the same order as m_columns, and that index match is what
    // every row lookup relies on. An unticked column gets DefaultWidth in the copy, so the spin
    // box has a value to show.
    for (GridColumn &column : m_columns) {
        auto *item = new QListWidgetItem(PlainColumnTitle(column.title), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column.width > 0 ? Qt::Checked : Qt::Unchecked);
        if (column.width <= 0)
            column.width = DefaultWidth;
    }
    m_up = namedButton(QStringLiteral("nach oben"), QStringLiteral("ColumnUp"), this);
    m_down = namedButton(QStringLiteral("nach unten"), QStringLiteral("ColumnDown"), this);
    auto *widthLabel = new QLabel(QStringLiteral("&Breite:"), this);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("ColumnWidth"));
    m_width->setAccessibleName(QStringLiteral("Breite"));
    // QSpinBox clamps any value outside 8 to 2000 when it is set.
    m_width->setRange(8, 2000);
    widthLabel->setBuddy(m_width);
    m_ok = namedButton(QStringLiteral("Übernehmen"), QStringLiteral("ColumnsOk"), this);
    m_ok->setDefault(true);
    QPushButton *cancel = namedButton(QStringLiteral("Abbrechen"), QStringLiteral("ColumnsCancel"), this);

    auto *side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addSpacing(12);
    side->addWidget(widthLabel);
    side->addWidget(m_width);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 1);
    top->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showCurrentWidth(); });
    // Every change of the spin box, including the one showCurrentWidth makes, is written into the
    // current row's column; with no current row it is ignored.
    connect(m_width, &QSpinBox::valueChanged, this, [this](int width) {
        const int row = m_list->currentRow();
        if (row >= 0)
            m_columns[row].width = width;
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing row 0 emits currentRowChanged. The explicit call still matters for an empty list,
    // where no signal fires; it leaves the spin box and both move buttons disabled.
    m_list->setCurrentRow(0);
    showCurrentWidth();
}

GridColumns GridColumnsDialog::columns() const
{
    GridColumns result = m_columns;
    // Unticked rows are reported with width 0, while m_columns keeps their last width for a later
    // tick.
    for (int row = 0; row < result.size(); ++row) {
        if (m_list->item(row)->checkState() != Qt::Checked)
            result[row].width = 0;
    }
    return result;
}

// A step of -1 moves the current column up and +1 moves it down; a move past either end does
// nothing. The list item and m_columns are moved together to keep their indexes matched, and
// selecting the target row refreshes the width and buttons.
void GridColumnsDialog::move(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_columns.move(row, target);
    m_list->setCurrentRow(target);
}

void GridColumnsDialog::showCurrentWidth()
{
    const int row = m_list->currentRow();
    m_width->setEnabled(row >= 0);
    if (row >= 0)
        m_width->setValue(m_columns.at(row).width);
    // Up is disabled on the first row and down on the last; in a one-row list, both are disabled.
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_list->count() - 1);
}

} // namespace prov::ui
