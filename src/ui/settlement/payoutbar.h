// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QPushButton;

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

/// The payout bar below the commission list: the single-row button `fs_currentPay`, whose caption
/// follows the current row, "Alles ausgezahlt" and the option "Nur bezahlte Rechnungen auszahlen".
/// It hands the marking to the engine and tells when the list and its sums changed. Where the three
/// do not fit side by side, the option goes below the buttons.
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

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    /// After a marking, also one that failed half-way: the rows and the sum lines changed.
    void marked();
    /// The user wants the list again after a payout left changed orders alone.
    void relistRequested();
    /// What the marking did, for the status bar.
    void feedback(const QString &text);

private:
    void setPaidOut(bool value, bool allRows);
    int besideWidth() const;
    void placeOption();

    SettlementEngine &m_engine;
    QPushButton *m_currentPay;
    QPushButton *m_allPaid;
    QCheckBox *m_onlyPaid;
    QGridLayout *m_layout;
    bool m_optionBelow = false;
};

} // namespace prov::ui
