// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settlement/tfprov4.h"

#include "chart/chartimage.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementtexts.h"
#include "settlement/settlementyears.h"
#include "store/connection.h"
#include "ui/common/cursors.h"
#include "ui/common/htmllabel.h"
#include "ui/journal/historylauncher.h"
#include "ui/output/statementoutputdriver.h"
#include "ui/settlement/chartplacement.h"
#include "ui/settlement/commissiongrid.h"
#include "ui/settlement/datevexportaction.h"
#include "ui/settlement/gutschriftbar.h"
#include "ui/settlement/payoutbar.h"
#include "ui/settlement/settlementchartpane.h"
#include "ui/settlement/settlementdrag.h"
#include "ui/settlement/settlementerror.h"
#include "ui/settlement/settlementhistory.h"
#include "ui/settlement/settlementlisttools.h"
#include "ui/settlement/settlementperiodpage.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/flatbutton.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/usermode.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// Pending input is handled after every tenth order; more often only costs time.
constexpr int OrdersBetweenEvents = 10;

const QString ListSplitterKey = QStringLiteral("FProv4.Splitter1");
const QString ChartPageKey = QStringLiteral("FProv4.ChartPage");
const QString RunErrorHeading = QStringLiteral("Fehler bei der Abrechnung");
// Narrower than this the commission list would have too little room beside the chart.
constexpr int WidthForChartBesideList = 960;

QPushButton *flatToggle(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *button = new FlatButton(caption, objectName, parent);
    button->setAccessibleName(caption);
    button->setCheckable(true);
    return button;
}

} // namespace

QString TFProv4::commissionLayoutKey()
{
    return QStringLiteral("{6DDZ818E-05F3-424F-B12F-20FC99B93728}");
}

TFProv4::TFProv4(QWidget *parent) : WorkScreen(parent), m_engine(new SettlementEngine(this))
{
    setObjectName(QStringLiteral("FProv4"));
    setAccessibleName(QStringLiteral("Provisionen"));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("WizardNotebook1"));
    m_periodPage = new SettlementPeriodPage(m_pages);
    m_pages->addWidget(m_periodPage);
    m_pages->addWidget(createListPage());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(createBottomBar());

    connect(m_engine, &SettlementEngine::progress, this, &TFProv4::showRunProgress);
    connect(&m_engine->workTable(), &DataSet::afterScroll, m_payoutBar, &PayoutBar::updatePayoutButton);
    connect(&m_engine->addressList(), &DataSet::afterScroll, this, &TFProv4::addressMoved);
    showPage(0);
}

TFProv4::~TFProv4()
{
    if (m_opened)
        WriteUserModeString(ListSplitterKey, QString::fromLatin1(m_listSplitter->saveState().toBase64()));
    // The grids read the engine's tables: they go first.
    delete m_pages;
    m_pages = nullptr;
}

