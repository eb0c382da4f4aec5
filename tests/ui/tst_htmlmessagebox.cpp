// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/htmlmessagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <QtTest/QTest>

using namespace prov::ui;


namespace {
/// Answers each box by pressing keys, as a user would, instead of running it modally.
class ScriptedHandler : public WindowMessageHandler
{
public:
    // Takes the place of the modal loop. It records the calling thread and the caption, shows the
    // box, and sends every queued key to the focused widget, or to the box itself while nothing
    // has focus. The same keys are replayed for each box until the test changes them.
    int run(HtmlMessageBox &box) override
    {
        boxThread = QThread::currentThread();
        captions << box.windowTitle();
        box.show();
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key(key));
        return box.result();
    }
    QList<int> keys;
    QStringList captions;
    // Set by every run(); workerThreadIsAnsweredOnTheWindowThread compares it with the
    // application's thread.
    QThread *boxThread = nullptr;
};

QPushButton *button(QWidget &box, const char *name)
{
    // Looks up a box button by its object name; the result is nullptr if the box has no such
    // button.
    return box.findChild<QPushButton *>(QLatin1String(name));
}

// Shows the box without a modal loop; the test plays the user.
void showBox(HtmlMessageBox &box)
{
    box.show();
    box.activateWindow();
    // Waiting for activation makes sure that focusWidget() lies inside the box before any key is
    // sent.
    QVERIFY(QTest::qWaitForWindowActive(&box));
}
} // namespace

class TestHtmlMessageBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Tessaru")); }
    void messageModeLayout();
    void messageEndsOnAnyPlainKey_data();
    void messageEndsOnAnyPlainKey();
    void messageWithModifierFollowsEnterAndEscape();
    void f1IsSwallowed();
    void questionKeys_data();
    void questionKeys();
    void questionButtons();
    void helpShowsOnceAndGrowsTheBox();
    void noHelpButtonWithoutHelpText();
    void lineBreakCode();
    void inputResults_data();
    void inputResults();
    void inputWithoutCancelConfirmsOnEscape();
    void arrowsMoveBetweenInputButtons();
    void handlerAnswersTheCore();
    void workerThreadIsAnsweredOnTheWindowThread();
};

void TestHtmlMessageBox::messageModeLayout()
{
    HtmlMessageBox box;
    // In message mode only the Pmsg panel is visible, the width is fixed at 406 and focus starts
    // on FB_BREAK2.
    box.prepareMessage(QStringLiteral("<B>Hallo</B>"), {}, {});
    showBox(box);
    QCOMPARE(box.windowTitle(), QStringLiteral("Tessaru"));
    QVERIFY(box.findChild<QWidget *>(QStringLiteral("Pmsg"))->isVisible());
    QVERIFY(!box.findChild<QWidget *>(QStringLiteral("Pquestion"))->isVisible());
    QVERIFY(!box.findChild<QWidget *>(QStringLiteral("Pinput"))->isVisible());
    QVERIFY(!box.findChild<QWidget *>(QStringLiteral("FP_help"))->isVisible());
    QCOMPARE(box.width(), 406);
    QTRY_COMPARE(QApplication::focusWidget(), button(box, "FB_BREAK2"));

    HtmlMessageBox captioned;
    // The third argument of prepareMessage replaces the default caption.
    captioned.prepareMessage(QStringLiteral("x"), {}, QStringLiteral("Eigener Titel"));
    QCOMPARE(captioned.windowTitle(), QStringLiteral("Eigener Titel"));
}

// In message mode any key without a modifier closes the box, and even Return gives Rejected.
void TestHtmlMessageBox::messageEndsOnAnyPlainKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("enter") << int(Qt::Key_Return);
}

void TestHtmlMessageBox::messageEndsOnAnyPlainKey()
{
    QFETCH(int, key);
    HtmlMessageBox box;
    box.prepareMessage(QStringLiteral("Nachricht"), {}, {});
    showBox(box);
    QSignalSpy finished(&box, &QDialog::finished);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(box.result(), int(QDialog::Rejected));
}

