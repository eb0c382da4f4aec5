// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/layoutstore.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QTreeWidget;

namespace prov::ui {

/// The stored column layouts of one grid in the list output dialog: the list "Layout-Name" and its
/// buttons "Neu", "Bearbeiten", "löschen", "nach oben", "nach unten". Choosing a row applies its
/// columns; a row without columns, or an empty list, brings back the columns the dialog started
/// with. Every change is saved at once to USERGRIDOUT.TXT.
class LayoutPanel : public QWidget
{
    Q_OBJECT
public:
    using ApplyColumns = std::function<void(const GridColumns &)>;
    using CurrentColumns = std::function<GridColumns()>;

    /// \p folder holds USERGRIDOUT.TXT (the program folder when empty).
    LayoutPanel(const QString &gridKey, const GridColumns &startColumns, CurrentColumns current, ApplyColumns apply,
                QWidget *parent = nullptr, const QString &folder = {});

    /// Reads the stored layouts and chooses the first one. A damaged file is reported; the list
    /// then stays empty.
    void load();

    QTreeWidget *list() const { return m_list; }
    QPushButton *button(const QString &caption) const;
    /// The ID of the chosen layout; 0 when none.
    int currentId() const;

private:
    void fill(int selectId);
    void chosen();
    void edit(bool asNew);
    void removeCurrent();
    void moveCurrent(bool up);
    void updateButtons();
    /// Runs a change of the store; a file that cannot be written is reported.
    bool change(const std::function<void()> &action);

    QString m_gridKey;
    GridColumns m_startColumns;
    CurrentColumns m_current;
    ApplyColumns m_apply;
    LayoutStore m_store;
    QList<StoredLayout> m_layouts;
    QTreeWidget *m_list = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace prov::ui
