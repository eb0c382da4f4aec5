// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>

class QComboBox;

namespace prov::ui {

/// Page "0" of the settlement wizard: the heading and the choice of year and period.
class SettlementPeriodPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettlementPeriodPage(QWidget *parent = nullptr);

    /// The year list from \p firstYear (nothing: no orders) to the current year, on the year the
    /// user chose last when the list has it, else on the current year. The period list starts on
    /// the period chosen last.
    void fillYears(std::optional<int> firstYear);

    /// "Ignorieren" or a year, as the year list shows it.
    QString yearText() const;
    /// 0 "Ganzes Jahr", 1..4 the quarters, 5..16 the months.
    int periodIndex() const;

    QComboBox *yearList() const { return m_yearList; }
    QComboBox *periodList() const { return m_periodList; }

private:
    QComboBox *m_yearList;
    QComboBox *m_periodList;
};

} // namespace prov::ui
