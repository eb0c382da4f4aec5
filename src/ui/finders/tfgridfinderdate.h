// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/gridfinder.h"

class QLabel;

namespace prov::ui {

class DateEdit;
class FlatButton;

/// The column finder for a date ("TFGridFinderDateClass"): the typed key starts the date, the
/// calendar opens at once; the edit's text is the chosen key.
class TFGridFinderDateClass : public TFCustomGridFinder
{
    Q_OBJECT
public:
    explicit TFGridFinderDateClass(QWidget *parent = nullptr);

    DateEdit *dateEdit() const { return m_date; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();
    void showWeekday();

    DateEdit *m_date = nullptr;
    QLabel *m_weekday = nullptr;
    FlatButton *m_search = nullptr;
    FlatButton *m_cancel = nullptr;
};

} // namespace prov::ui
