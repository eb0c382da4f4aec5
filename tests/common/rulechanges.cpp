// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/rulechanges.h"

#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "rules/rulebook.h"
#include "store/table.h"

namespace prov::test {

// The overview of this function is its declaration comment in the header; the name test decides
// the branch once, outside the per-row callback.
void ChangeRules(Connection &connection, const QString &tableName, double value)
{
    Table table(&connection);
    table.setTableName(tableName);
    table.open();
    table.setIndexName(QStringLiteral("ID"));
    // Compared without regard to case, so "provitems" matches as well; every other table name
    // takes the VALUE branch below.
    const bool settings = tableName.compare(QLatin1String(ProvItemsTableName), Qt::CaseInsensitive) == 0;
    RuleBook(table).storeIntoAll([settings, value](DataSet &row) {
        if (settings) {
            TProvisionsAdressInfo rowSettings;
            ReadProvItemsRow(row, rowSettings);
            rowSettings.ProvisionsMethode = prvm_fix;
            rowSettings.Provision = value;
            WriteProvItemsRow(row, rowSettings);
        } else {
            Field entryValue = row.fieldByName(QStringLiteral("VALUE"));
            // E.g. a VALUE of 3 with value 1 becomes 3 * 2 + 1 = 7.
            entryValue.setFloat(entryValue.asFloat() * 2 + value);
        }
    });
}

} // namespace prov::test
