// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/tfgridfinderdate.h"

#include "ui/common/prepareform.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/flatbutton.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

namespace prov::ui {

// Builds a dialog with a fixed layout: the label, the date edit and its weekday label on the first
// row, and the buttons on the second. The event filter installed on the edit lets a double-click
// in it choose the date.
TFGridFinderDateClass::TFGridFinderDateClass(QWidget *parent) : TFCustomGridFinder(parent)
{
    setObjectName(QStringLiteral("FGridFinderDateClass"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QGridLayout(this);
    auto *label = new QLabel(QStringLiteral("Nach Datum:"), this);
    m_date = new DateEdit(QStringLiteral("DateEdit"), QStringLiteral("Nach Datum"), this);
    m_date->setStyleSheet(QStringLiteral("background-color: #FFFFE1;"));
    m_date->setMinimumWidth(110);
    m_date->installEventFilter(this);
    label->setBuddy(m_date);
    m_weekday = new QLabel(this);
    m_weekday->setObjectName(QStringLiteral("Weekday"));
    m_weekday->setAccessibleName(QStringLiteral("Wochentag"));
    // Reserves the width of the longest German day name plus 4 px, so the layout keeps its size
    // when the weekday text changes or goes blank.
    m_weekday->setMinimumWidth(m_weekday->fontMetrics().horizontalAdvance(QStringLiteral("Donnerstag")) + 4);
    m_search = new FlatButton(QStringLiteral("&Suchen"), QStringLiteral("fsearch"), this);
    m_cancel = new FlatButton(QStringLiteral("Abbrechen"), QStringLiteral("fcancel"), this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_date, 0, 1);
    layout->addWidget(m_weekday, 0, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_search);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 1, 0, 1, 3);
    // With SetFixedSize the dialog always takes its layout's size hint, and the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every change to the text updates ResultKey and the weekday at once, including the setText in
    // showEvent. So ResultKey follows the edit even if the dialog is closed some other way than
    // choose.
    connect(m_date, &QLineEdit::textChanged, this, [this](const QString &text) {
        ResultKey = text;
        showWeekday();
    });
    connect(m_search, &QPushButton::clicked, this, &TFGridFinderDateClass::choose);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    PrepareForm(this, false);
}

void TFGridFinderDateClass::showEvent(QShowEvent *event)
{
    TFCustomGridFinder::showEvent(event);
    // ResultKey wins over the typed character. For example, ResultKey empty and TypedKey '1' start
    // the edit with "1"; both empty start it blank.
    const QString start = !ResultKey.isEmpty() ? ResultKey : TypedKey.isNull() ? QString() : QString(TypedKey);
    m_date->setText(start);
    m_date->setFocus();
    m_date->openCalendar();
    // The dialog's own focus handling after the show selects the text: typing goes on after the
    // first character instead.
    QMetaObject::invokeMethod(
        this,
        [this, caret = qMin(1, int(start.size()))] {
            m_date->deselect();
            m_date->setCursorPosition(caret);
        },
        Qt::QueuedConnection);
}

void TFGridFinderDateClass::showWeekday()
{
    bool ok = false;
    // An incomplete date is completed with the current year. If the text does not parse, the
    // weekday label is cleared.
    const std::optional<QDate> date = DateEdit::parse(m_date->text(), &ok, QDate::currentDate().year());
    m_weekday->setText(date ? QLocale(QLocale::German).dayName(date->dayOfWeek()) : QString());
}

void TFGridFinderDateClass::choose()
{
    // While the calendar is open, Return, the search button and a double-click do nothing here.
    if (m_date->isCalendarOpen())
        return;
    ResultKey = m_date->text();
    // A text that is only spaces closes the dialog as cancelled, although ResultKey still holds
    // those spaces.
    if (ResultKey.trimmed().isEmpty())
        reject();
    else
        accept();
}

void TFGridFinderDateClass::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return;
    // The first Escape only closes an open calendar; a second Escape rejects the dialog.
    case Qt::Key_Escape:
        if (m_date->isCalendarOpen())
            m_date->closeCalendar();
        else
            reject();
        return;
    default:
        TFCustomGridFinder::keyPressEvent(event);
    }
}

bool TFGridFinderDateClass::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed, so the edit does not also handle it as its own double-click.
    if (watched == m_date && event->type() == QEvent::MouseButtonDblClick) {
        choose();
        return true;
    }
    return TFCustomGridFinder::eventFilter(watched, event);
}

} // namespace prov::ui
