// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/dates.h"

#include "util/clock.h"
#include "util/error.h"

#include <QStringList>
#include <cmath>

namespace prov {

namespace {
constexpr double kMillisecondsPerDay = 86400000.0;
// One millisecond as a fraction of a day; values closer than this count as the same moment, and
// values this near 0 count as no date.
constexpr double kOneMillisecond = 1.0 / kMillisecondsPerDay;

const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

Error dateConversionError()
{
    return Error(QStringLiteral("Ung\u00FCltiges Argument f\u00FCr Datumscodierung"));
}

// The day of a date-time value: the whole part, cut towards zero; the fraction is the time of day
// also for days before day zero.
QDate dayOf(DateTime value)
{
    // Far beyond the year 9999 there is no calendar date.
    if (!std::isfinite(value) || std::fabs(value) > 4e6)
        return {};
    // Example: -1.25 truncates to -1, giving 29 December 1899; timeOfDay then yields 0.25, six in
    // the morning.
    return dayZero().addDays(qint64(std::trunc(value)));
}

double timeOfDay(DateTime value)
{
    return std::fabs(value - std::trunc(value));
}

DateTime compose(const QDate &day, double time)
{
    if (!day.isValid())
        throw dateConversionError();
    const double days = double(dayZero().daysTo(day));
    // Before day zero the time is subtracted, so 29 December 1899 at 06:00 becomes -1 - 0.25 =
    // -1.25, the exact inverse of dayOf and timeOfDay.
    return days >= 0 ? days + time : days - time;
}

DateTime encodeDate(int year, int month, int day)
{
    // Years outside 1..9999 raise the same error that compose raises when QDate rejects the month
    // or day.
    if (year < 1 || year > 9999)
        throw dateConversionError();
    return compose(QDate(year, month, day), 0);
}
} // namespace

DateTime toDateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return 0;
    // The time of day becomes a fraction of a day: 18:00 is 64800000 ms, which gives 0.75.
    return compose(moment.date(), moment.time().msecsSinceStartOfDay() / kMillisecondsPerDay);
}

DateTime toDateTime(const QDate &day)
{
    return day.isValid() ? compose(day, 0) : 0;
}

QDateTime toQDateTime(DateTime value)
{
    if (std::fabs(value) < kOneMillisecond || !std::isfinite(value))
        return {};
    QDate day = dayOf(value);
    qint64 msecs = std::llround(timeOfDay(value) * kMillisecondsPerDay);
    // Rounding can reach a whole day (0.9999999999 rounds to 86400000 ms), which QTime cannot
    // hold, so the result moves to midnight of the day one step further from day zero.
    if (msecs >= qint64(kMillisecondsPerDay)) {
        day = day.addDays(value >= 0 ? 1 : -1);
        msecs = 0;
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QDate toQDate(DateTime value)
{
    if (std::fabs(value) < kOneMillisecond || !std::isfinite(value))
        return {};
    return dayOf(value);
}

DateTime YearStart(int year)
{
    return encodeDate(year, 1, 1);
}

DateTime YearEnd(int year)
{
    return encodeDate(year, 12, 31);
}

DateTime QuarterStart(int quarter, int year)
{
    // Quarters 1..4 give months 1, 4, 7 and 10; any other quarter gives a month outside 1..12, and
    // compose raises the error for that invalid date.
    return encodeDate(year, 3 * quarter - 2, 1);
}

DateTime QuarterEnd(int quarter, int year)
{
    switch (quarter) {
    case 1:
        return encodeDate(year, 3, 31);
    case 2:
        return encodeDate(year, 6, 30);
    case 3:
        return encodeDate(year, 9, 30);
    case 4:
        return encodeDate(year, 12, 31);
    default:
        throw dateConversionError();
    }
}

DateTime MonthStart(DateTime date)
{
    const QDate day = dayOf(date);
    // Keeps the time of day: 15 March at 12:00 gives 1 March at 12:00.
    return compose(QDate(day.year(), day.month(), 1), timeOfDay(date));
}

DateTime MonthEnd(DateTime date)
{
    const QDate day = dayOf(date);
    return compose(QDate(day.year(), day.month(), day.daysInMonth()), timeOfDay(date));
}

DateTime AddDays(DateTime date, double days)
{
    return date + days;
}

DateTime SubtractDays(DateTime date, double days)
{
    return date - days;
}

DateTime AddWeeks(DateTime date, double weeks)
{
    return date + 7 * weeks;
}

DateTime AddMonths(DateTime date, double months)
{
    const QDate start = dayOf(date);
    int year = start.year();
    int day = start.day();
    // Only the whole part moves the calendar month; the fraction is added at the end as 30 days
    // per month, so 0.5 months adds 15 days.
    const double wholeMonths = std::trunc(months);
    if (!start.isValid() || !(std::fabs(wholeMonths) < 200000))
        throw dateConversionError();
    const int n = start.month() + int(wholeMonths);
    int month = n;
    if (n <= 0) {
        // Example: start month 3 and -16 months give n = -13, so year drops by 1 - (-1) = 2 and
        // month becomes 12 - 1 = 11, that is March 2024 to November 2022.
        year -= 1 - n / 12;
        month = 12 - (-n % 12);
    } else if (n >= 13) {
        year += (n - 1) / 12;
        month = n % 12 == 0 ? 12 : n % 12;
    }
    // Clamps the day to the target month's length: 31 January plus one month gives 29 February in
    // a leap year and 28 February otherwise.
    if (month == 2) {
        if (IsLeapYear(year) && day >= 30)
            day = 29;
        else if (!IsLeapYear(year) && day > 28)
            day = 28;
    } else if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31) {
        day = 30;
    }
    return encodeDate(year, month, day) + 30 * (months - wholeMonths) + timeOfDay(date);
}

bool SameMoment(DateTime a, DateTime b)
{
    return std::fabs(a - b) < kOneMillisecond;
}

double DateDifference(DateTime a, DateTime b)
{
    // Positive when b is later than a; below one millisecond the difference is exactly 0.
    return SameMoment(a, b) ? 0 : b - a;
}

int YearOfDate(DateTime date)
{
    return dayOf(date).year();
}

int MonthOfDate(DateTime date)
{
    return dayOf(date).month();
}

int CurrentYear()
{
    return Clock::now().date().year();
}

int CurrentMonth()
{
    return Clock::now().date().month();
}

bool IsLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

QString DateToDisplayText(DateTime date)
{
    const QDate day = toQDate(date);
    if (!day.isValid() || day.year() < 1 || day.year() > 9999)
        return {};
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

DateTime DisplayTextToDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    // Day and month may have one or two digits and the year exactly four, so "1.2.2024" is
    // accepted and "01.02.24" gives 0.
    if (parts.size() != 3 || parts.at(0).size() > 2 || parts.at(1).size() > 2 || parts.at(2).size() != 4)
        return 0;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        // toInt accepts a sign, which the format does not allow, so a leading + or - is refused
        // separately.
        if (!ok || parts.at(i).front() == QLatin1Char('+') || parts.at(i).front() == QLatin1Char('-'))
            return 0;
    }
    // An impossible date such as 31.02.2024 makes an invalid QDate, which toDateTime turns into 0.
    return toDateTime(QDate(numbers[2], numbers[1], numbers[0]));
}

} // namespace prov
