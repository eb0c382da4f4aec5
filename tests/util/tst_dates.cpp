// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/clock.h"
#include "util/dates.h"
#include "util/error.h"

#include <QTest>

using namespace prov;

namespace {
// Turns a calendar day into a DateTime day number at midnight.
DateTime day(int year, int month, int dayOfMonth)
{
    return toDateTime(QDate(year, month, dayOfMonth));
}
} // namespace

class TestDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::setFixedNow({}); }

    void dayNumbers()
    {
        // Day 0 is 30 Dec 1899 and earlier days are negative; the time of day is the fraction, so
        // 18:00 adds 0.75; an invalid QDate maps to 0.
        QCOMPARE(day(1899, 12, 30), 0.0);
        QCOMPARE(day(2000, 1, 1), 36526.0);
        QCOMPARE(day(1899, 12, 29), -1.0);
        QCOMPARE(toDateTime(QDateTime(QDate(2008, 3, 1), QTime(18, 0))), day(2008, 3, 1) + 0.75);
        QCOMPARE(toDateTime(QDate()), 0.0);
    }

    void conversionKeepsMilliseconds()
    {
        const QDateTime moment(QDate(2011, 7, 14), QTime(13, 45, 12, 345));
        // The round trip keeps milliseconds, and 0 converts to an invalid QDateTime and QDate, so
        // 0 doubles as "no date".
        QCOMPARE(toQDateTime(toDateTime(moment)), moment);
        QCOMPARE(toQDate(toDateTime(moment)), QDate(2011, 7, 14));
        QVERIFY(!toQDateTime(0).isValid());
        QVERIFY(!toQDate(0).isValid());
        // 0.9999999999 of a day is about 0.00864 ms short of midnight (86400000 × 1e-10), so the
        // result rounds up to the next day.
        QCOMPARE(toQDateTime(day(2008, 1, 1) + 0.9999999999), QDateTime(QDate(2008, 1, 2), QTime(0, 0)));
    }

    void periodBounds()
    {
        QCOMPARE(YearStart(2008), day(2008, 1, 1));
        QCOMPARE(YearEnd(2008), day(2008, 12, 31));
        QCOMPARE(QuarterStart(1, 2008), day(2008, 1, 1));
        QCOMPARE(QuarterStart(2, 2008), day(2008, 4, 1));
        QCOMPARE(QuarterStart(3, 2008), day(2008, 7, 1));
        QCOMPARE(QuarterStart(4, 2008), day(2008, 10, 1));
        QCOMPARE(QuarterEnd(1, 2008), day(2008, 3, 31));
        QCOMPARE(QuarterEnd(2, 2008), day(2008, 6, 30));
        QCOMPARE(QuarterEnd(3, 2008), day(2008, 9, 30));
        QCOMPARE(QuarterEnd(4, 2008), day(2008, 12, 31));
        // Quarter numbers outside 1 to 4 raise Error for both the start and the end.
        QVERIFY_THROWS_EXCEPTION(Error, QuarterEnd(5, 2008));
        QVERIFY_THROWS_EXCEPTION(Error, QuarterEnd(0, 2008));
        QVERIFY_THROWS_EXCEPTION(Error, QuarterStart(0, 2008));
        QVERIFY_THROWS_EXCEPTION(Error, QuarterStart(5, 2008));
    }

    void monthBounds_data()
    {
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<DateTime>("start");
        QTest::addColumn<DateTime>("end");
        // The February rows cover the leap rules: 2008 and 2000 end on the 29th, 1900 on the 28th;
        // the last row shows the time fraction carried to both bounds.
        QTest::newRow("leap february") << day(2008, 2, 14) << day(2008, 2, 1) << day(2008, 2, 29);
        QTest::newRow("leap february last") << day(2008, 2, 29) << day(2008, 2, 1) << day(2008, 2, 29);
        QTest::newRow("february 1900") << day(1900, 2, 10) << day(1900, 2, 1) << day(1900, 2, 28);
        QTest::newRow("february 2000") << day(2000, 2, 10) << day(2000, 2, 1) << day(2000, 2, 29);
        QTest::newRow("april") << day(2007, 4, 30) << day(2007, 4, 1) << day(2007, 4, 30);
        QTest::newRow("december") << day(2007, 12, 1) << day(2007, 12, 1) << day(2007, 12, 31);
        QTest::newRow("time of day kept") << day(2007, 5, 17) + 0.5 << day(2007, 5, 1) + 0.5 << day(2007, 5, 31) + 0.5;
    }

    void monthBounds()
    {
        QFETCH(DateTime, date);
        QFETCH(DateTime, start);
        QFETCH(DateTime, end);
        QCOMPARE(MonthStart(date), start);
        QCOMPARE(MonthEnd(date), end);
    }

    void addMonths_data()
    {
        QTest::addColumn<DateTime>("date");
        QTest::addColumn<double>("months");
        QTest::addColumn<DateTime>("expected");
        // A day past the end of the target month is cut to its last day: 31 Jan plus one month
        // gives 28 Feb, or 29 Feb in a leap year.
        QTest::newRow("end of january") << day(2007, 1, 31) << 1.0 << day(2007, 2, 28);
        QTest::newRow("end of january, leap year") << day(2008, 1, 31) << 1.0 << day(2008, 2, 29);
        QTest::newRow("30 january, leap year") << day(2008, 1, 30) << 1.0 << day(2008, 2, 29);
        QTest::newRow("29 january") << day(2007, 1, 29) << 1.0 << day(2007, 2, 28);
        QTest::newRow("29 january, leap year") << day(2008, 1, 29) << 1.0 << day(2008, 2, 29);
        QTest::newRow("end of march") << day(2007, 3, 31) << 1.0 << day(2007, 4, 30);
        // Negative counts cross year ends: 13 months back from 15 Jan 2007 is expected on 15 Dec
        // 2005.
        QTest::newRow("back one") << day(2007, 1, 15) << -1.0 << day(2006, 12, 15);
        QTest::newRow("back eleven") << day(2007, 1, 15) << -11.0 << day(2006, 2, 15);
        QTest::newRow("back twelve") << day(2007, 1, 15) << -12.0 << day(2006, 1, 15);
        QTest::newRow("back thirteen") << day(2007, 1, 15) << -13.0 << day(2005, 12, 15);
        QTest::newRow("over the year") << day(2007, 11, 15) << 2.0 << day(2008, 1, 15);
        QTest::newRow("to december") << day(2007, 12, 15) << 12.0 << day(2008, 12, 15);
        QTest::newRow("two years") << day(2007, 3, 15) << 24.0 << day(2009, 3, 15);
        QTest::newRow("none") << day(2007, 1, 15) << 0.0 << day(2007, 1, 15);
        // Fractions add part of a month: 1 Mar 2007 plus 1.5 is expected on 16 Apr, 15 days after
        // 1 Apr, half of April's 30 days.
        QTest::newRow("and a half") << day(2007, 3, 1) << 1.5 << day(2007, 4, 16);
        QTest::newRow("minus a half") << day(2007, 1, 15) << -0.5 << day(2006, 12, 31);
        QTest::newRow("time of day kept") << day(2007, 1, 15) + 0.25 << 1.0 << day(2007, 2, 15) + 0.25;
    }

    void addMonths()
    {
        QFETCH(DateTime, date);
        QFETCH(double, months);
        QFETCH(DateTime, expected);
        QCOMPARE(AddMonths(date, months), expected);
    }

    void addMonthsOutOfCalendarRaises()
    {
        // Results beyond the calendar range, far forward or about 2008 years back, must raise
        // Error instead of returning a date.
        QVERIFY_THROWS_EXCEPTION(Error, AddMonths(day(2007, 1, 15), 1e12));
        QVERIFY_THROWS_EXCEPTION(Error, AddMonths(day(2007, 1, 15), -12 * 2008.0));
    }

    void dayArithmetic()
    {
        // Day steps cross the leap day in both directions, and a week step crosses the year end.
        QCOMPARE(AddDays(day(2008, 2, 28), 2), day(2008, 3, 1));
        QCOMPARE(SubtractDays(day(2008, 3, 1), 1), day(2008, 2, 29));
        QCOMPARE(AddWeeks(day(2008, 12, 29), 1), day(2009, 1, 5));
        // A time just before midnight still belongs to the same year and month.
        QCOMPARE(YearOfDate(day(2008, 12, 31) + 0.99), 2008);
        QCOMPARE(MonthOfDate(day(2008, 12, 31) + 0.99), 12);
    }

    void sameMomentAndDifference()
    {
        const DateTime a = day(2008, 1, 1);
        // Half a millisecond expressed in days.
        const double halfMillisecond = 0.5 / 86400000.0;
        // Moments within half a millisecond count as the same, 1.01 ms apart they do not;
        // DateDifference rounds such a gap to 0 and is the second value minus the first.
        QVERIFY(SameMoment(a, a + halfMillisecond));
        QVERIFY(!SameMoment(a, a + 2 * halfMillisecond * 1.01));
        QCOMPARE(DateDifference(a, a + halfMillisecond), 0.0);
        QCOMPARE(DateDifference(a, a + 3), 3.0);
        QCOMPARE(DateDifference(a + 3, a), -3.0);
    }

    void leapYears_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("leap");
        // Gregorian rule: every fourth year, except century years not divisible by 400.
        QTest::newRow("2008") << 2008 << true;
        QTest::newRow("2007") << 2007 << false;
        QTest::newRow("1900") << 1900 << false;
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2100") << 2100 << false;
    }

    void leapYears()
    {
        QFETCH(int, year);
        QFETCH(bool, leap);
        QCOMPARE(IsLeapYear(year), leap);
    }

    void currentYearAndMonthFollowTheClock()
    {
        // With a fixed clock, 23:59 on 30 April still gives April 2009; an empty QDateTime goes
        // back to the system clock, and cleanup does the same after a failed check.
        Clock::setFixedNow(QDateTime(QDate(2009, 4, 30), QTime(23, 59)));
        QCOMPARE(CurrentYear(), 2009);
        QCOMPARE(CurrentMonth(), 4);
        Clock::setFixedNow({});
        QCOMPARE(CurrentYear(), QDate::currentDate().year());
    }

    void displayText()
    {
        // Display text is dd.MM.yyyy and ignores the time of day; 0, anything within a fraction of
        // a millisecond of 0, and values beyond the calendar give an empty string, while day 1 (31
        // Dec 1899) is still shown.
        QCOMPARE(DateToDisplayText(day(2008, 2, 29)), QStringLiteral("29.02.2008"));
        QCOMPARE(DateToDisplayText(day(2008, 2, 29) + 0.7), QStringLiteral("29.02.2008"));
        QCOMPARE(DateToDisplayText(0), QString());
        QCOMPARE(DateToDisplayText(0.1 / 86400000.0), QString());
        QCOMPARE(DateToDisplayText(1e300), QString());
        QCOMPARE(DateToDisplayText(day(1899, 12, 31)), QStringLiteral("31.12.1899"));
    }

    void displayTextToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DateTime>("expected");
        // Parsing accepts one-digit day and month and trims blanks; impossible dates, two-digit
        // years, signs, letters and empty text give 0.
        QTest::newRow("full") << "29.02.2008" << day(2008, 2, 29);
        QTest::newRow("short day and month") << "1.2.2008" << day(2008, 2, 1);
        QTest::newRow("blanks") << " 01.02.2008 " << day(2008, 2, 1);
        QTest::newRow("no such day") << "31.02.2008" << 0.0;
        QTest::newRow("two-digit year") << "01.02.08" << 0.0;
        QTest::newRow("signed") << "+1.02.2008" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void displayTextToDate()
    {
        QFETCH(QString, text);
        QFETCH(DateTime, expected);
        QCOMPARE(DisplayTextToDate(text), expected);
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
