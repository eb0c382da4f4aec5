// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/dateedit.h"

#include "ui/widgets/widgetnames.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// Display format used by setDate: day and month are zero-padded and the year has four digits, for
// example "01.02.2009". The dotted pattern in parse reads this text back unchanged.
const QString kFormat = QStringLiteral("dd.MM.yyyy");

// Returns a year of three or more digits as it stands. A two-digit year is put into the window
// from currentYear - 50 to currentYear + 49.
int fullYear(int year, int digits, int currentYear)
{
    if (digits > 2)
        return year;
    // Two digits: the year of the hundred from fifty years ago to 49 years ahead.
    int full = currentYear / 100 * 100 + year;
    // With currentYear 2026, "09" gives 2009 and "75" gives 2075. "76" gives 2076, which is past
    // 2075, so it becomes 1976. "80" becomes 1980 the same way.
    if (full > currentYear + 49)
        full -= 100;
    else if (full < currentYear - 50)
        full += 100;
    return full;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : SchemeLineEdit(QStringLiteral("TDCDateEdit"), parent)
{
    // The validator only limits what can be typed: up to ten digits and dots. Incomplete text such
    // as "1." still passes. Whether the text is a date is decided by parse once editing ends.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,10}")), this));
    setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    QAction *button = addEdgeButton(textIcon(QStringLiteral("\u25BE")), QStringLiteral("Kalender öffnen"));
    connect(button, &QAction::triggered, this, &DateEdit::openCalendar);
    // editingFinished fires on Enter and when focus leaves the edit. That is the only place typed
    // text becomes a date.
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::commitText);

    // As a Qt::Popup the calendar is its own top-level window placed by openCalendar, and Qt hides
    // it on a click outside it.
    m_popup = new QWidget(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("calendarPopup"));
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setAccessibleName(QStringLiteral("Kalender"));
    m_calendar->setGridVisible(true);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    layout->addWidget(m_calendar);
    // Both ways of picking a day hide the popup first and then take the date. Activation comes
    // from Enter or a double click, and clicked from a single click. take emits dateEdited only if
    // the day differs from the stored one.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        closeCalendar();
        take(date);
    });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        closeCalendar();
        take(date);
    });
}

DateEdit::DateEdit(const QString &objectName, const QString &accessibleName, QWidget *parent) : DateEdit(parent)
{
    NameWidget(this, objectName, accessibleName);
}

// Empty text is no error: it returns none with ok true. For "31.2.26" with currentYear 2026,
// QDate(2026, 2, 31) is invalid, so the result is none with ok false.
std::optional<QDate> DateEdit::parse(const QString &text, bool *ok, int currentYear)
{
    static const QRegularExpression dotted(QRegularExpression::anchoredPattern(QStringLiteral("(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})?")));
    static const QRegularExpression packed(QRegularExpression::anchoredPattern(QStringLiteral("(\\d{2})(\\d{2})(\\d{2}|\\d{4})")));
    const QString trimmed = text.trimmed();
    *ok = true;
    if (trimmed.isEmpty())
        return std::nullopt;
    QRegularExpressionMatch match = dotted.match(trimmed);
    // The packed form is tried only when the dotted one fails. It takes six or eight digits, such
    // as "010209" or "01022009".
    if (!match.hasMatch())
        match = packed.match(trimmed);
    QDate date;
    if (match.hasMatch()) {
        const QString yearText = match.captured(3);
        // Only the dotted form can leave the year out. With currentYear 2026, "1.2." gives 1
        // February 2026.
        const int year = yearText.isEmpty() ? currentYear : fullYear(yearText.toInt(), int(yearText.size()), currentYear);
        date = QDate(year, match.captured(2).toInt(), match.captured(1).toInt());
    }
    *ok = date.isValid();
    return *ok ? std::optional<QDate>(date) : std::nullopt;
}

void DateEdit::setDate(std::optional<QDate> date)
{
    // An invalid date is stored as none, so m_date is always either empty or valid.
    m_date = date && date->isValid() ? date : std::nullopt;
    // The text is rewritten in kFormat, so short input such as "1.2.09" is shown as "01.02.2009".
    setText(m_date ? m_date->toString(kFormat) : QString());
}

DateTime DateEdit::value() const
{
    return m_date ? toDateTime(*m_date) : DateTime(0);
}

void DateEdit::setValue(DateTime value)
{
    // Any value that toQDate turns into an invalid date clears the edit.
    const QDate date = toQDate(value);
    setDate(date.isValid() ? std::optional<QDate>(date) : std::nullopt);
}

void DateEdit::take(std::optional<QDate> date)
{
    // The comparison is made before setDate overwrites m_date. setDate alone never emits
    // dateEdited, so programmatic changes stay silent.
    const bool changed = date != m_date;
    setDate(date);
    if (changed)
        Q_EMIT dateEdited();
}

void DateEdit::commitText()
{
    // Opening the popup moves focus to the calendar, which ends editing. The text is left alone
    // here so openCalendar can read it.
    if (isCalendarOpen())
        return;
    bool ok = false;
    const std::optional<QDate> date = parse(text(), &ok, QDate::currentDate().year());
    // Unreadable text beeps and the last date's text comes back. No signal is emitted.
    if (!ok) {
        QApplication::beep();
        setDate(m_date);
        return;
    }
    // Empty text reaches this point as none with ok true, so clearing the edit removes the date.
    take(date);
}

void DateEdit::openCalendar()
{
    bool ok = false;
    const std::optional<QDate> typed = parse(text(), &ok, QDate::currentDate().year());
    // The selection prefers the typed text, then the stored date, then today. Unreadable text
    // parses to none, so its ok flag is not needed.
    m_calendar->setSelectedDate(typed.value_or(m_date.value_or(QDate::currentDate())));
    // The popup is sized first so that its width and height are right for the placement below.
    m_popup->adjustSize();
    QPoint position = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the popup's right edge inside the available screen area. qMax covers a popup wider
        // than that area: the upper bound would fall below the left edge, so the popup is pinned
        // to the left instead.
        position.setX(qBound(area.left(), position.x(), qMax(area.left(), area.right() - m_popup->width())));
        // If the popup would run past the bottom of the screen, it is placed above the edit: the
        // edit's global top minus the popup height.
        if (position.y() + m_popup->height() > area.bottom())
            position.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    }
    m_popup->move(position);
    m_popup->show();
    // Focus goes to the calendar so the arrow keys and Enter work on it straight away.
    m_calendar->setFocus();
}

void DateEdit::closeCalendar()
{
    m_popup->hide();
}

bool DateEdit::isCalendarOpen() const
{
    // m_popup is a QPointer, so this is false once the popup has been destroyed.
    return m_popup && m_popup->isVisible();
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down opens the calendar. All other keys go to SchemeLineEdit unchanged.
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        openCalendar();
        event->accept();
        return;
    }
    SchemeLineEdit::keyPressEvent(event);
}

} // namespace prov::ui
