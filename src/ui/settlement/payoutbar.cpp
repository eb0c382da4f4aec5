// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/payoutbar.h"

#include "settlement/settlementengine.h"
#include "settlement/settlementlistactions.h"
#include "settlement/settlementtexts.h"
#include "store/readonlydata.h"
#include "util/error.h"
#include "util/messages.h"
#include "ui/settlement/settlementerror.h"
#include "ui/widgets/doubleclickguard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

namespace prov::ui {

PayoutBar::PayoutBar(SettlementEngine &engine, QWidget *parent)
    : QWidget(parent),
      m_engine(engine),
      m_currentPay(new QPushButton(this)),
      m_allPaid(new QPushButton(QStringLiteral("Alles ausgezahlt"), this)),
      m_onlyPaid(new QCheckBox(QStringLiteral("Nur bezahlte Rechnungen auszahlen"), this)),
      m_layout(new QGridLayout(this))
{
    setObjectName(QStringLiteral("PayoutBar"));
    m_currentPay->setObjectName(QStringLiteral("fs_currentPay"));
    m_allPaid->setObjectName(QStringLiteral("FlatSpeedButton2"));
    m_allPaid->setAccessibleName(m_allPaid->text());
    m_onlyPaid->setObjectName(QStringLiteral("sCheckOptionOnlypayedout"));
    m_onlyPaid->setAccessibleName(m_onlyPaid->text());
    m_onlyPaid->setChecked(true);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_currentPay, 0, 0);
    m_layout->addWidget(m_allPaid, 0, 1);
    m_layout->addWidget(m_onlyPaid, 0, 2);
    m_layout->setColumnStretch(3, 1);
    updatePayoutButton();

    // A double click would pay out and take back at once.
    DoubleClickGuard::install(m_currentPay);
    connect(m_currentPay, &QPushButton::clicked, this, [this] {
        // The button takes back a payout of a paid-out row and pays out any other.
        setPaidOut(m_engine.payoutButtonCaption() != PayoutButtonCaption(true), false);
    });
    connect(m_allPaid, &QPushButton::clicked, this, [this] { setPaidOut(true, true); });
}

void PayoutBar::updatePayoutButton()
{
    QString caption;
    try {
        caption = m_engine.payoutButtonCaption();
    } catch (const Error &) {
        // A list that cannot be read now (its server went away) keeps the caption; the action
        // that found it so has said why.
        return;
    }
    m_currentPay->setText(caption);
    m_currentPay->setAccessibleName(caption);
    placeOption();
    // Only a complete list is paid out.
    m_currentPay->setEnabled(!m_engine.lastRunCancelled());
    m_allPaid->setEnabled(!m_engine.lastRunCancelled());
}

void PayoutBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOption();
}

int PayoutBar::besideWidth() const
{
    const int spacing = qMax(0, m_layout->horizontalSpacing());
    return m_currentPay->sizeHint().width() + m_allPaid->sizeHint().width() + m_onlyPaid->sizeHint().width() + 2 * spacing;
}

QSize PayoutBar::minimumSizeHint() const
{
    // What it needs to be read well is one row; below it is only for windows that leave less.
    return QWidget::minimumSizeHint().expandedTo(QSize(besideWidth(), 0));
}

void PayoutBar::placeOption()
{
    // Placed by what the three need side by side, not by where the option is now: the choice
    // does not flip back and forth.
    const bool below = width() < besideWidth();
    if (below == m_optionBelow)
        return;
    m_optionBelow = below;
    m_layout->removeWidget(m_onlyPaid);
    if (below)
        m_layout->addWidget(m_onlyPaid, 1, 0, 1, 3);
    else
        m_layout->addWidget(m_onlyPaid, 0, 2);
}

void PayoutBar::setPaidOut(bool value, bool allRows)
{
    // Refused before any question or mark: data that may only be read change nowhere.
    if (!ShowingErrors(QStringLiteral("Auszahlung"), [&] {
            if (const Connection *connection = m_engine.connection())
                refuseWhenReadOnly(*connection);
        }))
        return;
    m_engine.setPayOnlyPaidInvoices(m_onlyPaid->isChecked());
    if (allRows && m_engine.payoutWouldMark() && !AskHtmlQuestion(SettlementEngine::PayAllQuestion()))
        return;
    ShowingErrors(QStringLiteral("Auszahlung"), [&] { m_engine.SetPaidOut(value, allRows); });
    updatePayoutButton();
    Q_EMIT marked();
    // Orders changed since the list were not paid: a new list shows what they hold now.
    const PayoutReport &report = m_engine.payoutReport();
    if (report.marked > 0)
        Q_EMIT feedback(PayoutFeedbackText(report.marked, report.paidOut));
    if (report.changedOrders.isEmpty())
        return;
    // The new list no longer shows what this payout marked: the question says it once more.
    QStringList lines = PayoutReportLines(report);
    lines.removeLast();
    if (AskHtmlQuestion(QStringLiteral("<B>") + ChangedOrdersText(report.changedOrders).toHtmlEscaped() + QStringLiteral("</B><BR>")
                        + lines.join(QStringLiteral("<BR>")).toHtmlEscaped() + QStringLiteral("<BR>Die Liste jetzt neu abrechnen?")))
        Q_EMIT relistRequested();
}

} // namespace prov::ui
