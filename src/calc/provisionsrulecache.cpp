// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/provisionsrulecache.h"

#include "rules/provitems.h"
#include "store/table.h"

namespace prov {

ProvisionsRuleCache::ProvisionsRuleCache(Connection &connection)
{
    loadSettings(connection);
    const bool articles = loadEntries(connection, ProvItemsGlobalTableName, QStringLiteral("ART_ID"), m_articleEntries);
    const bool groups = loadEntries(connection, ProvItemsGlobal2TableName, QStringLiteral("GRUP"), m_groupEntries);
    // The table lookup needs both tables, even when only one of them holds entries.
    m_entryTablesPresent = articles && groups;
}

void ProvisionsRuleCache::loadSettings(Connection &connection)
{
    if (!TableFilesExist(connection, QString::fromLatin1(ProvItemsTableName)))
        return;
    Table table(&connection);
    table.setTableName(QString::fromLatin1(ProvItemsTableName));
    table.open();
    // In key order the first row of an address is the one a key seek finds.
    table.setIndexName(QStringLiteral("ADRESS_ID"));
    for (table.first(); !table.eof(); table.next()) {
        const Field adressField = table.fieldByName(QStringLiteral("ADRESS_ID"));
        if (adressField.isNull())
            continue;
        const int adressID = adressField.asInteger();
        if (m_settings.contains(adressID))
            continue;
        TProvisionsAdressInfo settings;
        settings.Adress_ID = adressID;
        try {
            ReadProvItemsRow(table, settings);
        } catch (...) {
            // A row that cannot be read earns nothing, as in the table lookup.
        }
        m_settings.insert(adressID, settings);
    }
}

bool ProvisionsRuleCache::loadEntries(Connection &connection, const char *tableName, const QString &key,
                                      QHash<int, TProvisionsEntry> &entries)
{
    if (!TableFilesExist(connection, QString::fromLatin1(tableName)))
        return false;
    Table table(&connection);
    table.setTableName(QString::fromLatin1(tableName));
    table.open();
    table.setIndexName(key);
    for (table.first(); !table.eof(); table.next()) {
        const Field keyField = table.fieldByName(key);
        if (keyField.isNull())
            continue;
        const int keyValue = keyField.asInteger();
        if (!entries.contains(keyValue))
            entries.insert(keyValue, ReadProvisionsEntry(table));
    }
    return true;
}

void ProvisionsRuleCache::LoadAdressProvision(TProvisionsAdressInfo &settings, int adressID)
{
    settings.Clear();
    settings.Adress_ID = adressID;
    const auto it = m_settings.constFind(adressID);
    if (it != m_settings.constEnd())
        settings.Assign(*it);
}

bool ProvisionsRuleCache::FindLineProvision(const QString &articleIDText, int groupNo, double quantity,
                                            long double netUnitPrice, long double unitProfit,
                                            TProvisionsGlobalInfoResult &result)
{
    result = TProvisionsGlobalInfoResult();
    if (!m_entryTablesPresent)
        return false;
    bool isNumber = false;
    const int articleID = articleIDText.toInt(&isNumber);
    if (isNumber) {
        const auto article = m_articleEntries.constFind(articleID);
        if (article != m_articleEntries.constEnd()) {
            ApplyProvisionsEntry(*article, true, quantity, netUnitPrice, unitProfit, result);
            return true;
        }
    }
    const auto group = m_groupEntries.constFind(groupNo);
    if (group == m_groupEntries.constEnd())
        return false;
    ApplyProvisionsEntry(*group, false, quantity, netUnitPrice, unitProfit, result);
    return true;
}

} // namespace prov