QWidget *TFProv4::createListPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("Page1"));
    m_listContent = page;

    auto *all = flatToggle(QStringLiteral("FP_all"), QStringLiteral("Alles"), page);
    auto *open = flatToggle(QStringLiteral("FP_open"), QStringLiteral("Nicht bezahlt"), page);
    auto *paid = flatToggle(QStringLiteral("FP_pay"), QStringLiteral("Gezahlt"), page);
    open->setChecked(true);
    m_payoutFilterGroup = new QButtonGroup(page);
    m_payoutFilterGroup->addButton(all, int(PayoutFilter::All));
    m_payoutFilterGroup->addButton(open, int(PayoutFilter::Open));
    m_payoutFilterGroup->addButton(paid, int(PayoutFilter::Paid));
    m_onlyPaidOrders = flatToggle(QStringLiteral("fop1"), QStringLiteral("Nur bezahlte Aufträge"), page);
    connect(m_payoutFilterGroup, &QButtonGroup::buttonClicked, this, &TFProv4::postRunSettlement);
    connect(m_onlyPaidOrders, &QAbstractButton::clicked, this, &TFProv4::postRunSettlement);

    m_header = new HtmlLabel(page);
    m_header->setObjectName(QStringLiteral("HeaderLabel"));
    m_header->setOpensLinks(false);

    // The header below the buttons, across the whole width: beside them it would be a narrow
    // column of many lines that pushes the list down.
    auto *topBar = new QHBoxLayout;
    topBar->setSpacing(2);
    topBar->addWidget(all);
    topBar->addWidget(open);
    topBar->addWidget(paid);
    topBar->addSpacing(8);
    topBar->addWidget(m_onlyPaidOrders);
    topBar->addStretch(1);

    // Left: the entitled addresses and the statement output.
    auto *left = new QWidget(page);
    m_addressGrid = new DataGrid(QStringLiteral("I_DBGridAdress"), QStringLiteral("Name"), left);
    m_printList = new QPushButton(QStringLiteral("Drucken/PDF"), left);
    m_printList->setObjectName(QStringLiteral("FPPrintList"));
    m_printList->setAccessibleName(m_printList->text());
    m_printList->setEnabled(false);
    connect(m_printList, &QPushButton::clicked, this, &TFProv4::printStatements);
    m_datevExport = new QPushButton(QStringLiteral("DATEV-Export"), left);
    m_datevExport->setObjectName(QStringLiteral("FPDatevExport"));
    m_datevExport->setAccessibleName(m_datevExport->text());
    m_datevExport->setToolTip(QStringLiteral("Buchungsstapel der Auszahlungen im gewählten Zeitraum für die Buchhaltung"));
    connect(m_datevExport, &QPushButton::clicked, this, [this] {
        if (!isBusy() && m_opened && hasOpenConnection())
            RunDatevExport(this, *connection(), m_engine->yearText(), m_engine->periodIndex(), m_engine->selectedAdressID());
    });
    m_gutschriftBar = new GutschriftBar(*m_engine, left);
    m_allAddressesOption = new QCheckBox(QStringLiteral("Kontoauszug für alle Adressen"), left);
    m_allAddressesOption->setObjectName(QStringLiteral("sCheckAllAdress"));
    m_allAddressesOption->setAccessibleName(m_allAddressesOption->text());
    m_withInvoicesOption = new QCheckBox(QStringLiteral("Originalrechnung dazu"), left);
    m_withInvoicesOption->setObjectName(QStringLiteral("sCheckOrgInvoice"));
    m_withInvoicesOption->setAccessibleName(m_withInvoicesOption->text());
    m_chartPageOption = new QCheckBox(QStringLiteral("Diagramm als letzte Seite"), left);
    m_chartPageOption->setObjectName(QStringLiteral("sCheckChartPage"));
    m_chartPageOption->setAccessibleName(m_chartPageOption->text());
    m_chartPageOption->setChecked(ReadUserModeBool(ChartPageKey, false));
    connect(m_chartPageOption, &QCheckBox::toggled, this, [](bool checked) { WriteUserModeBool(ChartPageKey, checked); });
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_addressGrid, 1);
    leftLayout->addWidget(m_printList);
    leftLayout->addWidget(m_datevExport);
    leftLayout->addWidget(m_gutschriftBar);
    leftLayout->addWidget(m_allAddressesOption);
    leftLayout->addWidget(m_withInvoicesOption);
    leftLayout->addWidget(m_chartPageOption);

    // Right: the commissions, their sums and the payout bar.
    auto *right = new QWidget(page);
    m_commissionGrid = new DataGrid(QStringLiteral("I_DBGridProv"), QStringLiteral("Provisionen"), right);
    topBar->addWidget(createOrderHistory(page, *m_commissionGrid, *m_engine)->button());
    m_sums = new QLabel(m_engine->sumLines().join(QLatin1Char('\n')), right);
    // Without an accessible name of its own: a screen reader announces the amounts.
    m_sums->setObjectName(QStringLiteral("Summen"));
    m_sums->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sums->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_sums->font();
    bold.setBold(true);
    m_sums->setFont(bold);
    m_passedOver = new QLabel(right);
    m_passedOver->setObjectName(QStringLiteral("PassedOver"));
    m_passedOver->setWordWrap(true);
    m_passedOver->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_passedOver->hide();
    m_payoutReport = new QLabel(right);
    m_payoutReport->setObjectName(QStringLiteral("PayoutReport"));
    // Read out by its text: it shows data.
    m_payoutReport->setWordWrap(true);
    m_payoutReport->hide();
    m_payoutBar = new PayoutBar(*m_engine, right);
    connect(m_payoutBar, &PayoutBar::marked, this, [this] {
        try {
            m_sums->setText(m_engine->sumLines().join(QLatin1Char('\n')));
            // What this payout marked itself, which is what is to be paid.
            m_payoutReport->setText(PayoutReportLines(m_engine->payoutReport()).join(QLatin1Char('\n')));
            m_payoutReport->show();
            m_chartPane->updateChart();
        } catch (const Error &) {
            // The list cannot be read now (its server went away): the marking said why, the sums
            // and the chart keep what they showed.
        }
    });
    connect(m_payoutBar, &PayoutBar::relistRequested, this, &TFProv4::postRunSettlement);
    connect(m_payoutBar, &PayoutBar::feedback, this, &WorkScreen::feedback);
    m_listTools = new SettlementListTools(*m_engine, *m_commissionGrid, right);
    connect(m_listTools, &SettlementListTools::marked, m_payoutBar, &PayoutBar::marked);
    connect(m_listTools, &SettlementListTools::recomputed, this, &TFProv4::postRunSettlement);
    connect(m_listTools, &SettlementListTools::feedback, this, &WorkScreen::feedback);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Close together: on a small screen every pixel goes to the list.
    rightLayout->setSpacing(3);
    rightLayout->addWidget(m_listTools);
    rightLayout->addWidget(m_commissionGrid, 1);
    rightLayout->addWidget(m_passedOver);
    rightLayout->addWidget(m_sums);
    rightLayout->addWidget(m_payoutReport);
    rightLayout->addWidget(m_payoutBar);

    m_chartPane = new SettlementChartPane(*m_engine, page);

    m_listSplitter = new QSplitter(Qt::Horizontal, page);
    m_listSplitter->setObjectName(QStringLiteral("Splitter1"));
    m_listSplitter->addWidget(left);
    m_listSplitter->addWidget(right);
    m_listSplitter->addWidget(m_chartPane);
    m_listSplitter->setStretchFactor(0, 0);
    m_listSplitter->setStretchFactor(1, 2);
    m_listSplitter->setStretchFactor(2, 1);
    m_listSplitter->setSizes({190, 560, 380});
    // Only the chart may be pushed out of sight; the lists always stay.
    m_listSplitter->setCollapsible(0, false);
    m_listSplitter->setCollapsible(1, false);
    m_listSplitter->setCollapsible(2, true);
    m_listSizesKnown = m_listSplitter->restoreState(QByteArray::fromBase64(ReadUserModeString(ListSplitterKey, QString()).toLatin1()));
    topBar->addWidget((new ChartPlacement(m_listSplitter, m_chartPane, page))->toggleButton());

    auto *layout = new QVBoxLayout(page);
    // Narrow margins: at the smallest window size the payout bar needs every pixel.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(topBar);
    layout->addWidget(m_header);
    layout->addWidget(m_listSplitter, 1);

    m_commissionGrid->setLayoutKey(commissionLayoutKey());
    connect(m_commissionGrid, &DataGrid::titleClicked, this, [this](int, const QString &field) { sortByTitle(field); });
    return page;
}