void TestHtmlMessageBox::messageWithModifierFollowsEnterAndEscape()
{
    HtmlMessageBox box;
    box.prepareMessage(QStringLiteral("Nachricht"), {}, {});
    showBox(box);
    QSignalSpy finished(&box, &QDialog::finished);
    // With a modifier held, only Return and Escape act. Ctrl+A is ignored, while Shift+Return
    // closes the box with Accepted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(finished.count(), 0); // other keys do nothing
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestHtmlMessageBox::f1IsSwallowed()
{
    HtmlMessageBox box;
    box.prepareQuestion(QStringLiteral("Frage?"), QStringLiteral("Hilfetext"), {});
    showBox(box);
    // F1 neither closes the box nor opens the help panel, even though help text was given.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(box.isVisible());
    QVERIFY(!box.findChild<QWidget *>(QStringLiteral("FP_help"))->isVisible());
}

// A question starts with focus on "Ja" (FB_OK). Right moves to "Nein" and Left moves back, other
// keys are ignored, and Return or keypad Enter press the button that has focus.
void TestHtmlMessageBox::questionKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("result");
    QTest::newRow("enter on Ja") << QList<int>{Qt::Key_Return} << int(QDialog::Accepted);
    QTest::newRow("keypad enter") << QList<int>{Qt::Key_Enter} << int(QDialog::Accepted);
    QTest::newRow("escape") << QList<int>{Qt::Key_Escape} << int(QDialog::Rejected);
    QTest::newRow("right then enter is Nein") << QList<int>{Qt::Key_Right, Qt::Key_Return} << int(QDialog::Rejected);
    QTest::newRow("right, left, enter is Ja") << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}
                                              << int(QDialog::Accepted);
    QTest::newRow("other keys do nothing") << QList<int>{Qt::Key_X, Qt::Key_Return} << int(QDialog::Accepted);
}

void TestHtmlMessageBox::questionKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, result);
    HtmlMessageBox box;
    box.prepareQuestion(QStringLiteral("Wirklich?"), {}, {});
    showBox(box);
    QTRY_COMPARE(QApplication::focusWidget(), button(box, "FB_OK"));
    QSignalSpy finished(&box, &QDialog::finished);
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(box.result(), result);
}

void TestHtmlMessageBox::questionButtons()
{
    HtmlMessageBox box;
    box.prepareQuestion(QStringLiteral("Wirklich?"), {}, {});
    showBox(box);
    // FB_BREAK1 is "Nein" and gives Rejected. A second box is used because clicking closes the
    // first one.
    QTest::mouseClick(button(box, "FB_BREAK1"), Qt::LeftButton);
    QCOMPARE(box.result(), int(QDialog::Rejected));

    HtmlMessageBox yes;
    yes.prepareQuestion(QStringLiteral("Wirklich?"), {}, {});
    showBox(yes);
    QTest::mouseClick(button(yes, "FB_OK"), Qt::LeftButton);
    QCOMPARE(yes.result(), int(QDialog::Accepted));
}

void TestHtmlMessageBox::helpShowsOnceAndGrowsTheBox()
{
    HtmlMessageBox box;
    box.prepareMessage(QStringLiteral("Nachricht"), QStringLiteral("<B>Hilfe</B>#13#10zweite Zeile"), {});
    showBox(box);
    QPushButton *help = button(box, "FBhelpS");
    QVERIFY(help->isVisible());
    const int before = box.height();
    // Clicking shows the FP_help panel, disables the button so help can be shown only once, and
    // grows the box by more than 20 pixels.
    QTest::mouseClick(help, Qt::LeftButton);
    QWidget *panel = box.findChild<QWidget *>(QStringLiteral("FP_help"));
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(!help->isEnabled());
    QTRY_VERIFY(box.height() > before + 20);
    const QLabel *helpLabel = panel->findChild<QLabel *>();
    QVERIFY(helpLabel->text().contains(QLatin1String("<br>")));
}

void TestHtmlMessageBox::noHelpButtonWithoutHelpText()
{
    // Each name is the help button of one mode: message, question and input. With empty help text
    // that button stays hidden.
    for (const char *name : {"FBhelpS", "FBhelpQ", "FB_HELPI"}) {
        HtmlMessageBox box;
        const QString mode = QLatin1String(name);
        if (mode == QLatin1String("FBhelpS"))
            box.prepareMessage(QStringLiteral("x"), {}, {});
        else if (mode == QLatin1String("FBhelpQ"))
            box.prepareQuestion(QStringLiteral("x"), {}, {});
        else
            box.prepareInput({}, QStringLiteral("x"), {}, {}, false, false);
        showBox(box);
        QVERIFY2(!button(box, name)->isVisible(), name);
    }
}

void TestHtmlMessageBox::lineBreakCode()
{
    HtmlMessageBox box;
    // The #13#10 code is replaced by <br> when the box is prepared; the box need not be shown.
    box.prepareMessage(QStringLiteral("erste#13#10zweite"), {}, {});
    const QLabel *text = box.findChild<QLabel *>(QStringLiteral("HTMLabel"));
    QCOMPARE(text->text(), QStringLiteral("erste<br>zweite"));
}

// inputResult gives trimmed text. A pick list gives the chosen index as text, so "Quartal" from
// kinds gives "1" and cancelling gives "-1". Cancelled free text gives an empty string.
void TestHtmlMessageBox::inputResults_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("pickFromList");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    const QStringList kinds{QStringLiteral("Jahr"), QStringLiteral("Quartal"), QStringLiteral("Monat")};
    QTest::newRow("value confirmed, trimmed") << " 12 " << QStringList() << false << "" << int(Qt::Key_Return) << "12";
    QTest::newRow("typed text") << "" << QStringList() << false << " neu" << int(Qt::Key_Return) << "neu";
    QTest::newRow("free text cancelled") << "12" << QStringList() << false << "" << int(Qt::Key_Escape) << "";
    QTest::newRow("pick list gives the index") << "Quartal" << kinds << true << "" << int(Qt::Key_Return) << "1";
    QTest::newRow("pick list cancelled") << "Quartal" << kinds << true << "" << int(Qt::Key_Escape) << "-1";
    QTest::newRow("items without pick list are suggestions") << "Monat" << kinds << false << "" << int(Qt::Key_Return)
                                                            << "Monat";
}

