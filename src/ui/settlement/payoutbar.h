// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

/// The payout bar below the commission list: the single-row button `fs_currentPay`, whose caption
/// follows the current row, "Alles ausgezahlt" and the option "Nur bezahlte Rechnungen auszahlen".
/// It hands the marking to the engine and tells when the list and its sums changed.
class PayoutBar : public QWidget
{
    Q_OBJECT
public:
    explicit PayoutBar(SettlementEngine &engine, QWidget *parent = nullptr);

    /// The caption of `fs_currentPay` for the current row of the list.
    void updatePayoutButton();

    QPushButton *currentPayButton() const { return m_currentPay; }
    QPushButton *allPaidButton() const { return m_allPaid; }
    QCheckBox *onlyPaidOption() const { return m_onlyPaid; }

Q_SIGNALS:
    /// After a marking, also one that failed half-way: the rows and the sum lines changed.
    void marked();
    /// The user wants the list again after a payout left changed orders alone.
    void relistRequested();
    /// What the marking did, for the status bar.
    void feedback(const QString &text);

private:
    void setPaidOut(bool value, bool allRows);

    SettlementEngine &m_engine;
    QPushButton *m_currentPay;
    QPushButton *m_allPaid;
    QCheckBox *m_onlyPaid;
};

} // namespace prov::ui
