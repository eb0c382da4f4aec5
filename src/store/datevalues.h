// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

namespace prov {

/// "YYYY-MM-DD HH:MM:SS.zzz": how date-times are stored, readable by any SQL tool.
QString engineDateText(double dayNumber);
/// "YYYY-MM-DD": the start of a day; compares below every stored time of that day.
QString engineDayText(double dayNumber);
/// A stored date-time as a day number: texts "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (also with
/// 'T'), QDateTime and QDate values, numbers as day numbers; 0 for NULL or unreadable values.
double dayNumberFromStored(const QVariant &stored);

} // namespace prov
