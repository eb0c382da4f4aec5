// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/recordcount.h"

#include "store/connection.h"
#include "store/filter.h"
#include "store/filterterm.h"
#include "store/tablecursor.h"
#include "util/error.h"

namespace prov {

// The missing table's message uses the bare table name.
int CountFilteredRecords(Connection &connection, const QString &tableName, const FilterTerm &filter)
{
    const TableSchema *schema = connection.schema(tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 ist nicht vorhanden.").arg(bareTableName(tableName)));
    TableCursor cursor(connection, *schema);
    // The filter is bound to the schema's fields and written as SQL over the cursor's own column
    // names, and count() then works without the cursor moving to a row.
    cursor.setFilter(filter.bind(schema->fields).toSql(connection.dialect(), schema->fields, cursor.columns()));
    return cursor.count();
}

} // namespace prov
