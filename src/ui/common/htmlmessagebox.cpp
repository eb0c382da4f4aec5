// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/htmlmessagebox.h"

#include "ui/common/htmllabel.h"
#include "ui/common/prepareform.h"
#include "ui/common/shellopen.h"
#include "ui/style/schemeclass.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace prov::ui {

namespace {
// The client width fixes the width of the text area and of the help label (406 − 2 × 6 = 394); the
// panel heights are what fitHeight() counts for the panels, which are not measured.
constexpr int kClientWidth = 406;
constexpr int kMargin = 6;
constexpr int kButtonPanelHeight = 35;
constexpr int kInputPanelHeight = 61;

// autoDefault is off, so Enter is never taken by a focused button's default handling; handleKey()
// decides what Enter does.
QPushButton *addButton(QBoxLayout *row, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    SetSchemeClass(button, QStringLiteral("TFlatButton"));
    row->addWidget(button);
    return button;
}

// The panel is filled with the palette's button colour, standing out from the white box, and
// starts hidden until prepareText() shows the panel of its mode.
QFrame *buttonPanel(const QString &name, int height)
{
    auto *panel = new QFrame;
    panel->setObjectName(name);
    panel->setFixedHeight(height);
    SetSchemeClass(panel, QStringLiteral("TPanel"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    panel->setPalette(palette);
    panel->hide();
    return panel;
}

// The row of an answer panel: its icon and "Hilfe" on the left; the caller adds the answers on the right.
QHBoxLayout *answerRow(QWidget *panel, QStyle::StandardPixmap icon, const QString &helpName, QPushButton *&help)
{
    // The icon is scaled to the style's small icon size; the help button is returned through help
    // so the caller can keep it.
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    auto *picture = new QLabel;
    const int size = panel->style()->pixelMetric(QStyle::PM_SmallIconSize);
    picture->setPixmap(panel->style()->standardIcon(icon, nullptr, panel).pixmap(size, size));
    row->addWidget(picture);
    help = addButton(row, helpName, QStringLiteral("Hilfe"));
    row->addStretch();
    return row;
}
} // namespace

// Builds all three answer panels at once; each prepare call shows only the panel of its mode. The
// box stays above other windows.
HtmlMessageBox::HtmlMessageBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSB_BOX"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(2);
    // With a fixed size constraint the dialog always takes its layout's size hint, so the fixed
    // heights set in fitHeight() and showHelp() resize the whole box.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_text = new HtmlLabel;
    m_text->setObjectName(QStringLiteral("HTMLabel"));
    // The label does not open links itself; openLink() decides, and closes the box when it opens
    // one.
    m_text->setOpensLinks(false);
    connect(m_text, &QLabel::linkActivated, this, &HtmlMessageBox::openLink);
    m_textArea = new QScrollArea;
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setWidgetResizable(true);
    // Horizontal scrolling is off and the label follows the area's width, so long text wraps and
    // grows in height instead of in width.
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textArea->setWidget(m_text);
    m_textArea->setFixedWidth(kClientWidth - 2 * kMargin);
    m_textArea->setAccessibleName(QStringLiteral("Meldungstext"));
    layout->addWidget(m_textArea);

    m_inputPanel = buttonPanel(QStringLiteral("Pinput"), kInputPanelHeight);
    auto *inputLayout = new QVBoxLayout(m_inputPanel);
    inputLayout->setContentsMargins(4, 2, 4, 2);
    auto *entryRow = new QHBoxLayout;
    auto *entryLabel = new QLabel(QStringLiteral("Eingabe:"));
    m_input = new QComboBox;
    m_input->setObjectName(QStringLiteral("FINPE"));
    m_input->setAccessibleName(QStringLiteral("Eingabe"));
    m_input->setEditable(true);
    // Typed text is not added to the list of items.
    m_input->setInsertPolicy(QComboBox::NoInsert);
    m_input->lineEdit()->setPlaceholderText(QStringLiteral("Eingabe"));
    entryLabel->setBuddy(m_input);
    entryRow->addWidget(entryLabel);
    entryRow->addWidget(m_input, 1);
    inputLayout->addLayout(entryRow);
    auto *inputButtons = new QHBoxLayout;
    m_inputHelp = addButton(inputButtons, QStringLiteral("FB_HELPI"), QStringLiteral("Hilfe"));
    inputButtons->addStretch();
    m_inputCancel = addButton(inputButtons, QStringLiteral("FB_ICANCEL"), QStringLiteral("Abbrechen"));
    m_inputOk = addButton(inputButtons, QStringLiteral("FB_IOK"), QStringLiteral("\u00DCbernehmen"));
    inputLayout->addLayout(inputButtons);
    layout->addWidget(m_inputPanel);

    m_questionPanel = buttonPanel(QStringLiteral("Pquestion"), kButtonPanelHeight);
    QHBoxLayout *questionButtons = answerRow(m_questionPanel, QStyle::SP_MessageBoxQuestion, QStringLiteral("FBhelpQ"), m_questionHelp);
    m_yes = addButton(questionButtons, QStringLiteral("FB_OK"), QStringLiteral("Ja"));
    m_no = addButton(questionButtons, QStringLiteral("FB_BREAK1"), QStringLiteral("Nein"));
    layout->addWidget(m_questionPanel);

    m_messagePanel = buttonPanel(QStringLiteral("Pmsg"), kButtonPanelHeight);
    QHBoxLayout *messageButtons = answerRow(m_messagePanel, QStyle::SP_MessageBoxInformation, QStringLiteral("FBhelpS"), m_messageHelp);
    m_close = addButton(messageButtons, QStringLiteral("FB_BREAK2"), QStringLiteral("Schlie\u00DFen"));
    layout->addWidget(m_messagePanel);

    m_helpPanel = new QFrame;
    m_helpPanel->setObjectName(QStringLiteral("FP_help"));
    SetSchemeClass(m_helpPanel, QStringLiteral("TFlatPanel"));
    auto *helpLayout = new QVBoxLayout(m_helpPanel);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    m_helpLabel = new HtmlLabel;
    m_helpLabel->setObjectName(QStringLiteral("HTMLabelHelp"));
    m_helpLabel->setFixedWidth(kClientWidth - 2 * kMargin);
    helpLayout->addWidget(m_helpLabel);
    m_helpPanel->hide();
    layout->addWidget(m_helpPanel);

    // Ja and Übernehmen accept, the other three buttons reject; inputResult() and the question's
    // answer read the result that this sets.
    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_inputOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_inputCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Each help button passes itself, so showHelp() disables exactly the button that was clicked.
    for (QPushButton *help : {m_inputHelp, m_questionHelp, m_messageHelp})
        connect(help, &QPushButton::clicked, this, [this, help] { showHelp(help); });

    // The box sees every key before the focused control.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    PrepareForm(this, true);
}

// Called for every showing: it hides the help again, shows only the panel of the mode, shows the
// help buttons only when there is help text, and enables them again after showHelp() disabled one.
// fitHeight() comes last because it looks at which panels are now visible.
void HtmlMessageBox::prepareText(Mode mode, const QString &text, const QString &helpText, const QString &caption)
{
    m_mode = mode;
    m_helpText = helpText;
    m_helpPanel->hide();
    m_text->setMarkup(text);
    // An empty caption gives the application's display name as the title.
    setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
    m_messagePanel->setVisible(mode == Mode::Message);
    m_questionPanel->setVisible(mode == Mode::Question);
    m_inputPanel->setVisible(mode == Mode::Input);
    for (QPushButton *help : {m_inputHelp, m_questionHelp, m_messageHelp}) {
        help->setVisible(!helpText.isEmpty());
        help->setEnabled(true);
    }
    fitHeight();
}

void HtmlMessageBox::prepareMessage(const QString &text, const QString &helpText, const QString &caption)
{
    prepareText(Mode::Message, text, helpText, caption);
    m_close->setFocus();
}

void HtmlMessageBox::prepareQuestion(const QString &text, const QString &helpText, const QString &caption)
{
    prepareText(Mode::Question, text, helpText, caption);
    m_yes->setFocus();
}

void HtmlMessageBox::prepareInput(const QString &value, const QString &text, const QString &helpText,
                                  const QStringList &items, bool pickFromList, bool noCancel)
{
    // An input prompt always gets the default title.
    prepareText(Mode::Input, text, helpText, {});
    // A pick list needs items; without any, the box asks for free text even when pickFromList is
    // set.
    m_pickList = pickFromList && !items.isEmpty();
    m_input->clear();
    if (m_pickList && m_input->lineEdit()) {
        // The combo drops its line edit with a deferred delete; while it forwards to the combo,
        // its deletion would take the focus away from the open box.
        m_input->lineEdit()->setFocusProxy(nullptr);
    }
    m_input->setEditable(!m_pickList);
    // An editable combo makes a new line edit, which a screen reader reaches on its own.
    if (m_input->lineEdit())
        m_input->lineEdit()->setAccessibleName(m_input->accessibleName());
    // The items are added after the combo's editability is set.
    m_input->addItems(items);
    if (m_pickList) {
        // The current index is where value is found among the items, or -1 (no selection) when it
        // is not there; accepting that gives "-1".
        m_input->setCurrentIndex(items.indexOf(value));
    } else {
        // In free-text mode nothing is selected and the given value is shown as the text, whether
        // or not it is one of the items.
        m_input->setCurrentIndex(-1);
        m_input->setEditText(value);
        // The line edit that setEditable made is new, so the constructor's loop never reached it;
        // without this filter its keys would bypass handleKey().
        m_input->lineEdit()->installEventFilter(this);
    }
    // Without Abbrechen, Escape in the input accepts the box instead of rejecting it (see
    // handleKey).
    m_inputCancel->setVisible(!noCancel);
    m_input->setFocus();
}

// A pick list returns its index as text, e.g. "1" for the second item; free text returns the
// trimmed text. A rejected box gives "-1" for a pick list and an empty string otherwise.
QString HtmlMessageBox::inputResult() const
{
    if (result() == QDialog::Accepted)
        return m_pickList ? QString::number(m_input->currentIndex()) : m_input->currentText().trimmed();
    return m_pickList ? QStringLiteral("-1") : QString();
}

// The box may take at most 70% of the work area's height (600 without a screen). The rest is the
// margins (12), 4 and the visible panel (35, or 61 for input), plus the help panel and 2 when it
// shows. The text area takes the text's wrapped height within 16 and the room left; e.g. room 700,
// rest 51, text 900 gives 649 with a scroll bar, while a shorter text gets its own height and
// none.
void HtmlMessageBox::fitHeight()
{
    const int textWidth = kClientWidth - 2 * kMargin;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int maximumHeight = screen ? qRound(screen->availableGeometry().height() * 0.7) : 600;
    int rest = 2 * kMargin + 4 + (m_inputPanel->isVisibleTo(this) ? kInputPanelHeight : kButtonPanelHeight);
    if (m_helpPanel->isVisibleTo(this))
        rest += m_helpPanel->height() + 2;
    const int textHeight = m_text->heightForWidth(textWidth);
    m_textArea->setFixedHeight(qBound(16, textHeight, qMax(16, maximumHeight - rest)));
    m_textArea->setVerticalScrollBarPolicy(textHeight + rest > maximumHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Does nothing without help text. The help panel is sized to the label's wrapped height at its
// fixed width plus 5, and the box is then refitted to the smaller room for the text.
void HtmlMessageBox::showHelp(QPushButton *helpButton)
{
    if (m_helpText.isEmpty())
        return;
    m_helpLabel->setMarkup(m_helpText);
    m_helpPanel->setFixedHeight(m_helpLabel->heightForWidth(m_helpLabel->width()) + 5);
    m_helpPanel->show();
    helpButton->setEnabled(false);
    fitHeight();
}

void HtmlMessageBox::openLink(const QString &target)
{
    // Only targets with a scheme ("://") or "mailto:" are opened; any other link is ignored and
    // the box stays open.
    if (!target.contains(QLatin1String("://")) && !target.contains(QLatin1String("mailto:")))
        return;
    QString document = target;
    document.remove(QStringLiteral("file://"), Qt::CaseInsensitive);
    // When opening fails the box beeps and stays open.
    if (ShellOpenDocument(QStringLiteral("open"), document, true) != ShellOpenResult::Done) {
        QApplication::beep();
        return;
    }
    // Set before reject(), so changeEvent() does not bring the closing box to the front while the
    // opened document takes the focus.
    m_closedByLink = true;
    reject();
}

// Returns true when it has dealt with the key, which then goes no further. F1 is always swallowed.
// A message box closes on any key pressed without Shift, Ctrl or Alt, Enter and Escape included.
bool HtmlMessageBox::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F1)
        return true;
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (m_mode == Mode::Message && held == Qt::NoModifier) {
        reject();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool escape = key == Qt::Key_Escape;
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (enter || escape) {
        if (m_input->view()->isVisible())
            return false; // Escape only closes the dropped-down list
        // With Nein or Abbrechen focused, Enter and Escape both reject; Enter on a focused Hilfe
        // button shows the help; any other Enter accepts; Escape accepts only an input box without
        // Abbrechen, and otherwise rejects.
        if (button == m_no || button == m_inputCancel)
            reject();
        else if (button && button->text() == QLatin1String("Hilfe") && enter)
            button->click();
        else if (enter)
            accept();
        else if (m_mode == Mode::Input && m_inputCancel->isHidden())
            accept();
        else
            reject();
        return true;
    }
    // Left and Right move the focus between Ja and Nein, or between Übernehmen and Abbrechen while
    // Abbrechen shows; other keys go on to the focused control.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (button == m_yes || button == m_no) {
            (button == m_yes ? m_no : m_yes)->setFocus();
            return true;
        }
        if ((button == m_inputOk || button == m_inputCancel) && m_inputCancel->isVisible()) {
            (button == m_inputOk ? m_inputCancel : m_inputOk)->setFocus();
            return true;
        }
    }
    return false;
}

