// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shell/tfprovmain.h"

#include "store/connection.h"
#include "ui/common/cursors.h"
#include "ui/common/eventturns.h"
#include "ui/common/htmllabel.h"
#include "ui/common/prepareform.h"
#include "ui/rules/rulesoverviewwindow.h"
#include "ui/shell/screenfactory.h"
#include "ui/shell/sessionlossmessages.h"
#include "ui/shell/suitemessages.h"
#include "ui/style/schemeclass.h"
#include "ui/widgets/flatbutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace prov::ui {

namespace {
const QString kTitleMarkup = QStringLiteral(
    "<FONT  size=\"24\" color=\"#8080FF\" face=\"Tahoma\"><B>Provisions-Abrechnung</B></FONT>");
// Least width of the navigation panel; buildNavigationPanel widens it to the widest button's size
// hint plus the layout's side margins.
constexpr int kNavigationWidth = 130;
// Long enough to be read, short enough not to be taken for the state of a later action.
constexpr int FeedbackShownMs = 10000;

// Every button is checkable, so the exclusive group keeps one of them down. It stretches across
// the panel but keeps a fixed height of at least 32.
QAbstractButton *makeNavigationButton(const QString &name, const QString &caption, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *button = new FlatButton(caption, name, parent);
    button->setAccessibleName(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setMargin(6);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(32);
    return button;
}

// The hourglass of the busy panel, drawn as a picture (not a text to read out) with lines of its own:
// a font without the glyph would show an empty box.
QLabel *hourglassPicture(QWidget *parent)
{
    auto *picture = new QLabel(parent);
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame(0x80, 0x60, 0x20);
    painter.setPen(QPen(frame, 2.0));
    painter.drawLine(QPointF(6, 3), QPointF(22, 3));
    painter.drawLine(QPointF(6, 25), QPointF(22, 25));
    painter.setPen(QPen(frame, 1.5));
    // The outline is one closed polygon whose two halves meet at the waist (14,14); the sand is a
    // triangle above the waist and a heap below it.
    painter.drawPolygon(QPolygonF{QPointF(8, 4), QPointF(20, 4), QPointF(14, 14), QPointF(20, 24), QPointF(8, 24), QPointF(14, 14)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD0, 0xA0, 0x40));
    painter.drawPolygon(QPolygonF{QPointF(10, 6), QPointF(18, 6), QPointF(14, 12)});
    painter.drawPolygon(QPolygonF{QPointF(14, 18), QPointF(19, 23), QPointF(9, 23)});
    // The painter is ended before the pixmap is handed over, so every line is on the pixmap when
    // the label takes it.
    painter.end();
    picture->setPixmap(pixmap);
    return picture;
}
} // namespace

// m_screenFactory starts as CreateWorkScreen. The constructor only builds widgets; StartUp is
// posted later from showEvent.
TFProvMain::TFProvMain(const QStringList &arguments, const QString &programFile, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments), m_programFile(programFile), m_screenFactory(CreateWorkScreen)
{
    setObjectName(QStringLiteral("FProvMain"));
    setWindowTitle(QStringLiteral("Provisions-Abrechnung"));
    // QWidget::resize keeps to this minimum, so restoreMainGeometry's default size of 800 by 400
    // becomes 805 by 437.
    setMinimumSize(805, 437);
    resize(805, 437);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitlePanel());
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildNavigationPanel());
    m_clientArea = new QWidget(central);
    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    m_clientArea->setAccessibleName(QStringLiteral("Arbeitsbereich"));
    m_clientLayout = new QVBoxLayout(m_clientArea);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    // With stretch 1, the client area takes all the width the fixed-width navigation panel leaves.
    body->addWidget(m_clientArea, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);
    buildStatusBar();
    // The busy panel is a child of centralWidget(), so it can only be built once setCentralWidget
    // has run.
    buildBusyPanel();
    // Done here, before StartUp can run, because the link waits for startUpFinished.
    InstallSuiteLink(*this);

    PrepareForm(this, true);
}

TFProvMain::~TFProvMain()
{
    // The screens, released ones waiting for deletion included, use the connection until they are gone.
    const QList<WorkScreen *> screens = findChildren<WorkScreen *>();
    // Members such as m_connection are destroyed after this body but before ~QWidget deletes the
    // children, so the screens are deleted here first. QPointer turns null for a screen already
    // destroyed while an earlier one was deleted, and deleting that null pointer does nothing.
    const QList<QPointer<WorkScreen>> guarded(screens.begin(), screens.end());
    for (const QPointer<WorkScreen> &screen : guarded)
        delete screen.data();
}

