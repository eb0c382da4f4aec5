// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/rulechanges.h"

#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "rules/rulejournal.h"
#include "store/connection.h"
#include "store/table.h"

namespace prov::test {

void ChangeRules(Connection &connection, const QString &tableName, double value)
{
    Transaction transaction(connection);
    Table table(&connection);
    table.setTableName(tableName);
    table.open();
    table.setIndexName(QStringLiteral("ID"));
    const bool settings = tableName.compare(QLatin1String(ProvItemsTableName), Qt::CaseInsensitive) == 0;
    for (table.first(); !table.eof(); table.next()) {
        const RuleRowState before = ruleRowState(table);
        table.edit();
        if (settings) {
            TProvisionsAdressInfo row;
            ReadProvItemsRow(table, row);
            row.ProvisionsMethode = prvm_fix;
            row.Provision = value;
            WriteProvItemsRow(table, row);
        } else {
            Field entryValue = table.fieldByName(QStringLiteral("VALUE"));
            entryValue.setFloat(entryValue.asFloat() * 2 + value);
        }
        table.post();
        journalRuleChange(connection, before, ruleRowState(table));
    }
    transaction.commit();
}

} // namespace prov::test
