// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/provisionsrulesource.h"

#include "rules/provisionsadressinfo.h"
#include "rules/simplechannel.h"
#include "util/error.h"

namespace prov {

// Holds only a reference, so the connection must outlive this source and every lookup made through
// it.
DatabaseRuleSource::DatabaseRuleSource(Connection &connection)
    : m_connection(connection)
{
}

DatabaseRuleSource::~DatabaseRuleSource() = default;

void DatabaseRuleSource::LoadAdressProvision(TProvisionsAdressInfo &settings, int adressID)
{
    // Clearing first means an address without a registered reader, or whose read fails, ends with
    // empty settings rather than those of the address loaded before.
    settings.Clear();
    const QString getter = QStringLiteral("TProvisionsGet");
    // Without the reader there is no way to read settings: they stay cleared and no problem is
    // recorded.
    if (!SimpleChannelRegistry::isRegistered(getter))
        return;
    try {
        // The reader learns which address to load from the settings object itself, so the ID is
        // set before the "Get" call fills the rest.
        settings.Adress_ID = adressID;
        RunSimpleChannel(getter, SourceComponent(&m_connection), &settings, 0, 0, QStringLiteral("Get"), 0, 0);
    } catch (const Error &error) {
        // Unreadable settings earn nothing.
        m_problems.append(error.message());
    } catch (...) {
        // As above, without a message of its own.
    }
}

bool DatabaseRuleSource::openLineEntries()
{
    // Created once and kept, so later calls only reopen the tables on the same object.
    if (!m_globalInfo)
        m_globalInfo = std::make_unique<TProvisionsGlobalInfo>();
    try {
        m_globalInfo->OpenTables(m_connection);
    } catch (const Error &error) {
        // A table that could not be opened finds nothing.
        m_problems.append(error.message());
    }
    return true;
}

bool DatabaseRuleSource::FindLineProvision(const QString &articleIDText, int groupNo, double quantity,
                                           long double netUnitPrice, long double unitProfit,
                                           TProvisionsGlobalInfoResult &result)
{
    // Before openLineEntries there is nothing to search, so no line finds an entry.
    if (!m_globalInfo)
        return false;
    try {
        return m_globalInfo->FindLineProvision(articleIDText, groupNo, quantity, netUnitPrice, unitProfit, result);
    } catch (const Error &error) {
        // The line earns nothing.
        m_problems.append(error.message());
        return false;
    }
}

} // namespace prov
