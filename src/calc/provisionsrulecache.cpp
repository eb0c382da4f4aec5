// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/provisionsrulecache.h"

#include "rules/provitems.h"
#include "rules/simplechannel.h"
#include "store/connection.h"
#include "store/table.h"
#include "util/error.h"

namespace prov {

// Throws when exactly one entry table exists (that one's partner is named missing), or when both
// exist but the settings table does not. The settings table alone, or no table at all, passes:
// then there are just no rules.
void RequireCompleteRuleTables(Connection &connection)
{
    const auto present = [&connection](const char *table) { return connection.schema(QString::fromLatin1(table)) != nullptr; };
    const bool settings = present(ProvItemsTableName);
    const bool articles = present(ProvItemsGlobalTableName);
    const bool groups = present(ProvItemsGlobal2TableName);
    // The two entry tables are made together: without both there are simply no entries yet.
    QString missing;
    if (articles != groups)
        missing = QString::fromLatin1(articles ? ProvItemsGlobal2TableName : ProvItemsGlobalTableName);
    else if (articles && !settings)
        missing = QString::fromLatin1(ProvItemsTableName);
    if (missing.isEmpty())
        return;
    throw Error(QStringLiteral("<B>Die Provisionsregeln sind unvollständig: es fehlt die Tabelle %1.</B><BR>Es wird keine "
                               "Provision berechnet.")
                    .arg(missing));
}

// The completeness check throws before anything is loaded. Each address keeps the first row found
// in key order, and each article or group its first entry.
ProvisionsRuleCache::ProvisionsRuleCache(Connection &connection)
{
    RequireCompleteRuleTables(connection);
    loadSettings(connection);
    // loadEntries reports whether the table's files exist, not whether they hold rows.
    const bool articles = loadEntries(connection, ProvItemsGlobalTableName, QStringLiteral("ART_ID"), m_articleEntries);
    const bool groups = loadEntries(connection, ProvItemsGlobal2TableName, QStringLiteral("GRUP"), m_groupEntries);
    // The table lookup needs both tables, even when only one of them holds entries.
    m_entryTablesPresent = articles && groups;
}

// Without the table's files m_settings stays empty, and LoadAdressProvision gives every address
// cleared settings.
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
        // Later rows of the same address are skipped, matching what a key seek would find.
        if (m_settings.contains(adressID))
            continue;
        TProvisionsAdressInfo settings;
        settings.Adress_ID = adressID;
        try {
            ReadProvItemsRow(table, settings);
        } catch (...) {
            // A row that cannot be read earns nothing, as in the table lookup.
        }
        // Stored even when reading failed partway, with whatever was read, so a later row of the
        // address is not used instead.
        m_settings.insert(adressID, settings);
    }
}

// Rows with a null key are skipped; a key seen again keeps its first entry.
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

// An address without settings gets cleared settings carrying only its ID.
void ProvisionsRuleCache::LoadAdressProvision(TProvisionsAdressInfo &settings, int adressID)
{
    settings.Clear();
    settings.Adress_ID = adressID;
    const auto it = m_settings.constFind(adressID);
    if (it != m_settings.constEnd())
        settings.Assign(*it);
}

// An article entry wins over the group entry; article ID text that is not a number goes straight
// to the group. E.g. article 17 without an entry in group 3 with one gets the group's entry,
// applied with false.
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

namespace {

// One per connection: the counter watches the three rule tables; cache and stamp are the last
// loaded rules and the stamp they were loaded at.
struct RuleCacheState : SessionObject
{
    TableChangeCounter counter{QStringLiteral("rules"),
                               {QString::fromLatin1(ProvItemsTableName), QString::fromLatin1(ProvItemsGlobalTableName),
                                QString::fromLatin1(ProvItemsGlobal2TableName)}};
    std::shared_ptr<ProvisionsRuleCache> cache;
    qint64 stamp = 0;
    bool installed = false;   ///< the triggers covered every rule table when last looked at
    bool unavailable = false; ///< the triggers cannot be installed on this connection
};

RuleCacheState &stateOf(Connection &connection)
{
    return connection.sessionObject<RuleCacheState>();
}

} // namespace

// Not done inside a transaction, and tried once more only after installed was reset; an Error
// marks the connection unavailable, and it is not tried again.
void PrepareRuleCache(Connection &connection)
{
    RuleCacheState &state = stateOf(connection);
    if (state.installed || state.unavailable || connection.inTransaction())
        return;
    try {
        if (!state.counter.stamp(connection))
            state.counter.install(connection);
        state.installed = true;
    } catch (const Error &) {
        state.unavailable = true;
    }
}

// An empty probe when the counter is not installed, cannot be, or the reader channel is not
// registered.
TableChangeCounter::Probe RuleStampProbe(Connection &connection)
{
    const RuleCacheState &state = stateOf(connection);
    if (!state.installed || state.unavailable || !SimpleChannelRegistry::isRegistered(QStringLiteral("TProvisionsGet")))
        return {};
    return state.counter.probe();
}

// Null tells CurrentRules to read from the database instead. The cache is reloaded whenever the
// stamp moved: e.g. a cache at stamp 41 whose rule table changed to 42 is replaced by a fresh
// load.
std::shared_ptr<ProvisionsRuleSource> CurrentRuleCache(Connection &connection, const std::optional<QVariant> &probed)
{
    // Without the registered reader the database source finds no settings either.
    if (!SimpleChannelRegistry::isRegistered(QStringLiteral("TProvisionsGet")))
        return nullptr;
    PrepareRuleCache(connection);
    RuleCacheState &state = stateOf(connection);
    if (state.unavailable)
        return nullptr;
    try {
        // The stamp is read before the rules: a change that lands in between moves it again.
        std::optional<qint64> stamp = probed ? TableChangeCounter::stampOf(*probed) : std::nullopt;
        if (!stamp)
            stamp = state.counter.stamp(connection);
        if (!stamp) {
            // A rule table made since: its triggers follow outside the next booking's transaction.
            state.cache.reset();
            state.installed = false;
            return nullptr;
        }
        if (!state.cache || state.stamp != *stamp) {
            // The old cache is dropped first, so a load that throws leaves no cache, and the stamp
            // is only taken once the load succeeded.
            state.cache.reset();
            state.cache = std::make_shared<ProvisionsRuleCache>(connection);
            state.stamp = *stamp;
        }
        return state.cache;
    } catch (const Error &) {
        // Looked at again outside the next booking's transaction; no stamp is read along meanwhile.
        state.cache.reset();
        state.installed = false;
        return nullptr;
    }
}

// Never null; the completeness check throws before the cache or the database source is used.
std::shared_ptr<ProvisionsRuleSource> CurrentRules(Connection &connection, const std::optional<QVariant> &probed)
{
    RequireCompleteRuleTables(connection);
    if (std::shared_ptr<ProvisionsRuleSource> cache = CurrentRuleCache(connection, probed))
        return cache;
    return std::make_shared<DatabaseRuleSource>(connection);
}

} // namespace prov
