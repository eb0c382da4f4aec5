// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/eventturns.h"
#include "ui/common/workscreen.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace prov {
class SettlementEngine;
}

namespace prov::ui {

class DataGrid;
class GutschriftBar;
class HtmlLabel;
class PayoutBar;
class SettlementChartPane;
class SettlementListTools;
class SettlementPeriodPage;

/// The settlement screen: a two-page wizard in the main window. Page "0" chooses year and period;
/// page "1" lists the entitled addresses on the left and the commissions of the chosen one on the
/// right, with the header, the sums box and the payout bar. Every filter change runs the
/// settlement again (SettlementEngine does the work; the screen shows it and stays responsive).
///
/// While a run is in progress everything on page "1" but the progress display is disabled, a run
/// request is remembered and carried out once after the run, and a close request (of the screen or
/// of the whole window) stops the run before its next order and closes when it has ended.
class TFProv4 : public WorkScreen
{
    Q_OBJECT
public:
    /// The key under which the commission grid stores its column layout.
    static QString commissionLayoutKey();

    explicit TFProv4(QWidget *parent = nullptr);
    ~TFProv4() override;

    SettlementEngine &engine() { return *m_engine; }
    bool isRunning() const;
    /// A run or a statement output is in progress.
    bool isBusy() const;

    /// The wizard page: 0 period, 1 lists.
    int currentPage() const;
    void showPage(int page);

    /// The address list's marker: while it is 0 a move of the address list on page "1" runs the
    /// settlement at once; 1 lets the statement output move it without a run.
    void setAddressListMarker(int marker) { m_addressListMarker = marker; }
    int addressListMarker() const { return m_addressListMarker; }

    DataGrid *addressGrid() const { return m_addressGrid; }
    DataGrid *commissionGrid() const { return m_commissionGrid; }
    PayoutBar *payoutBar() const { return m_payoutBar; }
    /// "Gutschrift erstellen" and "Gutschriften" below "Drucken/PDF".
    GutschriftBar *gutschriftBar() const { return m_gutschriftBar; }
    /// The search field, "Markierte auszahlen" and "Offene Provisionen neu berechnen".
    SettlementListTools *listTools() const { return m_listTools; }
    /// "Kontoauszug für alle Adressen" and "Originalrechnung dazu".
    QCheckBox *allAddressesOption() const { return m_allAddressesOption; }
    QCheckBox *withInvoicesOption() const { return m_withInvoicesOption; }
    /// "Diagramm als letzte Seite": every statement ends with the chart of its list.
    QCheckBox *chartPageOption() const { return m_chartPageOption; }
    /// The chart of the listed commissions per month beside the list.
    SettlementChartPane *chartPane() const { return m_chartPane; }
    /// Address list | commissions | chart; its sizes are stored per user.
    QSplitter *listSplitter() const { return m_listSplitter; }

public Q_SLOTS:
    /// The run (the screen's message 1025): lists the commissions of the current choices.
    void RunSettlement();
    /// Queues RunSettlement, as every filter click does.
    void postRunSettlement();

Q_SIGNALS:
    /// A run ended and the screen shows its result (also after an error or a cancel).
    void runFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createListPage();
    QWidget *createBottomBar();
    void openSettlement();
    void showRunProgress(int position, int count);
    /// Page "1" and the navigation off (and a close of the main window held back) while busy.
    void lockScreen(bool locked);
    void setRunning(bool running);
    /// Shows the header, sums and chart of the last run; \p failureTold: the run's failure was
    /// shown already, and another one reading its result is not.
    void showRunResult(bool failureTold);
    void addressMoved();
    void sortByTitle(const QString &field);
    void requestCloseDuringRun(bool wholeWindow);
    /// "Drucken/PDF": the statement of the list, or of every entitled address.
    void printStatements();
    /// After a run or a statement: a close or a run that was asked for meanwhile.
    void finishBusyAction();

    SettlementEngine *m_engine;
    QStackedWidget *m_pages = nullptr;
    SettlementPeriodPage *m_periodPage = nullptr;
    QButtonGroup *m_payoutFilterGroup = nullptr;
    QAbstractButton *m_onlyPaidOrders = nullptr;
    HtmlLabel *m_header = nullptr;
    DataGrid *m_addressGrid = nullptr;
    QPushButton *m_printList = nullptr;
    QPushButton *m_datevExport = nullptr;
    GutschriftBar *m_gutschriftBar = nullptr;
    QCheckBox *m_allAddressesOption = nullptr;
    QCheckBox *m_withInvoicesOption = nullptr;
    QCheckBox *m_chartPageOption = nullptr;
    SettlementChartPane *m_chartPane = nullptr;
    QSplitter *m_listSplitter = nullptr;
    DataGrid *m_commissionGrid = nullptr;
    QLabel *m_sums = nullptr;
    QLabel *m_passedOver = nullptr;
    QLabel *m_payoutReport = nullptr; ///< what the last payout marked itself
    PayoutBar *m_payoutBar = nullptr;
    SettlementListTools *m_listTools = nullptr;
    QWidget *m_listContent = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;

    bool m_opened = false;
    bool m_listSizesKnown = false;
    int m_addressListMarker = 0;
    /// Turns of the event loop during a run or a statement output; busy while a statement is
    /// output (a run is the engine's), and what was asked for meanwhile.
    EventTurns m_turns;
};

} // namespace prov::ui
