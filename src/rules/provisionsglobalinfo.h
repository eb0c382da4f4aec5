// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/persistent.h"
#include "store/fielddefs.h"

#include <QString>
#include <memory>

namespace prov {

class Connection;
class DataSet;
class Table;

/// Article entries (PROVITEMSGLOBAL, key ART_ID) and article-group entries (PROVITEMSGLOBAL2, key
/// GRUP). Fields: ID, ART_ID, BZ (article short text or group name), ARTN, TYPE
/// (TProvisionsItemType), GRUP, VALUE (percent or amount per unit), TODATE (last day; 0 = none).
inline constexpr const char *ProvItemsGlobalTableName = "PROVITEMSGLOBAL";
inline constexpr const char *ProvItemsGlobal2TableName = "PROVITEMSGLOBAL2";
const FieldList &ProvItemsGlobalFields();
/// BZ, ARTN, TODATE, ID (unique), ART_ID.
const IndexList &ProvItemsGlobalIndexes();
/// BZ, ARTN, TODATE, ID (unique), GRUP.
const IndexList &ProvItemsGlobal2Indexes();

/// What one order line earns from the entry that applies to it.
struct TProvisionsGlobalInfoResult
{
    double Value = 0; ///< 0 when none applies or the entry has expired
    QString Text;     ///< article: BZ + " - " + ARTN; group: BZ; empty when expired or none
    int Type = -1;    ///< TYPE of the entry found (also an expired one); -1 when none
};

/// One article or group entry as its row holds it.
struct TProvisionsEntry
{
    int Type = 0;       ///< TProvisionsItemType
    double Value = 0;   ///< VALUE
    QString BZ;
    QString ARTN;       ///< empty for a group entry
    double ToDate = 0;  ///< TODATE; 0 = no end date
};

/// Creates both entry tables when missing; raises prov::Error on failure. The calculator uses the
/// entries only while both tables exist.
void CreateProvItemsGlobalTables(Connection &connection);

/// An entry applies through its last day: it has expired from midnight after \p toDate on
/// (Clock::now()); 0 never expires.
bool ProvisionsEntryExpired(double toDate);

/// The entry of the current row of an entry table.
TProvisionsEntry ReadProvisionsEntry(DataSet &row);

/// What \p entry yields for a line, as FindLineProvision fills its result: Type always; Value and
/// Text unless the entry has expired (judged by Clock::now()). \p isArticle selects the article
/// text (BZ + " - " + ARTN) over the group text (BZ, trimmed when the entry has no end date).
void ApplyProvisionsEntry(const TProvisionsEntry &entry, bool isArticle, double quantity, long double netUnitPrice,
                          long double unitProfit, TProvisionsGlobalInfoResult &result);

/// Owns the two entry tables and finds the entry for an order line. An article entry beats a group
/// entry, also when it has expired.
class TProvisionsGlobalInfo : public TPersistent
{
public:
    TProvisionsGlobalInfo();
    ~TProvisionsGlobalInfo() override;
    TProvisionsGlobalInfo(const TProvisionsGlobalInfo &) = delete;
    TProvisionsGlobalInfo &operator=(const TProvisionsGlobalInfo &) = delete;

    /// PROVITEMSGLOBAL; open after OpenTables with index ART_ID.
    Table &ArticleTable();
    /// PROVITEMSGLOBAL2; open after OpenTables with index GRUP.
    Table &GroupTable();

    /// Creates both tables when missing. On failure raises prov::Error with "<B>Provisionstabellen(Global)
    /// können nicht eingerichtet werden:<BR></B>" and the error's text.
    void CreateTables(Connection &connection);
    /// Opens the tables that exist (a missing one stays closed, silently). Nothing happens when both
    /// are open. On failure raises prov::Error with "Provisionstabellen[PROVITEMSGLOBAL.*
    /// PROVITEMSGLOBAL2.*] können nicht geöffnet werden:<BR><B>" and the error's text; a table that
    /// could not be opened stays closed.
    void OpenTables(Connection &connection);

    /// The entry for a line: the article's entry, else its group's. True when an entry was found,
    /// also an expired one (judged by today, Clock::now(): expired from TODATE + 1 day on).
    /// Both tables must be open, else false. A failing lookup empties \p result and raises
    /// prov::Error with "<B>Provisionstabellen(Global) können nicht geöffnet werden:<BR></B>" and the
    /// error's text.
    bool FindLineProvision(const QString &articleIDText, int groupNo, double quantity, long double netUnitPrice,
                           long double unitProfit, TProvisionsGlobalInfoResult &result);

private:
    std::unique_ptr<Table> m_articleTable;
    std::unique_ptr<Table> m_groupTable;
};

} // namespace prov
