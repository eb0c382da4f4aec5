// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/gridfinder.h"

class QListWidget;

namespace prov::ui {

class FlatButton;

/// The column finder with a list of choices ("TFGridFinderListClass"): sized to its entries, the
/// first entry starting with the typed key preselected; its size is kept per key field.
class TFGridFinderListClass : public TFCustomGridFinder
{
    Q_OBJECT
public:
    static constexpr int kItemHeight = 15;

    explicit TFGridFinderListClass(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString sizeKey() const;
    void fitToEntries();
    void choose();

    QListWidget *m_list = nullptr;
    QWidget *m_buttons = nullptr;
    FlatButton *m_search = nullptr;
    FlatButton *m_cancel = nullptr;
};

} // namespace prov::ui
