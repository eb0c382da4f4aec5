// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/datevalues.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace prov {

namespace {

// Milliseconds in one day: the unit of the time fraction of a day number.
constexpr qint64 kMsPerDay = 86400000;
// Day number 0 is 1899-12-30 at midnight, so this Julian day is added to a day count to get a
// date; 1899-12-31 is day 1.
const qint64 kBaseJulianDay = QDate(1899, 12, 30).toJulianDay();

// A calendar day and the milliseconds since its midnight; an invalid date stands for a value that
// names no day.
struct Moment
{
    QDate date;
    qint64 ms = 0;
};

// Negative day numbers count days before 1899-12-30 with the time as a positive fraction.
Moment momentOf(double dayNumber)
{
    // Far beyond every calendar (a damaged value): no day, and no undefined conversion.
    if (!(std::fabs(dayNumber) < 1e9))
        return {};
    // Truncating toward zero keeps the time positive on both sides of the base: -1.25 gives days
    // -1 and 21600000 ms, that is 1899-12-29 06:00.
    double days = std::trunc(dayNumber);
    qint64 ms = std::llround(std::fabs(dayNumber - days) * kMsPerDay);
    // Rounding can reach a whole day (0.9999999999 gives 86400000 ms): the surplus day is carried
    // away from zero, so the time stays below one day.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += dayNumber < 0 ? -1 : 1;
    }
    return {QDate::fromJulianDay(kBaseJulianDay + qint64(days)), ms};
}

// The inverse of momentOf: before the base the fraction is subtracted, so 1899-12-29 06:00 gives
// -1 - 0.25 = -1.25. An invalid date gives 0, which the dialect treats as NULL.
double dayNumberOf(const QDate &date, qint64 ms)
{
    if (!date.isValid())
        return 0;
    const double days = double(date.toJulianDay() - kBaseJulianDay);
    const double fraction = double(ms) / kMsPerDay;
    return days < 0 ? days - fraction : days + fraction;
}

// \p ok is only ever set false, never back to true, so one failed field among several calls makes
// the whole parse fail.
int digits(const QString &text, qsizetype from, qsizetype count, bool &ok)
{
    if (from + count > text.size()) {
        ok = false;
        return 0;
    }
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ok = false;
            return 0;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

double dayNumberFromText(const QString &text)
{
    bool ok = true;
    const int year = digits(text, 0, 4, ok);
    const int month = digits(text, 5, 2, ok);
    const int day = digits(text, 8, 2, ok);
    // The digit reads come first: when they all succeed the text has at least 10 characters, so
    // the separator checks at 4 and 7 stay in range.
    if (!ok || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return 0;
    const QDate date(year, month, day);
    if (!date.isValid())
        return 0;
    qint64 ms = 0;
    // Without a time part the day begins at midnight; any text after the recognised parts is
    // ignored.
    if (text.size() >= 16 && (text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T'))) {
        const int hour = digits(text, 11, 2, ok);
        const int minute = digits(text, 14, 2, ok);
        int second = 0;
        int milli = 0;
        if (ok && text.size() >= 19 && text.at(16) == QLatin1Char(':')) {
            second = digits(text, 17, 2, ok);
            if (ok && text.size() > 20 && text.at(19) == QLatin1Char('.')) {
                // Fractions of any length; microseconds round to milliseconds.
                double fraction = 0;
                double scale = 0.1;
                for (qsizetype i = 20; i < text.size() && text.at(i).isDigit(); ++i, scale /= 10)
                    fraction += (text.at(i).unicode() - '0') * scale;
                milli = int(std::lround(fraction * 1000));
            }
        }
        // Month and day were already checked by QDate; seconds default to 0 when only HH:MM is
        // given.
        if (!ok || hour > 23 || minute > 59 || second > 59)
            return 0;
        // 1000LL makes the product 64-bit before the milliseconds are added.
        ms = ((hour * 60 + minute) * 60 + second) * 1000LL + milli;
    }
    return dayNumberOf(date, ms);
}

} // namespace

QString engineDateText(double dayNumber)
{
    const Moment moment = momentOf(dayNumber);
    const qint64 ms = moment.ms;
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(moment.date.year(), 4, 10, QLatin1Char('0'))
        .arg(moment.date.month(), 2, 10, QLatin1Char('0'))
        .arg(moment.date.day(), 2, 10, QLatin1Char('0'))
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The first ten characters are the zero-padded date part of engineDateText's result.
QString engineDayText(double dayNumber)
{
    return engineDateText(dayNumber).left(10);
}

double dayNumberFromStored(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return 0;
    switch (stored.typeId()) {
    case QMetaType::QString:
        return dayNumberFromText(stored.toString().trimmed());
    case QMetaType::QByteArray:
        // Only ASCII digits and separators are read, so bytes are taken as Latin-1.
        return dayNumberFromText(QString::fromLatin1(stored.toByteArray()).trimmed());
    case QMetaType::QDateTime: {
        const QDateTime moment = stored.toDateTime();
        return dayNumberOf(moment.date(), moment.time().msecsSinceStartOfDay());
    }
    case QMetaType::QDate:
        return dayNumberOf(stored.toDate(), 0);
    default:
        return stored.canConvert<double>() ? stored.toDouble() : 0;
    }
}

} // namespace prov