QWidget *TFProv4::createBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("BottomBar"));
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("Fortschritt"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), bar);
    m_cancel->setObjectName(QStringLiteral("CancelRun"));
    m_cancel->setAccessibleName(m_cancel->text());
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_engine->requestCancel(); });
    m_back = new QPushButton(QStringLiteral("Zurück"), bar);
    m_back->setObjectName(QStringLiteral("ButtonBack"));
    m_back->setAccessibleName(m_back->text());
    connect(m_back, &QPushButton::clicked, this, [this] { showPage(0); });
    m_next = new QPushButton(QStringLiteral("Weiter"), bar);
    m_next->setObjectName(QStringLiteral("ButtonNext"));
    m_next->setAccessibleName(m_next->text());
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, [this] {
        showPage(1);
        postRunSettlement();
    });

    auto *layout = new QHBoxLayout(bar);
    // Narrow margins, as the page's: on a small screen the list above needs the room.
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(m_progress, 1);
    layout->addStretch(0);
    layout->addWidget(m_cancel);
    // It works on the list's year; the room above the list is the search's.
    layout->addWidget(m_listTools->recomputeButton());
    layout->addWidget(m_back);
    layout->addWidget(m_next);
    return bar;
}

bool TFProv4::isRunning() const
{
    return m_engine->isRunning();
}