void TestHtmlMessageBox::inputResults()
{
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    QFETCH(bool, pickFromList);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, result);
    HtmlMessageBox box;
    box.prepareInput(value, QStringLiteral("Wert?"), {}, items, pickFromList, false);
    showBox(box);
    auto *combo = box.findChild<QComboBox *>(QStringLiteral("FINPE"));
    // An editable combo hands focus to its inner line edit, so focus may sit in a child of the
    // combo rather than the combo itself.
    QTRY_VERIFY2(combo->hasFocus() || combo->isAncestorOf(QApplication::focusWidget()),
                 QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QCOMPARE(combo->isEditable(), !pickFromList);
    if (!typed.isEmpty()) {
        // Ctrl+A selects the value already there, so the typed text replaces it; " neu" is then
        // returned trimmed as "neu".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!box.isVisible());
    QCOMPARE(box.inputResult(), result);
    QCOMPARE(box.windowTitle(), QStringLiteral("Tessaru"));
}

void TestHtmlMessageBox::inputWithoutCancelConfirmsOnEscape()
{
    HtmlMessageBox box;
    // The last flag set to true hides "Abbrechen". Escape then accepts the box and keeps the value
    // "7".
    box.prepareInput(QStringLiteral("7"), QStringLiteral("Wert?"), {}, {}, false, true);
    showBox(box);
    QVERIFY(!button(box, "FB_ICANCEL")->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(box.result(), int(QDialog::Accepted));
    QCOMPARE(box.inputResult(), QStringLiteral("7"));
}

void TestHtmlMessageBox::arrowsMoveBetweenInputButtons()
{
    HtmlMessageBox box;
    box.prepareInput(QStringLiteral("7"), QStringLiteral("Wert?"), {}, {}, false, false);
    showBox(box);
    button(box, "FB_IOK")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), button(box, "FB_IOK"));
    // Right moves focus from "OK" to "Abbrechen", the same way Right works between the question
    // buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), button(box, "FB_ICANCEL"));
    // Enter on "Abbrechen" acts through the button: cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(box.result(), int(QDialog::Rejected));
    QCOMPARE(box.inputResult(), QString());
}

void TestHtmlMessageBox::handlerAnswersTheCore()
{
    // The core functions show their boxes through the handler set here. Resetting it to nullptr at
    // the end keeps later slots from using this handler.
    ScriptedHandler handler;
    prov::setMessageHandler(&handler);
    handler.keys = {Qt::Key_Return};
    QVERIFY(prov::AskHtmlQuestion(QStringLiteral("Wirklich?")));
    handler.keys = {Qt::Key_Escape};
    QVERIFY(!prov::AskHtmlQuestion(QStringLiteral("Wirklich?"), {}, QStringLiteral("Eigener Titel")));
    handler.keys = {Qt::Key_Return};
    // InputHtmlValue returns the value trimmed: " 42 " becomes "42".
    QCOMPARE(prov::InputHtmlValue(QStringLiteral(" 42 "), QStringLiteral("Wert?")), QStringLiteral("42"));
    handler.keys = {Qt::Key_Escape};
    prov::ShowHtmlMessage(QStringLiteral("Nachricht"));
    // Four boxes were shown, so there are four captions; only the second box passed its own
    // caption.
    QCOMPARE(handler.captions, (QStringList{"Tessaru", "Eigener Titel", "Tessaru", "Tessaru"}));
    prov::setMessageHandler(nullptr);
}

void TestHtmlMessageBox::workerThreadIsAnsweredOnTheWindowThread()
{
    ScriptedHandler handler;
    handler.keys = {Qt::Key_Return};
    prov::setMessageHandler(&handler);
    // The answer is atomic because the worker thread writes it while the main thread polls it. -1
    // means the worker has not answered yet.
    std::atomic<int> answer = -1;
    std::unique_ptr<QThread> worker(QThread::create([&answer] { answer = prov::AskHtmlQuestion(QStringLiteral("Von hinten?")) ? 1 : 0; }));
    worker->start();
    // QTRY keeps the main event loop running. That lets the question asked from the worker be
    // shown and answered there, as the recorded boxThread then confirms.
    QTRY_COMPARE(answer.load(), 1);
    QVERIFY(worker->wait(5000));
    QCOMPARE(handler.boxThread, QCoreApplication::instance()->thread());
    prov::setMessageHandler(nullptr);
}

QTEST_MAIN(TestHtmlMessageBox)
#include "tst_htmlmessagebox.moc"
