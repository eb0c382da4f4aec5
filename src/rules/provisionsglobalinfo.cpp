// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provisionsglobalinfo.h"

#include "rules/provisionstypes.h"
#include "store/table.h"
#include "util/clock.h"
#include "util/error.h"

namespace prov {

namespace {

// Both entry tables share the BZ, ARTN, TODATE and unique ID indexes. They differ only in the last
// index, which is named after its key field.
IndexList indexesWithKey(const QString &key)
{
    return {
        {QStringLiteral("BZ"), QStringLiteral("BZ"), false},
        {QStringLiteral("ARTN"), QStringLiteral("ARTN"), false},
        {QStringLiteral("TODATE"), QStringLiteral("TODATE"), false},
        {QStringLiteral("ID"), QStringLiteral("ID"), true},
        {key, key, false},
    };
}

// The value is computed in long double and converted to double at the end. For example, with Value
// 5 and a net unit price of 20 at quantity 3, pit_fromSalesNet gives 5*60/100 = 3. pit_fixPerUnit
// with Value 2 gives 6, and pit_fromProfit with 10 and a unit profit of 4 gives 1.2. Any other
// Type yields 0.
double entryValue(const TProvisionsEntry &entry, long double quantity, long double netUnitPrice,
                  long double unitProfit)
{
    const long double value = entry.Value;
    switch (entry.Type) {
    case pit_fromSalesNet:
        return double(value * (netUnitPrice * quantity) / 100.0L);
    case pit_fixPerUnit:
        return double(value * quantity);
    case pit_fromProfit:
        return double(value * (unitProfit * quantity) / 100.0L);
    default:
        return 0;
    }
}

} // namespace

// A whole-day TODATE D stays valid through all of day D and expires at midnight, when now reaches
// D+1. A time part stored in TODATE moves that cutoff by the same fraction of a day.
bool ProvisionsEntryExpired(DateTime toDate)
{
    // Judged by the computer's clock and not by an order's date.
    return toDate != 0 && toDateTime(Clock::now()) >= toDate + 1.0;
}

TProvisionsEntry ReadProvisionsEntry(DataSet &row)
{
    TProvisionsEntry entry;
    // The entry is read from the row's current position, so the caller must have positioned the
    // row first, as FindLineProvision does with SeekKey.
    entry.Type = row.fieldByName(QStringLiteral("TYPE")).asInteger();
    entry.Value = row.fieldByName(QStringLiteral("VALUE")).asFloat();
    entry.BZ = row.fieldByName(QStringLiteral("BZ")).asString();
    entry.ARTN = row.fieldByName(QStringLiteral("ARTN")).asString();
    entry.ToDate = row.fieldByName(QStringLiteral("TODATE")).asDateTime();
    return entry;
}

void ApplyProvisionsEntry(const TProvisionsEntry &entry, bool isArticle, double quantity, long double netUnitPrice,
                          long double unitProfit, TProvisionsGlobalInfoResult &result)
{
    // The result is reset first, so an expired entry leaves Value 0 and an empty Text.
    result = TProvisionsGlobalInfoResult();
    // Type is set before the expiry check, so callers can still tell which kind of entry was found
    // when it has expired.
    result.Type = entry.Type;
    if (ProvisionsEntryExpired(entry.ToDate))
        return;
    result.Value = entryValue(entry, quantity, netUnitPrice, unitProfit);
    // The article text is used unchanged. The group name is trimmed only when the entry has no end
    // date.
    if (isArticle)
        result.Text = entry.BZ + QStringLiteral(" - ") + entry.ARTN;
    else
        result.Text = entry.ToDate == 0 ? entry.BZ.trimmed() : entry.BZ;
}

const FieldList &ProvItemsGlobalFields()
{
    // One field list, built once on first use, serves both tables.
    static const FieldList fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {QStringLiteral("ART_ID"), FieldType::Integer, 0},
        {QStringLiteral("BZ"), FieldType::String, 50},
        {QStringLiteral("ARTN"), FieldType::String, 50},
        {QStringLiteral("TYPE"), FieldType::Integer, 0},
        {QStringLiteral("GRUP"), FieldType::Integer, 0},
        {QStringLiteral("VALUE"), FieldType::Float, 0},
        {QStringLiteral("TODATE"), FieldType::DateTime, 0},
    };
    return fields;
}

const IndexList &ProvItemsGlobalIndexes()
{
    // Both index lists are built once by indexesWithKey, with ART_ID or GRUP as their key.
    static const IndexList indexes = indexesWithKey(QStringLiteral("ART_ID"));
    return indexes;
}