int TFProv4::currentPage() const
{
    return m_pages->currentIndex();
}

void TFProv4::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    m_progress->reset();
    m_progress->hide();
    m_back->setVisible(page == 1);
    m_listTools->recomputeButton()->setVisible(page == 1);
    m_next->setVisible(page == 0);
}

void TFProv4::showEvent(QShowEvent *event)
{
    WorkScreen::showEvent(event);
    if (!m_listSizesKnown && width() < WidthForChartBesideList) {
        // On a small screen the lists come first; the chart can be pulled out from the right edge.
        m_listSplitter->setSizes({190, 1, 0});
        m_listSizesKnown = true;
    }
    if (!m_opened && hasOpenConnection())
        openSettlement();
}

void TFProv4::openSettlement()
{
    m_opened = true;
    const bool opened = ShowingErrors(QStringLiteral("Die Abrechnung kann nicht geöffnet werden"), [this] {
        m_engine->open(*connection());
    });
    if (!opened)
        return;
    // The screen goes on with an empty list, as the message says.
    if (const std::optional<Error> &error = m_engine->workTableError())
        ShowHtmlMessage(error->message());
    ShowingErrors(QStringLiteral("Die Jahre der Aufträge können nicht gelesen werden"),
                  [this] { m_periodPage->fillYears(FirstSettlementYear(*connection())); });
    SetUpCommissionGrid(*m_commissionGrid, *m_engine);
    m_addressGrid->setDataSet(&m_engine->addressList(), AddressListColumns());
    m_addressGrid->horizontalHeader()->setStretchLastSection(true);
    if (!presetAdressID().isEmpty())
        m_engine->selectAddress(presetAdressID().toInt());
    EnableSettlementDragOut(*m_addressGrid, *m_commissionGrid, *m_engine);
    m_payoutBar->updatePayoutButton();
}

void TFProv4::postRunSettlement()
{
    QMetaObject::invokeMethod(this, &TFProv4::RunSettlement, Qt::QueuedConnection);
}

void TFProv4::RunSettlement()
{
    if (!m_opened)
        return;
    if (isBusy()) {
        // Never a run inside a run or under a statement: the rows and sums would mix. It follows once.
        m_turns.requestRepeat();
        return;
    }
    m_engine->setYearText(m_periodPage->yearText());
    m_engine->setPeriodIndex(m_periodPage->periodIndex());
    m_engine->setPayoutFilter(PayoutFilter(m_payoutFilterGroup->checkedId()));
    m_engine->setOnlyPaidInvoices(m_onlyPaidOrders->isChecked());

    setRunning(true);
    const bool ran = ShowingErrors(RunErrorHeading, [this] { m_engine->run(); });
    setRunning(false);
    showRunResult(!ran);
    Q_EMIT runFinished();
    finishBusyAction();
}

void TFProv4::finishBusyAction()
{
    const EventTurns::Requests requests = m_turns.takeRequests();
    if (requests.close) {
        const bool wholeWindow = requests.wholeWindow && window() != this;
        QWidget *mainWindow = window();
        close();
        if (wholeWindow)
            mainWindow->close();
    } else if (requests.repeat) {
        postRunSettlement();
    }
}

bool TFProv4::isBusy() const
{
    return m_engine->isRunning() || m_turns.isBusy();
}

void TFProv4::printStatements()
{
    if (isBusy() || !m_opened)
        return;
    StatementOutputScreen output;
    output.engine = m_engine;
    output.commissionGrid = m_commissionGrid;
    output.layoutKey = commissionLayoutKey();
    output.progressBar = m_progress;
    output.allAddresses = m_allAddressesOption->isChecked();
    output.withInvoices = m_withInvoicesOption->isChecked();
    if (m_chartPageOption->isChecked()) {
        // Drawn per statement: with all addresses each statement ends with its own address's chart.
        output.appendix = [engine = m_engine] { return renderCommissionChart(ChartOfWorkingList(*engine)); };
    }
    output.parent = this;
    {
        // The statements run the settlement per address themselves, also for the address row they
        // return to at the end: the screen only watches, its moves of the address list run nothing.
        const EventTurns::Busy printing(m_turns);
        QScopedValueRollback marker(m_addressListMarker, 1);
        lockScreen(true);
        PrintSettlementStatements(output);
        lockScreen(false);
    }
    showRunResult(false);
    finishBusyAction();
}

