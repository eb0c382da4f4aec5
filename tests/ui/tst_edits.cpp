// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared small widgets: flat buttons, the number and date edits that can be empty, the
// choice edit.

#include "ui/style/schemeclass.h"
#include "ui/widgets/choiceedit.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/flatbutton.h"
#include "ui/widgets/floatedit.h"
#include "util/country.h"

#include <QCalendarWidget>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

// Registering both optional types lets the data columns and QFETCH below carry them, so empty and
// filled values can be compared in one column.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// A window with the widget under test and a second control to move the focus to.
class Form : public QWidget
{
public:
    // Lays the widget under test out above a plain line edit, shows the window and waits until it
    // is active, because focus changes and focus-out handling only take effect in the active
    // window. If it never becomes active, only a warning is printed and the test goes on.
    explicit Form(QWidget *widget)
    {
        // The layout is installed on the form, and addWidget reparents the widget to it, so a
        // widget made with new is deleted together with the form.
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(widget);
        other = new QLineEdit(this);
        layout->addWidget(other);
        show();
        activateWindow();
        if (!QTest::qWaitForWindowActive(this))
            qWarning("form not active");
    }
    // Gives the widget the focus first and then moves it to the second control, so the widget
    // always gets a focus-out, even if it did not hold the focus before.
    void leave(QWidget *widget)
    {
        widget->setFocus();
        other->setFocus();
    }
    // The second control that leave() moves the focus to; tests also set focus on it directly.
    QLineEdit *other;
};

// Returns the first QToolButton child of the edit, or nullptr when there is none. The calendar and
// choice buttons are found this way; if an edit held more than one tool button, only the first
// found would be returned.
QToolButton *edgeButton(QLineEdit &edit)
{
    const QList<QToolButton *> buttons = edit.findChildren<QToolButton *>();
    return buttons.isEmpty() ? nullptr : buttons.first();
}

} // namespace

class TestEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gives every test the default country settings, because floatEditCanBeEmptyAndRefusesNonsense
    // switches the decimal separator to a point, and later tests expect a comma in their texts.
    void init() { countrySettings() = CountrySettings(); }

    // Walks the face colour through its states: focused white after the first click, plain yellow
    // once the focus has gone, dark yellow while checked. The clicked count goes 1, 2, 3 over the
    // two mouse clicks and the Space key.
    void flatButtonsClickToggleAndShowTheirState()
    {
        auto *button = new FlatButton(QStringLiteral("&Alle zeigen"), QStringLiteral("FlatButtonFilterOff"));
        Form form(button);
        // The window has to be exposed before mouse clicks can land on the button.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(button->objectName(), QStringLiteral("FlatButtonFilterOff"));
        QCOMPARE(SchemeClassOf(button), QStringLiteral("TFlatButton"));
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        button->setCheckable(true);
        button->setColor(Qt::yellow);
        button->setColorDown(Qt::darkYellow);
        button->setColorFocused(Qt::white);
        QCOMPARE(button->faceColor(), QColor(Qt::white)); // the click gave it the focus
        form.other->setFocus();
        QCOMPARE(button->faceColor(), QColor(Qt::yellow));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        QCOMPARE(button->faceColor(), QColor(Qt::darkYellow));
        // On a checkable button Space toggles the check back off and counts as a click, which
        // makes the third one.
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(!button->isChecked());
        QCOMPARE(clicked.count(), 3);
        // An invalid colour changes nothing.
        button->setColor(QColor());
        QCOMPARE(button->color(), QColor(Qt::yellow));
    }

    // The speed-button kind is built on the stack without a parent and is never shown; only its
    // scheme class, focus policy and size hint are checked.
    void speedButtonsTakeNoFocus()
    {
        FlatButton button(QStringLiteral("Gruppe hinzufügen"), QStringLiteral("FlatSpeedButtonaddgrup"), nullptr,
                          FlatButton::Kind::SpeedButton);
        QCOMPARE(SchemeClassOf(&button), QStringLiteral("TFlatSpeedButton"));
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        // The size hint has to be wider than the text alone, so the text has room beside it.
        QVERIFY(button.sizeHint().width() > button.fontMetrics().horizontalAdvance(button.text()));
    }

    // Rows for FloatEdit::parse. Empty and blank text is accepted with no value, and both comma
    // and point work as the decimal separator. Exponents, "nan" and a lone sign are refused.
    // Points can also group thousands: the table expects "1.250" as 1250 but "0.125" as 0.125, and
    // refuses groups that are not three digits long, as in "1.23,5".
    void floatTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("empty") << "" << true << std::optional<double>();
        QTest::newRow("blanks") << "   " << true << std::optional<double>();
        QTest::newRow("comma") << "12,5" << true << std::optional<double>(12.5);
        QTest::newRow("point") << "12.5" << true << std::optional<double>(12.5);
        QTest::newRow("negative") << "-3" << true << std::optional<double>(-3);
        QTest::newRow("separator first") << "+,5" << true << std::optional<double>(0.5);
        QTest::newRow("zero") << "0" << true << std::optional<double>(0);
        QTest::newRow("letters") << "abc" << false << std::optional<double>();
        QTest::newRow("two separators") << "1,2,3" << false << std::optional<double>();
        QTest::newRow("exponent") << "1e5" << false << std::optional<double>();
        QTest::newRow("sign alone") << "-" << false << std::optional<double>();
        QTest::newRow("not a number") << "nan" << false << std::optional<double>();
        QTest::newRow("thousands and decimals") << "1.234,56" << true << std::optional<double>(1234.56);
        QTest::newRow("fixed commission") << "1.250,00" << true << std::optional<double>(1250);
        QTest::newRow("millions") << "-1.234.567" << true << std::optional<double>(-1234567);
        QTest::newRow("grouped, no decimals") << "1.250" << true << std::optional<double>(1250);
        QTest::newRow("point before a fraction") << "0.125" << true << std::optional<double>(0.125);
        QTest::newRow("group too short") << "1.23,5" << false << std::optional<double>();
        QTest::newRow("groups misplaced") << "12.34.567" << false << std::optional<double>();
        QTest::newRow("separator after decimals") << "1,234.5" << false << std::optional<double>();
    }
    // The flag and the value are compared separately because both "" and "abc" give no value; only
    // the flag tells an accepted empty text from a refused one.
    void floatTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(std::optional<double>, value);
        bool parsed = false;
        QCOMPARE(FloatEdit::parse(text, &parsed), value);
        QCOMPARE(parsed, ok);
    }

    void floatEditCanBeEmptyAndRefusesNonsense()
    {
        // The first argument becomes the object name and the second the accessible name, as the
        // check below shows.
        auto *edit = new FloatEdit(QStringLiteral("DCFloatEditValue"), QStringLiteral("Provision"));
        Form form(edit);
        QCOMPARE(edit->accessibleName(), QStringLiteral("Provision"));
        QCOMPARE(edit->value(), std::nullopt);
        QSignalSpy edited(edit, &FloatEdit::valueEdited);
        edit->setFocus();
        // keyClicks types one character at a time, so the validator sees each key and drops the x
        // as it is typed.
        QTest::keyClicks(edit, QStringLiteral("12x.5"));
        QCOMPARE(edit->text(), QStringLiteral("12.5")); // the x never got in
        // Leaving the edit finishes the entry: 12.5 is stored and shown again with two decimals
        // and the comma of the default country settings.
        form.leave(edit);
        QCOMPARE(edit->value(), std::optional<double>(12.5));
        QCOMPARE(edit->text(), QStringLiteral("12,50"));
        QCOMPARE(edited.count(), 1);

        edit->setFocus();
        edit->selectAll();
        // Delete after selectAll empties the text, and Return finishes the entry without leaving,
        // which stores no value and emits the second valueEdited.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->value(), std::nullopt);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(edited.count(), 2);

        edit->setValue(7);
        // setText goes round the validator, so the edit holds text it could not have been typed
        // with.
        edit->setText(QStringLiteral("sieben")); // pasted past the validator
        form.leave(edit);
        // editingFinished is sent once more after the focus has left; either way the unreadable
        // text is not stored, and the edit shows the last value 7 again as "7,00".
        Q_EMIT edit->editingFinished();
        QCOMPARE(edit->value(), std::optional<double>(7));
        QCOMPARE(edit->text(), QStringLiteral("7,00"));

        // setDecimals reformats the stored value at once: with 0 decimals 7 is shown as "7".
        edit->setDecimals(0);
        QCOMPARE(edit->text(), QStringLiteral("7"));
        // The new separator is only used at the next reformat, which setDecimals(1) triggers,
        // giving "7.0"; init restores the default for the next test.
        countrySettings().DecimalSeparator = QLatin1Char('.');
        edit->setDecimals(1);
        QCOMPARE(edit->text(), QStringLiteral("7.0"));
    }

    // Rows typed over a start value of 5 with at most seven integer digits. Grouping points are
    // read but not shown again, so "1.234,56" is shown as "1234,56". Refused texts keep 5 and
    // raise a hint; "2,125" is accepted but stored and shown rounded to the two decimals, 2.13.
    void floatEditReadsGermanAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("hinted");
        QTest::newRow("thousands") << "1.234,56" << std::optional<double>(1234.56) << "1234,56" << false;
        QTest::newRow("fixed commission") << "1.250,00" << std::optional<double>(1250) << "1250,00" << false;
        QTest::newRow("seven digits") << "9.999.999,99" << std::optional<double>(9999999.99) << "9999999,99" << false;
        QTest::newRow("eight digits") << "12345678" << std::optional<double>(5) << "5,00" << true;
        QTest::newRow("eight digits grouped") << "12.345.678,00" << std::optional<double>(5) << "5,00" << true;
        QTest::newRow("unreadable") << "1.23,4" << std::optional<double>(5) << "5,00" << true;
        QTest::newRow("more decimals than shown") << "2,125" << std::optional<double>(2.13) << "2,13" << false;
    }
    void floatEditReadsGermanAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, stored);
        QFETCH(QString, shown);
        QFETCH(bool, hinted);
        auto *edit = new FloatEdit(QStringLiteral("DCFloatEditValue"), QStringLiteral("Provision"));
        // With seven integer digits allowed, 9.999.999,99 is accepted while 12345678 and
        // 12.345.678,00, with eight, are refused.
        edit->setMaximumIntegerDigits(7);
        // A start value of 5 makes a refused entry visible: value and text stay at 5 and "5,00".
        edit->setValue(5);
        Form form(edit);
        // Hides any tooltip left over from an earlier row, since the hinted check waits for one to
        // become visible.
        QToolTip::hideText();
        edit->setFocus();
        // selectAll makes the typed text replace the shown "5,00" instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed); // every character got in
        // Return finishes the entry; only here does a refused text fall back to the old value.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->value(), stored);
        QCOMPARE(edit->text(), shown);
        if (hinted) {
            // QTRY_VERIFY keeps processing events until the tooltip is visible or the timeout
            // ends; its text must be exactly what refusal() returns for the typed text.
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY(!QToolTip::text().isEmpty());
            QCOMPARE(QToolTip::text(), edit->refusal(typed));
        } else {
            // Accepted texts give an empty refusal, so no hint would be shown.
            QVERIFY(edit->refusal(typed).isEmpty());
        }
    }

    // Rows for DateEdit::parse with 2026 passed as the current year. Two-digit years are split
    // between centuries: 75 gives 2075, 76 gives 1976. A date with no year takes the current year,
    // and digits without dots are read as day, month and a four- or two-digit year. Impossible
    // days, a lone number, three-digit years and bare dots are refused.
    void dateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<std::optional<QDate>>("date");
        // Wraps a day in an optional so each row's expected value matches the column type.
        const auto day = [](int y, int m, int d) { return std::optional<QDate>(QDate(y, m, d)); };
        QTest::newRow("empty") << "" << true << std::optional<QDate>();
        QTest::newRow("full") << "31.12.2008" << true << day(2008, 12, 31);
        QTest::newRow("short") << "1.2.2009" << true << day(2009, 2, 1);
        QTest::newRow("two-digit year ahead") << "1.2.75" << true << day(2075, 2, 1);
        QTest::newRow("two-digit year back") << "1.2.76" << true << day(1976, 2, 1);
        QTest::newRow("no year: this year") << "3.4." << true << day(2026, 4, 3);
        QTest::newRow("packed") << "01022009" << true << day(2009, 2, 1);
        QTest::newRow("packed short") << "010209" << true << day(2009, 2, 1);
        QTest::newRow("no such day") << "30.02.2009" << false << std::optional<QDate>();
        QTest::newRow("no month") << "12" << false << std::optional<QDate>();
        QTest::newRow("three-digit year") << "1.2.209" << false << std::optional<QDate>();
        QTest::newRow("dots only") << ".." << false << std::optional<QDate>();
    }
    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(std::optional<QDate>, date);
        bool parsed = false;
        // Passing the current year keeps the rows independent of the clock.
        QCOMPARE(DateEdit::parse(text, &parsed, 2026), date);
        QCOMPARE(parsed, ok);
    }

    // Checks that the empty edit has value 0.0, that "1.2.09" becomes "01.02.2009" on leaving, and
    // that value() then equals toDateTime of that day. An impossible date is dropped without a
    // signal; the calendar button opens a popup on the current date, and Return there takes the
    // chosen day; setValue(0) empties the edit again.
    void dateEditCanBeEmptyAndTakesTheCalendar()
    {
        auto *edit = new DateEdit(QStringLiteral("DCDateEditTODATE"), QStringLiteral("Ablauf"));
        Form form(edit);
        // The window must be exposed for the mouse click on the calendar button to land.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(edit->value(), 0.0);
        QSignalSpy edited(edit, &DateEdit::dateEdited);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("1.2.09"));
        form.leave(edit);
        QCOMPARE(edit->date(), std::optional<QDate>(QDate(2009, 2, 1)));
        QCOMPARE(edit->text(), QStringLiteral("01.02.2009"));
        QCOMPARE(edit->value(), toDateTime(QDate(2009, 2, 1)));
        QCOMPARE(edited.count(), 1);

        // 31.02 does not exist: after editingFinished the text falls back to the last good date
        // and no dateEdited is sent, so the count stays at 1.
        edit->setText(QStringLiteral("31.02.2009"));
        Q_EMIT edit->editingFinished();
        QCOMPARE(edit->text(), QStringLiteral("01.02.2009"));
        QCOMPARE(edited.count(), 1);

        QToolButton *button = edgeButton(*edit);
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Kalender öffnen"));
        QTest::mouseClick(button, Qt::LeftButton);
        // QTRY_VERIFY processes events until the calendar reports open, so a popup that opens
        // after the click returns is still seen.
        QTRY_VERIFY(edit->isCalendarOpen());
        QCOMPARE(edit->calendar()->selectedDate(), QDate(2009, 2, 1));
        edit->calendar()->setSelectedDate(QDate(2009, 3, 15));
        // Return goes to the calendar's focus widget when it has one, otherwise to the calendar
        // itself, so the key reaches whichever widget handles it.
        QTest::keyClick(edit->calendar()->focusWidget() ? edit->calendar()->focusWidget() : edit->calendar(), Qt::Key_Return);
        // Taking a day closes the popup, sets the date and sends the second dateEdited.
        QTRY_VERIFY(!edit->isCalendarOpen());
        QCOMPARE(edit->date(), std::optional<QDate>(QDate(2009, 3, 15)));
        QCOMPARE(edited.count(), 2);

        // A value of 0 is the empty date: text and date are cleared.
        edit->setValue(0);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(edit->date(), std::nullopt);
    }

    // A mouse click on the side button and Alt+Down in the edit each send buttonClicked, giving
    // the counts 1 and 2. Once the button is hidden, neither the key nor clickButton() sends
    // anything, so the count stays at 2.
    void choiceEditOffersItsButton()
    {
        auto *edit = new ChoiceEdit(QStringLiteral("SLookupEditNamex"), QStringLiteral("Adresse"));
        Form form(edit);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The scheme class differs from the object name; it is what SchemeClassOf reports for the
        // edit.
        QCOMPARE(SchemeClassOf(edit), QStringLiteral("TDCChoiceEdit"));
        QSignalSpy clicked(edit, &ChoiceEdit::buttonClicked);
        QToolButton *button = edgeButton(*edit);
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Auswählen"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(clicked.count(), 2);

        // isButtonVisible follows setButtonVisible directly, without the window having to be
        // repainted.
        edit->setButtonVisible(false);
        QVERIFY(!edit->isButtonVisible());
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        edit->clickButton();
        QCOMPARE(clicked.count(), 2);
    }

    // The properties are set by name through QObject::setProperty; the test expects "Color" to
    // reach the Base role of the palette and a DrawStyle of 1 to remove the frame.
    void schemePropertiesOfTheEdits()
    {
        FloatEdit edit;
        edit.setProperty("Color", QColor(Qt::cyan));
        QCOMPARE(edit.palette().color(QPalette::Base), QColor(Qt::cyan));
        edit.setProperty("DrawStyle", 1);
        QVERIFY(!edit.hasFrame());
    }
};

// QTEST_MAIN creates the application and runs every private slot in order, calling init before
// each one.
QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
