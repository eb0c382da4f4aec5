// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/filterterm.h"
#include "util/dates.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace prov {

/// The items of the settlement's period list: "Ganzes Jahr", the four quarters, the twelve months.
const QStringList &SettlementPeriodTexts();
inline constexpr int SettlementPeriodCount = 17;

/// The year list: "Ignorieren", then every year from \p firstYear (the first year with orders,
/// see FirstSettlementYear) up to \p currentYear; only the current year when there is no first
/// year or it lies ahead.
QStringList SettlementYearTexts(std::optional<int> firstYear, int currentYear);
/// The first item of the year list: no date condition.
QString IgnoreYearText();

/// The closed range of a settlement period (both days at 00:00).
struct SettlementPeriod
{
    bool ignored = true; ///< year "Ignorieren" (or any text that is no number): no bounds
    DateTime lower = 0;
    DateTime upper = 0;
};

/// The last year whose orders a run can list: it takes dates from 01.01. of the year after for
/// unreadable ones (the last day a date holds has no day after it).
inline constexpr int LastListableYear = 9998;

/// The bounds for the year item \p yearText and the period item \p periodIndex (0..16).
/// A period index outside the list counts as "Ganzes Jahr".
SettlementPeriod SettlementPeriodBounds(const QString &yearText, int periodIndex);

/// The days lower through upper of DATE; no filter for an ignored year.
FilterTerm SettlementDateTerm(const SettlementPeriod &period);
/// "Bereich vom <lower> bis <upper>", empty for an ignored year.
QString SettlementPeriodText(const SettlementPeriod &period);
/// The status condition of the order filter: paid invoices and credit notes, with the unpaid ones
/// while the toggle "Nur bezahlte Aufträge" is up, with the cancelled ones while it is down
/// (\p onlyPaidInvoices): POT 5 or 1, STATUS 2 (6 with \p onlyPaidInvoices) or 4.
FilterTerm SettlementStatusTerm(bool onlyPaidInvoices);
/// The whole order filter: the status condition and the date condition.
FilterTerm SettlementOrderTerm(bool onlyPaidInvoices, const SettlementPeriod &period);

} // namespace prov
