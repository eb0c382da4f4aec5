// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace prov {

class Connection;
class FilterTerm;

/// The values of \p fields (as Table::value gives them) of the rows of \p tableName whose ID is
/// one of \p ids and that \p filter (as DataSet::filterTerm gives it; empty for none) finds, in ID order. The rows are looked up by their IDs before the filter applies, so that the
/// cost follows the number of IDs whatever plan the engine would make for the filter (a server's
/// plan for a period filter reads the whole period). Raises prov::Error for a missing table or
/// field or a filter that does not parse.
QList<QVariantList> ReadRowsById(Connection &connection, const QString &tableName, const QList<int> &ids,
                                 const FilterTerm &filter, const QStringList &fields);

} // namespace prov
