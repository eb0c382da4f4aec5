// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace prov {

/// The suite's date-time value: days since 30 December 1899, the fraction is the time of day.
/// 0 means "no date".
using DateTime = double;

DateTime toDateTime(const QDateTime &moment);
DateTime toDateTime(const QDate &day);
QDateTime toQDateTime(DateTime value); ///< invalid for 0
QDate toQDate(DateTime value); ///< invalid for 0

DateTime YearStart(int year);
DateTime YearEnd(int year);
DateTime QuarterStart(int quarter, int year); ///< raises prov::Error for a quarter outside 1..4
DateTime QuarterEnd(int quarter, int year);
DateTime MonthStart(DateTime date);
DateTime MonthEnd(DateTime date);

DateTime AddDays(DateTime date, double days);
DateTime SubtractDays(DateTime date, double days);
DateTime AddWeeks(DateTime date, double weeks);
DateTime AddMonths(DateTime date, double months);
bool SameMoment(DateTime a, DateTime b);
double DateDifference(DateTime a, DateTime b);
int YearOfDate(DateTime date);
int MonthOfDate(DateTime date);
int CurrentYear();
int CurrentMonth();
bool IsLeapYear(int year);

/// "DD.MM.YYYY"; empty within one millisecond of 0.
QString DateToDisplayText(DateTime date);
/// Reads "DD.MM.YYYY" (the short date format); 0 for empty or unreadable text.
DateTime DisplayTextToDate(const QString &text);

} // namespace prov