QWidget *TFProvMain::buildTitlePanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("PanelTitle"));
    SetSchemeClass(panel, QStringLiteral("TPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(10, 4, 8, 4);
    auto *title = new HtmlLabel(kTitleMarkup, panel);
    title->setObjectName(QStringLiteral("HTMLabel1"));
    title->setWordWrap(false);
    layout->addWidget(title, 1);
    auto *quit = new FlatButton(QStringLiteral("Beenden"), QStringLiteral("FlatButton1"), panel);
    quit->setAccessibleName(QStringLiteral("Beenden"));
    quit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Goes through closeEvent, so the quit button follows the same rule for a running settlement
    // as the title bar does.
    connect(quit, &QAbstractButton::clicked, this, &QWidget::close);
    layout->addWidget(quit, 0, Qt::AlignVCenter);
    return panel;
}

QWidget *TFProvMain::buildNavigationPanel()
{
    auto *navigation = new QFrame;
    navigation->setFrameShape(QFrame::StyledPanel);
    m_navigation = navigation;
    m_navigation->setObjectName(QStringLiteral("PanelNavigation"));
    m_navigation->setAccessibleName(QStringLiteral("Bereiche"));
    SetSchemeClass(m_navigation, QStringLiteral("TPanel"));
    auto *layout = new QVBoxLayout(m_navigation);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(2);
    // Exclusive: checking one button unchecks the one that was down, and toggled(true) reaches
    // only the newly checked button.
    m_navigationGroup = new QButtonGroup(this);
    m_navigationGroup->setExclusive(true);

    const auto addKind = [&](ScreenKind kind, const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        QAbstractButton *button = makeNavigationButton(name, caption, icon, m_navigation);
        // Indexed by the enum value; navigationButton reads the same array.
        m_kindButtons[static_cast<int>(kind)] = button;
        m_navigationGroup->addButton(button);
        layout->addWidget(button);
        connect(button, &QAbstractButton::toggled, this, [this, kind](bool down) {
            // setButtonDown checks buttons from code with m_settingButtons set, so such a change
            // moves the highlight without switching screens again. toggled(false) of the old
            // button does nothing.
            if (down && !m_settingButtons)
                actLater([this, kind] { navigationClicked(kind); });
        });
    };
    addKind(ScreenKind::Provisionen, QStringLiteral("FM4"), QStringLiteral("Provisionen"), QStyle::SP_FileDialogDetailedView);
    addKind(ScreenKind::Adressen, QStringLiteral("FM1"), QStringLiteral("Adressen"), QStyle::SP_DirHomeIcon);

    QAbstractButton *provision = makeNavigationButton(QStringLiteral("FM5"), QStringLiteral("Provision"), QStyle::SP_ArrowRight, m_navigation);
    // navigationClicked enables it once the address screen exists, and ReleaseOtherScreens
    // disables it again.
    provision->setEnabled(false);
    m_provisionButton = provision;
    m_navigationGroup->addButton(provision);
    layout->addWidget(provision);
    connect(provision, &QAbstractButton::toggled, this, [this](bool down) {
        if (down && !m_settingButtons)
            actLater([this] { provisionClicked(); });
    });

    addKind(ScreenKind::Artikel, QStringLiteral("FM2"), QStringLiteral("Artikel"), QStyle::SP_FileIcon);
    addKind(ScreenKind::Artikelgruppen, QStringLiteral("FM3"), QStringLiteral("Artikelgruppen"), QStyle::SP_DirIcon);
    addKind(ScreenKind::Vorgaben, QStringLiteral("FM6"), QStringLiteral("Vorgaben"), QStyle::SP_FileDialogListView);
    // A window beside the screens, not one of them: it stays out of the group.
    QAbstractButton *rules = makeNavigationButton(QStringLiteral("FMRules"), QStringLiteral("Regeln"), QStyle::SP_FileDialogContentsView, m_navigation);
    // makeNavigationButton made it checkable; a plain push button needs clicked instead of
    // toggled.
    rules->setCheckable(false);
    rules->setToolTip(QStringLiteral("Übersicht aller Provisionsregeln, zum Drucken und als CSV"));
    layout->addWidget(rules);
    connect(rules, &QAbstractButton::clicked, this, [this] { actLater([this] { showRulesOverview(); }); });
    layout->addStretch(1);

    QAbstractButton *help = makeNavigationButton(QStringLiteral("fhelp"), QStringLiteral("Hilfe"), QStyle::SP_DialogHelpButton, m_navigation);
    m_helpButton = help;
    m_navigationGroup->addButton(help);
    layout->addWidget(help);
    // Opens the page when it becomes the down button, and on every further click while it is down.
    connect(help, &QAbstractButton::toggled, this, [this](bool down) {
        if (down)
            actLater([this] { helpClicked(); });
    });
    // A click on the button that is already down in an exclusive group does not toggle it, so
    // pressed notes whether it was down before. On the first click, pressed sees false, toggled
    // opens the page once and clicked adds nothing. On a second click, pressed sees true, nothing
    // toggles, and clicked opens the page again.
    connect(help, &QAbstractButton::pressed, this, [this, help] { m_helpWasDown = help->isChecked(); });
    connect(help, &QAbstractButton::clicked, this, [this] {
        if (m_helpWasDown)
            actLater([this] { helpClicked(); });
    });
    // As wide as the widest caption needs, in any font.
    int widest = kNavigationWidth;
    // For example, a caption whose button hint is 140 wide, with side margins of 4 and 4, makes
    // the panel 148 wide; hints up to 122 keep the width at 130.
    for (QAbstractButton *button : m_navigation->findChildren<QAbstractButton *>())
        widest = qMax(widest, button->sizeHint().width() + layout->contentsMargins().left() + layout->contentsMargins().right());
    m_navigation->setFixedWidth(widest);
    return m_navigation;
}

void TFProvMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // The first panel is at least 300 wide and takes the room a long connection path needs.
    const int widths[] = {300, 50, 50};
    // Order in the bar: panel 0, the feedback label, then panels 1 and 2. Panel 0 and the feedback
    // share the spare width with stretch 1 each.
    for (int i = 0; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_statusPanels[i]->setFrameShape(QFrame::StyledPanel);
        // Plain text, so a path or message holding '<' or '&' is shown as written.
        m_statusPanels[i]->setTextFormat(Qt::PlainText);
        if (i == 0)
            m_statusPanels[i]->setMinimumWidth(widths[i]);
        else
            m_statusPanels[i]->setFixedWidth(widths[i]);
        bar->addWidget(m_statusPanels[i], i == 0 ? 1 : 0);
        if (i == 0) {
            // Beside the connection: what the last action did. It never widens the window.
            m_feedback = new QLabel(bar);
            m_feedback->setObjectName(QStringLiteral("StatusFeedback"));
            m_feedback->setTextFormat(Qt::PlainText);
            m_feedback->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            bar->addWidget(m_feedback, 1);
        }
    }
    // Single shot: the feedback clears itself 10 seconds after it was last set.
    m_feedbackTimer = new QTimer(this);
    m_feedbackTimer->setSingleShot(true);
    m_feedbackTimer->setInterval(FeedbackShownMs);
    connect(m_feedbackTimer, &QTimer::timeout, m_feedback, &QLabel::clear);
}

