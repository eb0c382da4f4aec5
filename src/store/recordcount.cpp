// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/recordcount.h"

#include "store/connection.h"
#include "store/filter.h"
#include "store/tablecursor.h"
#include "util/error.h"

namespace prov {

int CountFilteredRecords(Connection &connection, const QString &tableName, const QString &filter)
{
    const TableSchema *schema = connection.schema(tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 ist nicht vorhanden.").arg(bareTableName(tableName)));
    TableCursor cursor(connection, *schema);
    cursor.setFilter(Filter::parse(filter, schema->fields).toSql(connection.dialect(), schema->fields, cursor.columns()));
    return cursor.count();
}

} // namespace prov