// Catches key presses for the box's children only while the box is visible; for the keys
// handleKey() deals with, the child never sees the key.
bool HtmlMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isVisible())
        return handleKey(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// Handles the keys that reach the box itself; any key that handleKey() leaves goes to QDialog's
// own handling.
void HtmlMessageBox::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

void HtmlMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The height is fitted again once the box is shown, since only then is the screen it lies on
    // known.
    fitHeight();
    // Moves the box so that its centre lies on the centre of its screen's work area.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    raise();
    activateWindow();
}

void HtmlMessageBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Another program took the focus (none of ours is active): take the foreground back, as a
    // message the user has not answered must not hide behind the suite.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !m_closedByLink
        && !QApplication::activeWindow()) {
        // Deferred to the next turn of the event loop and checked again, as another of the
        // program's windows may have become active meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !QApplication::activeWindow()) {
                raise();
                activateWindow();
            }
        });
    }
}

namespace {
// The box runs with the normal arrow even while a long action shows the wait cursor.
class ArrowWhileAsking
{
public:
    // The arrow is pushed only when some override cursor is active, and the destructor pops just
    // that one, so the cursor shown before the box comes back after it.
    ArrowWhileAsking() : m_active(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_active;
};
} // namespace

namespace {
// Boxes are widgets: a call from a worker thread is carried out on the window thread, which it
// waits for.
template <typename Result, typename Ask>
Result onWindowThread(Ask ask)
{
    // On the window thread the box is asked directly. From any other thread the call is queued to
    // the application object's thread and the caller blocks until it returns, which is why the
    // lambda can take its arguments and result by reference.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return ask();
    // The result starts value-initialised and is only assigned inside the queued call.
    Result result{};
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { result = ask(); }, Qt::BlockingQueuedConnection);
    return result;
}
} // namespace

