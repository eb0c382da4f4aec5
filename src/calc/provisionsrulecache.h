// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/provisionsrulesource.h"
#include "rules/provisionsadressinfo.h"
#include "store/tablechangecounter.h"

#include <QHash>
#include <memory>
#include <optional>

namespace prov {

/// The commission rules of a database read into memory once: for booking many orders in a row,
/// where a table lookup per order and line would dominate. It answers exactly as
/// DatabaseRuleSource does as long as the rule tables do not change; CurrentRuleCache() keeps one
/// per connection that follows their changes.
class ProvisionsRuleCache : public ProvisionsRuleSource
{
public:
    /// Reads PROVITEMS, PROVITEMSGLOBAL and PROVITEMSGLOBAL2; raises prov::Error when a present
    /// table cannot be read, and as RequireCompleteRuleTables() does.
    explicit ProvisionsRuleCache(Connection &connection);

    void LoadAdressProvision(TProvisionsAdressInfo &settings, int adressID) override;
    bool openLineEntries() override { return true; }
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

/// Makes CurrentRuleCache() cheap inside a booking's transaction: installs what tells a change of
/// the rule tables when it is missing. Call outside a transaction; failures are swallowed (the
/// bookings then read the rules from the tables).
void PrepareRuleCache(Connection &connection);

/// The change stamp of the rule tables as one more column of a statement that a booking runs
/// anyway (see TableChangeCounter::probe), so that checking for a rule change costs no round trip
/// of its own; an empty expression while there is none to carry (no cache on this connection, or
/// its first check still to come).
TableChangeCounter::Probe RuleStampProbe(Connection &connection);

/// The rules of \p connection as they stand now, held in memory for the bookings of this process:
/// one query tells whether a rule table changed since they were read, here or in another process,
/// and they are read again when one did; \p probed is the value of a RuleStampProbe() column read
/// in this transaction, which saves that query. nullptr when no cache can be had (the change
/// triggers cannot be installed, the rule reader "TProvisionsGet" is not registered, a table cannot
/// be read): the caller then reads the rules from the tables, as before.
std::shared_ptr<ProvisionsRuleSource> CurrentRuleCache(Connection &connection, const std::optional<QVariant> &probed = {});

/// Raises prov::Error naming the rule table that is missing while the others are there (one of the
/// entry tables PROVITEMSGLOBAL and PROVITEMSGLOBAL2, which are made together, or PROVITEMS beside
/// both): a damaged database is not "no rules", and computing with what is left would rewrite
/// commissions. Without any entry table, or without any rule table, there are no such rules yet.
void RequireCompleteRuleTables(Connection &connection);

/// CurrentRuleCache(), or where there is none the rules as the tables give them (DatabaseRuleSource);
/// first RequireCompleteRuleTables().
std::shared_ptr<ProvisionsRuleSource> CurrentRules(Connection &connection, const std::optional<QVariant> &probed = {});

} // namespace prov