const IndexList &ProvItemsGlobal2Indexes()
{
    static const IndexList indexes = indexesWithKey(QStringLiteral("GRUP"));
    return indexes;
}

void CreateProvItemsGlobalTables(Connection &connection)
{
    // Both tables get the same fields. CreateTableIfMissing is called for each one in turn, so an
    // error on the first stops before the second is attempted.
    CreateTableIfMissing(connection, QString::fromLatin1(ProvItemsGlobalTableName), ProvItemsGlobalFields(),
                         ProvItemsGlobalIndexes());
    CreateTableIfMissing(connection, QString::fromLatin1(ProvItemsGlobal2TableName), ProvItemsGlobalFields(),
                         ProvItemsGlobal2Indexes());
}

TProvisionsGlobalInfo::TProvisionsGlobalInfo()
    : m_articleTable(std::make_unique<Table>()), m_groupTable(std::make_unique<Table>())
{
}

TProvisionsGlobalInfo::~TProvisionsGlobalInfo() = default;

Table &TProvisionsGlobalInfo::ArticleTable()
{
    return *m_articleTable;
}

Table &TProvisionsGlobalInfo::GroupTable()
{
    return *m_groupTable;
}

void TProvisionsGlobalInfo::CreateTables(Connection &connection)
{
    try {
        CreateProvItemsGlobalTables(connection);
    } catch (const Error &error) {
        throw Error(QStringLiteral("<B>Provisionstabellen(Global) können nicht eingerichtet werden:<BR></B>")
                        + error.message(),
                    error.code());
    }
}

void TProvisionsGlobalInfo::OpenTables(Connection &connection)
{
    // The early return is taken only when both tables are open. Otherwise each table is handled
    // separately, and one that is already open is skipped.
    if (m_articleTable->isActive() && m_groupTable->isActive())
        return;
    // The tables are made by the article and group screens; until then no line earns an entry.
    const auto openIfPresent = [&connection](Table &table, const char *name, const QString &index) {
        // A table whose files do not exist is left closed without an error. FindLineProvision then
        // returns false for every line.
        if (table.isActive() || !TableFilesExist(connection, QString::fromLatin1(name)))
            return;
        table.setConnection(&connection);
        // The connection and the ".ADT" file name are set before opening, and the index is chosen
        // only after open succeeds.
        table.setTableName(QString::fromLatin1(name) + QStringLiteral(".ADT"));
        table.open();
        table.setIndexName(index);
    };
    try {
        // If opening the article table fails, the group table is not attempted, and the error is
        // rewrapped with the table names.
        openIfPresent(*m_articleTable, ProvItemsGlobalTableName, QStringLiteral("ART_ID"));
        openIfPresent(*m_groupTable, ProvItemsGlobal2TableName, QStringLiteral("GRUP"));
    } catch (const Error &error) {
        throw Error(QStringLiteral("Provisionstabellen[PROVITEMSGLOBAL.*  PROVITEMSGLOBAL2.*] können nicht "
                                   "geöffnet werden:<BR><B>")
                        + error.message(),
                    error.code());
    }
}

bool TProvisionsGlobalInfo::FindLineProvision(const QString &articleIDText, int groupNo, double quantity,
                                              long double netUnitPrice, long double unitProfit,
                                              TProvisionsGlobalInfoResult &result)
{
    // The result is emptied first, so a false return always leaves Type -1, Value 0 and an empty
    // Text.
    result = TProvisionsGlobalInfoResult();
    try {
        // Both tables must be open, even when only one of them holds entries.
        if (!m_articleTable->isActive() || !m_groupTable->isActive())
            return false;
        Table &articles = *m_articleTable;
        // An expired article entry still hides its group's entry.
        if (SeekKey(articles, articleIDText, true)) {
            ApplyProvisionsEntry(ReadProvisionsEntry(articles), true, quantity, netUnitPrice, unitProfit, result);
            return true;
        }
        Table &groups = *m_groupTable;
        // The group number is sought as its decimal text on the GRUP index.
        if (!SeekKey(groups, QString::number(groupNo), true))
            return false;
        ApplyProvisionsEntry(ReadProvisionsEntry(groups), false, quantity, netUnitPrice, unitProfit, result);
        return true;
    } catch (const Error &error) {
        // The result is emptied again, so a caller catching the error never sees a half-filled
        // result.
        result = TProvisionsGlobalInfoResult();
        throw Error(QStringLiteral("<B>Provisionstabellen(Global) können nicht geöffnet werden:<BR></B>")
                        + error.message(),
                    error.code());
    }
}

} // namespace prov