int WindowMessageHandler::run(HtmlMessageBox &box)
{
    // Runs the box modally and returns its result code.
    return box.exec();
}

void WindowMessageHandler::showHtmlMessage(const QString &text, const QString &helpText, const QString &caption)
{
    // A message has no answer; the bool result is only there because onWindowThread needs a result
    // type.
    onWindowThread<bool>([&] {
        const ArrowWhileAsking arrow;
        // The box's parent is whichever of the program's windows is active, and may be null.
        HtmlMessageBox box(QApplication::activeWindow());
        box.prepareMessage(text, helpText, caption);
        run(box);
        return true;
    });
}

bool WindowMessageHandler::askHtmlQuestion(const QString &text, const QString &helpText, const QString &caption)
{
    return onWindowThread<bool>([&] {
        const ArrowWhileAsking arrow;
        HtmlMessageBox box(QApplication::activeWindow());
        box.prepareQuestion(text, helpText, caption);
        // Only Ja, or an Enter that does not land on Nein or Hilfe, counts as a yes; closing the
        // box in any other way counts as a no.
        return run(box) == QDialog::Accepted;
    });
}

QString WindowMessageHandler::inputHtmlValue(const QString &value, const QString &text, const QString &helpText,
                                             const QStringList &items, bool pickFromList, bool noCancel)
{
    return onWindowThread<QString>([&] {
        const ArrowWhileAsking arrow;
        HtmlMessageBox box(QApplication::activeWindow());
        box.prepareInput(value, text, helpText, items, pickFromList, noCancel);
        run(box);
        // Read after exec() has returned, so the result reflects how the box was closed.
        return box.inputResult();
    });
}

} // namespace prov::ui
