// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

class DataGrid;

/// The bar above the commission list: a search field that moves the list to the next order with
/// that number or a customer containing the text, "Markierte auszahlen" for the rows selected in
/// the list; and "Offene Provisionen neu berechnen" for the chosen year and address, which the
/// screen places (the bar itself has no room for it at the smallest window size).
class SettlementListTools : public QWidget
{
    Q_OBJECT
public:
    /// The list \p grid shows the engine's working table; it gets a selection of several rows.
    SettlementListTools(SettlementEngine &engine, DataGrid &grid, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    QPushButton *paySelectedButton() const { return m_paySelected; }
    QPushButton *recomputeButton() const { return m_recompute; }

    /// Moves the list to the next order matching the search field; says "nichts gefunden" else.
    void findNext();
    /// Pays out the selected rows after one question.
    void paySelected();
    /// Recomputes the open commissions of the chosen year and address after the question.
    void recompute();

Q_SIGNALS:
    /// Rows were marked paid out: the sums and the chart must follow.
    void marked();
    /// Commissions were recomputed: the list must be run again.
    void recomputed();
    /// What an action did, for the status bar.
    void feedback(const QString &text);

private:
    SettlementEngine &m_engine;
    DataGrid &m_grid;
    QLineEdit *m_search;
    QPushButton *m_paySelected;
    QPushButton *m_recompute;
};

} // namespace prov::ui
