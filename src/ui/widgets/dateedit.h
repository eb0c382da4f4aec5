// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/schemelineedit.h"
#include "util/dates.h"

#include <QDate>
#include <QPointer>
#include <optional>

class QCalendarWidget;

namespace prov::ui {

/// A date edit that can be empty: "DD.MM.YYYY", also typed short ("1.2.09", "010209", "1.2.")
/// and completed when the edit is left, with a calendar behind its button. Text that gives no
/// date is refused and the last date comes back.
class DateEdit : public SchemeLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    DateEdit(const QString &objectName, const QString &accessibleName, QWidget *parent = nullptr);

    std::optional<QDate> date() const { return m_date; }
    void setDate(std::optional<QDate> date);
    /// The date as the core keeps it: 0 for none.
    DateTime value() const;
    void setValue(DateTime value);

    void openCalendar();
    void closeCalendar();
    bool isCalendarOpen() const;
    QCalendarWidget *calendar() const { return m_calendar; }

    /// The date that \p text means (empty: none; \p ok false when it means none).
    static std::optional<QDate> parse(const QString &text, bool *ok, int currentYear);

Q_SIGNALS:
    /// The user changed the date (typed and left, or chosen in the calendar).
    void dateEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void commitText();
    void take(std::optional<QDate> date);

    std::optional<QDate> m_date;
    QPointer<QWidget> m_popup;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace prov::ui
