// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/settlementlisttools.h"

#include "settlement/settlementengine.h"
#include "settlement/settlementlistactions.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/readonlydata.h"
#include "ui/common/recomputeoffer.h"
#include "ui/output/namedbutton.h"
#include "ui/settlement/settlementerror.h"
#include "ui/widgets/datagrid.h"
#include "util/messages.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace prov::ui {

SettlementListTools::SettlementListTools(SettlementEngine &engine, DataGrid &grid, QWidget *parent)
    : QWidget(parent),
      m_engine(engine),
      m_grid(grid),
      m_search(new QLineEdit(this)),
      m_paySelected(namedButton(QStringLiteral("Markierte auszahlen"), QStringLiteral("fs_selectedPay"), this)),
      m_recompute(namedButton(RecomputeCaption(), QStringLiteral("fs_recompute"), this))
{
    setObjectName(QStringLiteral("ListTools"));
    m_search->setObjectName(QStringLiteral("OrderSearch"));
    m_search->setAccessibleName(QStringLiteral("Auftrag suchen"));
    m_search->setPlaceholderText(QStringLiteral("Auftrag suchen (Nummer, Kunde)"));
    m_search->setClearButtonEnabled(true);
    // Qt's clear button has no name of its own; a screen reader would announce an empty button.
    for (QAbstractButton *clear : m_search->findChildren<QAbstractButton *>())
        clear->setAccessibleName(QStringLiteral("Suchtext löschen"));
    m_paySelected->setToolTip(QStringLiteral("die in der Liste markierten Aufträge auszahlen"));
    m_recompute->setToolTip(QStringLiteral("die noch nicht ausgezahlten Provisionen des gewählten Jahres neu berechnen"));
    // Several rows can be selected for a payout (Strg- and Umschalt-Klick).
    m_grid.setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The search field takes the stretch and the button keeps its own width.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_search, 1);
    layout->addWidget(m_paySelected);

    // Return in the search field and clicks on the two buttons each run one action.
    connect(m_search, &QLineEdit::returnPressed, this, &SettlementListTools::findNext);
    connect(m_paySelected, &QPushButton::clicked, this, &SettlementListTools::paySelected);
    connect(m_recompute, &QPushButton::clicked, this, &SettlementListTools::recompute);
}

void SettlementListTools::findNext()
{
    // If the search throws, the function returns before any feedback is emitted, so the status
    // text stays as it was.
    bool found = false;
    if (!ShowingErrors(QStringLiteral("Suchen"), [&] { found = FindListedOrder(m_engine.workTable(), m_search->text()); }))
        return;
    // The empty text clears an earlier "nichts gefunden" after a successful search.
    Q_EMIT feedback(found ? QString() : QStringLiteral("nichts gefunden"));
}

void SettlementListTools::paySelected()
{
    Table &work = m_engine.workTable();
    const DataSetModel *model = m_grid.dataSetModel();
    if (!model || !work.isActive())
        return;
    // Each selected grid row's ID is read from the model's record, so the rows need not become
    // current in the data set.
    const int idField = work.findField(QStringLiteral("ID"));
    QList<QVariant> rowIds;
    for (const QModelIndex &index : m_grid.selectionModel()->selectedRows())
        rowIds.append(model->record(index.row()).value(idField));
    // With no row selected, nothing is checked or asked.
    if (rowIds.isEmpty())
        return;
    // The read-only refusal comes before the question, so the user is not asked to confirm
    // something that would be refused; without a connection no check runs.
    if (!ShowingErrors(QStringLiteral("Auszahlung"), [&] {
            if (const Connection *connection = m_engine.connection())
                refuseWhenReadOnly(*connection);
        }))
        return;
    // The count goes into the question: one row gets the singular, three give "Die 3 markierten
    // Aufträge auszahlen?".
    const QString question = rowIds.size() == 1 ? QStringLiteral("<B>Den markierten Auftrag auszahlen?")
                                                : QStringLiteral("<B>Die %1 markierten Aufträge auszahlen?").arg(rowIds.size());
    if (!AskHtmlQuestion(question))
        return;
    // If the payout throws, the report keeps its initial value, yet marked() and feedback still
    // follow, so the grid shows whatever was marked before the error.
    PayoutReport report;
    ShowingErrors(QStringLiteral("Auszahlung"), [&] { report = PayOutListedRows(m_engine, rowIds); });
    Q_EMIT marked();
    Q_EMIT feedback(PayoutFeedbackText(report.marked, true));
    // Orders changed since the list were left alone, as "Auszahlen" leaves them.
    if (!report.changedOrders.isEmpty())
        ShowHtmlMessage(QStringLiteral("<B>") + ChangedOrdersText(report.changedOrders).toHtmlEscaped());
}

void SettlementListTools::recompute()
{
    // Without a connection the button does nothing.
    Connection *connection = m_engine.connection();
    if (!connection)
        return;
    RebookSelection selection;
    // The period is built from the year text with index 0, not from the engine's periodIndex()
    // that the list itself uses.
    selection.period = SettlementPeriodBounds(m_engine.yearText(), 0);
    // "Alle" and "Spezielle Provisionen" are every representative.
    selection.adressId = std::max(0, m_engine.selectedAdressID());
    // Feedback and recomputed() are emitted only when OfferRecompute returns a summary.
    if (const std::optional<RebookSummary> done = OfferRecompute(*connection, selection)) {
        Q_EMIT feedback(RecomputedFeedback(*done));
        Q_EMIT recomputed();
    }
}

} // namespace prov::ui
