// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementperiod.h"

namespace prov {

// Built once on first call; an item's position is the period index that SettlementPeriodBounds
// takes, so 0 is the whole year, 1 to 4 the quarters and 5 to 16 the months.
const QStringList &SettlementPeriodTexts()
{
    static const QStringList texts = {
        QStringLiteral("Ganzes Jahr"), QStringLiteral("1. Quartal"), QStringLiteral("2. Quartal"),
        QStringLiteral("3. Quartal"),  QStringLiteral("4. Quartal"), QStringLiteral("Januar"),
        QStringLiteral("Februar"),     QStringLiteral("März"),       QStringLiteral("April"),
        QStringLiteral("Mai"),         QStringLiteral("Juni"),       QStringLiteral("Juli"),
        QStringLiteral("August"),      QStringLiteral("September"),  QStringLiteral("Oktober"),
        QStringLiteral("November"),    QStringLiteral("Dezember")};
    return texts;
}

QString IgnoreYearText()
{
    return QStringLiteral("Ignorieren");
}

// The loop starts at whichever is smaller, firstYear or currentYear, so a missing or later first
// year yields just currentYear; for example firstYear 2021 and currentYear 2023 give "Ignorieren",
// "2021", "2022", "2023".
QStringList SettlementYearTexts(std::optional<int> firstYear, int currentYear)
{
    QStringList texts{IgnoreYearText()};
    for (int year = std::min(firstYear.value_or(currentYear), currentYear); year <= currentYear; ++year)
        texts.append(QString::number(year));
    return texts;
}

SettlementPeriod SettlementPeriodBounds(const QString &yearText, int periodIndex)
{
    bool isNumber = false;
    // Trimmed, then parsed; "Ignorieren" or any other non-number fails here, and so does a year
    // outside 1..9999, leaving the default period ignored with zero bounds.
    const int year = yearText.trimmed().toInt(&isNumber);
    SettlementPeriod period;
    if (!isNumber || year < 1 || year > 9999)
        return period;
    period.ignored = false;
    if (periodIndex >= 1 && periodIndex <= 4) {
        period.lower = QuarterStart(periodIndex, year);
        period.upper = QuarterEnd(periodIndex, year);
    } else if (periodIndex >= 5 && periodIndex < SettlementPeriodCount) {
        period.lower = toDateTime(QDate(year, periodIndex - 4, 1));
        period.upper = MonthEnd(period.lower);
    } else {
        period.lower = YearStart(year);
        period.upper = YearEnd(year);
    }
    return period;
}

FilterTerm SettlementDateTerm(const SettlementPeriod &period)
{
    if (period.ignored)
        return {};
    // Only the days of the bounds are passed, so the range covers lower through upper as whole
    // days.
    return FilterTerm::dayRange(QStringLiteral("DATE"), toQDate(period.lower), toQDate(period.upper));
}

QString SettlementPeriodText(const SettlementPeriod &period)
{
    if (period.ignored)
        return {};
    return QStringLiteral("Bereich vom ") + DateToDisplayText(period.lower) + QStringLiteral(" bis ")
        + DateToDisplayText(period.upper);
}

FilterTerm SettlementStatusTerm(bool onlyPaidInvoices)
{
    // STATUS 4 is always in the set; the toggle picks the second value, 6 with onlyPaidInvoices
    // and 2 without, the same codes OrderStatusDisplayText shows as "storniert" and "unbezahlt".
    return FilterTerm::anyOf(QStringLiteral("POT"), {5, 1})
        && FilterTerm::anyOf(QStringLiteral("STATUS"), {onlyPaidInvoices ? 6 : 2, 4});
}

FilterTerm SettlementOrderTerm(bool onlyPaidInvoices, const SettlementPeriod &period)
{
    return SettlementStatusTerm(onlyPaidInvoices) && SettlementDateTerm(period);
}

} // namespace prov