void TFProvMain::showFeedback(const QString &text)
{
    m_feedback->setText(text);
    // start restarts the interval, so a text set at 0 s and another set at 7 s stays until 17 s.
    m_feedbackTimer->start();
}

QString TFProvMain::feedbackText() const
{
    return m_feedback->text();
}

void TFProvMain::buildBusyPanel()
{
    // A child of the central widget outside any layout, so it floats above the client area instead
    // of taking room; placeBusyPanel sets its place each time.
    m_busyPanel = new QFrame(centralWidget());
    m_busyPanel->setObjectName(QStringLiteral("FlatPanel1"));
    SetSchemeClass(m_busyPanel, QStringLiteral("TFlatPanel"));
    m_busyPanel->setFrameShape(QFrame::Box);
    m_busyPanel->setAutoFillBackground(true);
    QPalette palette = m_busyPanel->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_busyPanel->setPalette(palette);
    auto *layout = new QHBoxLayout(m_busyPanel);
    layout->setContentsMargins(14, 10, 18, 10);
    layout->addWidget(hourglassPicture(m_busyPanel));
    auto *caption = new QLabel(QStringLiteral("Daten holen..."), m_busyPanel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    m_busyPanel->setAccessibleName(QStringLiteral("Daten holen..."));
    m_busyPanel->hide();
}

void TFProvMain::placeBusyPanel()
{
    m_busyPanel->adjustSize();
    // The client area's rectangle in central-widget coordinates, the same ones the panel is placed
    // in. For example, an area at (130,40) sized 670 by 360 has its centre at (464,219), and a
    // panel of 150 by 48 then gets its top-left at (390,196).
    const QRect area(m_clientArea->mapTo(centralWidget(), QPoint(0, 0)), m_clientArea->size());
    QRect panel(QPoint(0, 0), m_busyPanel->sizeHint());
    panel.moveCenter(area.center());
    m_busyPanel->setGeometry(panel);
}

void TFProvMain::ShowBusyPanel(bool busy)
{
    if (busy) {
        // Placed on each show, since the window may have been resized since the last one.
        placeBusyPanel();
        m_busyPanel->show();
        // Raised above its sibling widgets, the client area among them.
        m_busyPanel->raise();
        ShowWaitCursor();
        // Paint the panel now, before the screen is built; input that is pending stays queued,
        // so a second click cannot start another switch in the middle of this one.
        m_busyPanel->repaint();
        EventTurns(EventTurns::Input::Held).turn();
    } else {
        // Undoes the wait cursor of the busy call; BusyPanelScope pairs the two calls.
        RestoreDefaultCursor();
        m_busyPanel->hide();
        m_busyPanel->lower();
    }
}

RulesOverviewWindow *TFProvMain::showRulesOverview()
{
    // Before StartUp has connected, or after the connection failed and was reset, the button does
    // nothing and nullptr comes back.
    if (!m_connection || !m_connection->isConnected())
        return nullptr;
    if (!m_rulesOverview) {
        m_rulesOverview = new RulesOverviewWindow(*m_connection, this);
        // The window deletes itself when closed. A window that is still open is reloaded and
        // brought to the front instead of being made twice.
        m_rulesOverview->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_rulesOverview->reload();
    }
    m_rulesOverview->show();
    m_rulesOverview->raise();
    m_rulesOverview->activateWindow();
    return m_rulesOverview;
}

QString TFProvMain::statusText() const
{
    return m_statusPanels[0]->text();
}

void TFProvMain::setStatusText(const QString &text)
{
    m_statusPanels[0]->setText(text);
    // The tooltip repeats the text, so a long connection path cut off by the panel's width can
    // still be read.
    m_statusPanels[0]->setToolTip(text);
}

QAbstractButton *TFProvMain::navigationButton(ScreenKind kind) const
{
    return m_kindButtons[static_cast<int>(kind)];
}

WorkScreen *TFProvMain::currentScreen() const
{
    for (ScreenKind kind : kAllScreenKinds) {
        WorkScreen *screen = ScreenSlot(kind).data();
        // isVisibleTo the client area means a screen counts as shown even while the main window
        // itself is hidden, and a screen hidden after a refused close is skipped. The result is
        // nullptr when no screen is shown.
        if (screen && screen->isVisibleTo(m_clientArea))
            return screen;
    }
    return nullptr;
}

void TFProvMain::setNavigationLocked(bool locked)
{
    // Disabling the panel disables every button in it; the repaint greys them at once, before the
    // screen's work continues.
    m_navigation->setEnabled(!locked);
    m_navigation->repaint();
}

void TFProvMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Guards against later show events, such as after the window was hidden and shown again,
    // running the start-up a second time.
    if (!m_startUpPosted) {
        // Posted, not called: the window appears before the connection is made.
        m_startUpPosted = true;
        QMetaObject::invokeMethod(this, &TFProvMain::StartUp, Qt::QueuedConnection);
    }
}

void TFProvMain::actLater(const std::function<void()> &action)
{
    // Posted, so that the button's own event (a click, or a screen reader's call that waits for its
    // answer) has ended before a message box can open.
    QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);
}

void TFProvMain::closeLater()
{
    // Queued, so the close happens after the current call has returned, for example after StartUp
    // has emitted startUpFinished.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFProvMain::closeEvent(QCloseEvent *event)
{
    // A settlement run in progress stops before its next order and closes its screen; the program
    // ends then, so the run never loses the window it works in.
    if (WorkScreen *settlement = ScreenSlot(ScreenKind::Provisionen).data(); settlement && !settlement->close()) {
        // Connected once, however often the user tries to close during the run, so only one later
        // close is queued.
        if (!m_closeWhenScreenEnds) {
            m_closeWhenScreenEnds = true;
            // When the screen is destroyed, closeLater posts a new close, which runs this check
            // again.
            connect(settlement, &QObject::destroyed, this, &TFProvMain::closeLater);
        }
        event->ignore();
        return;
    }
    // A start-up that ended early never restored the geometry; saving then would write the
    // constructor's 805 by 437 and its position over the stored values.
    if (m_geometryRestored)
        saveMainGeometry();
    event->accept();
}

} // namespace prov::ui
