// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

class Connection;
class FilterTerm;

/// The number of rows of \p tableName that \p filter finds, without positioning on any: an open table positions on its first row in its order, which
/// reads every row when the order's index cannot narrow the filter and no row matches. Raises
/// prov::Error for a missing table or a filter that does not parse.
int CountFilteredRecords(Connection &connection, const QString &tableName, const FilterTerm &filter);

} // namespace prov
