// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/provisionsrulesource.h"
#include "rules/provisionsadressinfo.h"

#include <QHash>

namespace prov {

/// The commission rules of a database read into memory once: for booking many orders in a row
/// (the demo data), where a table lookup per order and line would dominate. It answers exactly
/// as DatabaseRuleSource does as long as the rule tables do not change.
class ProvisionsRuleCache : public ProvisionsRuleSource
{
public:
    /// Reads PROVITEMS, PROVITEMSGLOBAL and PROVITEMSGLOBAL2; raises prov::Error when a present
    /// table cannot be read.
    explicit ProvisionsRuleCache(Connection &connection);

    void LoadAdressProvision(TProvisionsAdressInfo &settings, int adressID) override;
    bool OpenLineEntries() override { return true; }
    bool FindLineProvision(const QString &articleIDText, int groupNo, double quantity, long double netUnitPrice,
                           long double unitProfit, TProvisionsGlobalInfoResult &result) override;

private:
    void loadSettings(Connection &connection);
    /// False when the table does not exist.
    static bool loadEntries(Connection &connection, const char *tableName, const QString &key,
                            QHash<int, TProvisionsEntry> &entries);

    QHash<int, TProvisionsAdressInfo> m_settings; ///< by ADRESS_ID
    QHash<int, TProvisionsEntry> m_articleEntries;  ///< by ART_ID
    QHash<int, TProvisionsEntry> m_groupEntries;    ///< by GRUP
    bool m_entryTablesPresent = false;
};

} // namespace prov
