// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QString>

namespace prov {

class Connection;
class DataSet;
class Table;
class TProvisionsAdressInfo;

/// The per-address commission table: ID, ADRESS_ID (the entitled address; NULL while the suite has
/// not stored it), INFO (display name), COND (the settings as an uncompressed item stream).
inline constexpr const char *ProvItemsTableName = "PROVITEMS";
const FieldList &ProvItemsFields();
/// ADRESS_ID, INFO, ID (unique).
const IndexList &ProvItemsIndexes();

/// Creates PROVITEMS when missing; raises prov::Error on failure.
void CreateProvItemsTable(Connection &connection);
/// Creates PROVITEMS when missing and opens \p table on it. On failure raises prov::Error with
/// "Provisionstabelle [PROVITEMS.*] kann nicht geöffnet werden:<BR><B>" and the error's text.
void OpenProvItems(Table &table, Connection &connection);
/// The current row into \p settings: COND (when not empty) through LoadFromStream, then ItemID
/// from ID and Info from INFO. On an exception clears \p settings and passes it on.
void ReadProvItemsRow(DataSet &dataSet, TProvisionsAdressInfo &settings);
/// COND of the current row (in insert or edit state) from \p settings; the caller sets
/// ADRESS_ID and INFO and posts.
void WriteProvItemsRow(DataSet &dataSet, const TProvisionsAdressInfo &settings);

} // namespace prov