void TFProv4::lockScreen(bool locked)
{
    m_listContent->setEnabled(!locked);
    m_back->setEnabled(!locked);
    m_listTools->recomputeButton()->setEnabled(!locked);
    // A close of the main window waits for the end as well.
    if (window() != this) {
        if (locked)
            window()->installEventFilter(this);
        else
            window()->removeEventFilter(this);
    }
    Q_EMIT navigationLockRequested(locked);
}

void TFProv4::setRunning(bool running)
{
    lockScreen(running);
    m_cancel->setVisible(running);
    m_progress->setVisible(running);
    if (running) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        ShowWaitCursor();
        m_turns.restartBudget();
        // Long statements (the count of the orders, the list's indexes) must not freeze the window.
        m_turns.turnDuringStatements(connection());
    } else {
        m_turns.turnDuringStatements(nullptr);
        RestoreDefaultCursor();
        m_next->hide();
    }
}

void TFProv4::showRunProgress(int position, int count)
{
    // Under a statement the bar counts addresses, not orders.
    if (m_turns.isBusy()) {
        if (position % OrdersBetweenEvents == 0)
            m_turns.turn();
        return;
    }
    if (position == 0)
        m_progress->setRange(0, count);
    // The bar repaints at once when its value changes visibly; a few hundred steps are enough.
    if (position == 0 || position == count || position % std::max(1, count / 500) == 0)
        m_progress->setValue(position);
    if (position % OrdersBetweenEvents == 0)
        m_turns.turn();
}

void TFProv4::showRunResult(bool failureTold)
{
    try {
        m_header->setMarkup(m_engine->headerText());
        m_sums->setText(m_engine->sumLines().join(QLatin1Char('\n')));
        // The sums leave these orders out; the user must see that they are incomplete.
        const int passedOver = m_engine->passedOverOrders();
        m_passedOver->setText(passedOver > 0 ? PassedOverOrdersText(passedOver) : QString());
        m_passedOver->setVisible(passedOver > 0);
        m_payoutReport->hide();
        // A cancelled run's part is never printed as the statement.
        m_printList->setEnabled(m_engine->workTable().isActive() && !m_engine->workTable().isEmpty()
                                && !m_engine->lastRunCancelled());
        m_payoutBar->updatePayoutButton();
        m_chartPane->updateChart();
    } catch (const Error &error) {
        // What a failed run left may not be readable either (a server that went away): the user
        // hears of it once.
        m_printList->setEnabled(false);
        if (!failureTold)
            ShowError(RunErrorHeading, error);
    }
}

void TFProv4::addressMoved()
{
    if (currentPage() != 1 || m_addressListMarker != 0 || !m_opened)
        return;
    // Sent, not posted: the list is run before the move returns.
    RunSettlement();
}

void TFProv4::sortByTitle(const QString &field)
{
    if (isBusy() || !IsSortableCommissionField(field))
        return;
    ShowingErrors(QStringLiteral("Sortieren"), [this, &field] { m_engine->setListOrder(field); });
}

void TFProv4::requestCloseDuringRun(bool wholeWindow)
{
    m_turns.requestClose(wholeWindow);
    m_engine->requestCancel();
}

void TFProv4::closeEvent(QCloseEvent *event)
{
    if (isBusy()) {
        // The run's loop is on the stack: the screen closes itself when it has ended.
        event->ignore();
        requestCloseDuringRun(false);
        return;
    }
    WorkScreen::closeEvent(event);
}

bool TFProv4::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == window() && isBusy()) {
        event->ignore();
        requestCloseDuringRun(true);
        return true;
    }
    return WorkScreen::eventFilter(watched, event);
}

} // namespace prov::ui
