// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gridcolumns.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QSpinBox;

namespace prov::ui {

/// The column settings of a layout ("Spalten"): which columns are shown, in which order and how
/// wide. A column unticked keeps its width for when it is ticked again.
class GridColumnsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GridColumnsDialog(const GridColumns &columns, QWidget *parent = nullptr);

    /// The columns as the dialog shows them; unticked ones with width 0.
    GridColumns columns() const;

    QListWidget *columnList() const { return m_list; }
    QSpinBox *widthEdit() const { return m_width; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *okButton() const { return m_ok; }

private:
    void move(int step);
    void showCurrentWidth();

    GridColumns m_columns; ///< in the list's order, with their last width
    QListWidget *m_list = nullptr;
    QSpinBox *m_width = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace prov::ui
