// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/rulekeeper.h"

#include "rules/provdefault.h"
#include "rules/provitems.h"
#include "rules/rulebook.h"
#include "rules/rulenames.h"
#include "store/connection.h"
#include "store/table.h"
#include "util/error.h"

namespace prov {

namespace {

const QString AddressKey = QStringLiteral("ADRESS_ID");

// \p article true selects PROVITEMSGLOBAL, keyed by ART_ID (see entryKey); false selects
// PROVITEMSGLOBAL2, keyed by GRUP.
QString entryTableName(bool article)
{
    return QString::fromLatin1(article ? ProvItemsGlobalTableName : ProvItemsGlobal2TableName);
}

QString entryKey(bool article)
{
    return article ? QStringLiteral("ART_ID") : QStringLiteral("GRUP");
}

// Opens \p name on \p table; false when the table does not exist yet (nothing is made for a read).
bool openExisting(Table &table, Connection &connection, const QString &name)
{
    if (!TableFilesExist(connection, name))
        return false;
    table.setConnection(&connection);
    table.setTableName(name);
    table.open();
    return true;
}

bool hasValue(TProvisionsMethode method)
{
    // This relies on the ordinals: fromSales (2), fromProfit (3) and fix (4) take a value, while
    // inactiv (0) and no (1) take none.
    return method >= prvm_fromSales;
}

// The change on top of \p method, \p value and \p tax.
void applyChange(const RepresentativeChange &change, TProvisionsMethode &method, double &value, TSteuerIndex &tax)
{
    // Switching to a different method resets the value, so fromSales 5 changed to fix with no
    // value given becomes fix 0; naming the same method keeps the value.
    if (change.method && *change.method != method) {
        method = *change.method;
        value = 0;
    }
    if (change.value) {
        CheckRuleValue(*change.value);
        // The value is checked against the method after the change; zero passes for every method,
        // while method no with value 3 throws.
        if (*change.value != 0 && !hasValue(method))
            throw Error(QStringLiteral("Zur Methode \"%1\" gehört kein Wert.").arg(ProvisionsMethodeText(method)));
        value = *change.value;
    }
    if (change.tax)
        tax = *change.tax;
}

void applyChange(const EntryChange &change, int &type, double &value, DateTime &endDate)
{
    if (change.type) {
        if (*change.type < 0 || *change.type >= ProvisionsItemTypeCount)
            throw Error(QStringLiteral("Unbekannte Art der Provision %1.").arg(*change.type));
        type = *change.type;
    }
    if (change.value) {
        CheckRuleValue(*change.value);
        value = *change.value;
    }
    if (change.endDate)
        endDate = *change.endDate;
}

} // namespace

RuleOutcome RuleKeeper::setRepresentative(int adressId, const RepresentativeChange &change)
{
    // An empty optional compares unequal to prvm_inactiv, so only an explicit inactiv method
    // removes a rule.
    const bool ending = change.method == prvm_inactiv;
    CreateProvItemsTable(m_connection);
    Table rules(&m_connection);
    rules.setTableName(QString::fromLatin1(ProvItemsTableName));
    rules.open();
    RuleBook book(rules);
    // When contains finds the rule, the table stands on that row, which the following remove, read
    // and store all act on.
    if (book.contains(AddressKey, adressId)) {
        if (ending) {
            book.remove();
            return RuleOutcome::Removed;
        }
        TProvisionsAdressInfo stored;
        ReadProvItemsRow(rules, stored);
        TProvisionsMethode method = stored.ProvisionsMethode;
        double value = stored.Provision;
        TSteuerIndex tax = stored.VorsteuerIndex;
        applyChange(change, method, value, tax);
        // An unchanged rule is not written, so no journal entry is made for it.
        if (method == stored.ProvisionsMethode && value == stored.Provision && tax == stored.VorsteuerIndex)
            return RuleOutcome::Unchanged;
        book.store(RepresentativeWriter(method, value, tax));
        return RuleOutcome::Changed;
    }
    // Ending a rule that does not exist changes nothing and reports Absent.
    if (ending)
        return RuleOutcome::Absent;
    Table addresses(&m_connection);
    addresses.setTableName(QStringLiteral("Adressen.ADT"));
    addresses.open();
    // IDs of zero or below are rejected without a search; the locate also leaves the address table
    // on the row that AddressDisplayName reads.
    if (adressId <= 0 || !addresses.locate(QStringLiteral("ID"), adressId, DataSet::LocateOption::Exact))
        throw Error(QStringLiteral("Die Adresse %1 gibt es nicht.").arg(adressId));
    TProvDefault defaults;
    defaults.Load();
    // The change is applied over the loaded defaults; only this local copy changes, and the
    // defaults are not saved.
    applyChange(change, defaults.MethodeAdress, defaults.ValueAdress, defaults.SteuerAdress);
    book.insert(NewRepresentativeWriter(adressId, AddressDisplayName(addresses), defaults));
    return RuleOutcome::Added;
}

RuleOutcome RuleKeeper::setArticleEntry(int articleId, const EntryChange &change)
{
    return setEntry(true, articleId, change);
}

RuleOutcome RuleKeeper::setGroupEntry(int group, const EntryChange &change)
{
    return setEntry(false, group, change);
}

RuleOutcome RuleKeeper::setEntry(bool article, int key, const EntryChange &change)
{
    // Writes create the tables when they are missing, unlike the reads further down, which use
    // openExisting.
    CreateProvItemsGlobalTables(m_connection);
    Table rules(&m_connection);
    rules.setTableName(entryTableName(article));
    rules.open();
    RuleBook book(rules);
    if (book.contains(entryKey(article), key)) {
        const TProvisionsEntry stored = ReadProvisionsEntry(rules);
        int type = stored.Type;
        double value = stored.Value;
        DateTime endDate = stored.ToDate;
        applyChange(change, type, value, endDate);
        if (type == stored.Type && value == stored.Value && endDate == stored.ToDate)
            return RuleOutcome::Unchanged;
        book.store(EntryWriter(type, value, endDate));
        return RuleOutcome::Changed;
    }
    TProvDefault defaults;
    defaults.Load();
    if (!article) {
        if (!IsArticleGroup(key))
            throw Error(QStringLiteral("Die Artikelgruppe %1 gibt es nicht.").arg(key));
        // The type goes through an int because applyChange takes int&; it is checked there before
        // it is cast back.
        int type = defaults.MethodeGrupps;
        applyChange(change, type, defaults.ValueGrupps, defaults.EndDateGrupps);
        defaults.MethodeGrupps = TProvisionsItemType(type);
        book.insert(NewGroupEntryWriter(key, defaults));
        return RuleOutcome::Added;
    }
    Table articles(&m_connection);
    articles.setTableName(QStringLiteral("ArtikelMain.ADT"));
    articles.open();
    // The locate leaves the article table on that article, and NewArticleEntryWriter reads its
    // fields from there.
    if (key <= 0 || !articles.locate(QStringLiteral("ID"), key, DataSet::LocateOption::Exact))
        throw Error(QStringLiteral("Den Artikel %1 gibt es nicht.").arg(key));
    int type = defaults.MethodeParts;
    applyChange(change, type, defaults.ValueParts, defaults.EndDateParts);
    defaults.MethodeParts = TProvisionsItemType(type);
    book.insert(NewArticleEntryWriter(articles, defaults));
    return RuleOutcome::Added;
}

RuleOutcome RuleKeeper::removeArticleEntry(int articleId)
{
    return removeEntry(true, articleId);
}

RuleOutcome RuleKeeper::removeGroupEntry(int group)
{
    return removeEntry(false, group);
}

RuleOutcome RuleKeeper::removeEntry(bool article, int key)
{
    Table rules;
    // A missing table means no entry can exist, so Absent is returned without creating the table.
    if (!openExisting(rules, m_connection, entryTableName(article)))
        return RuleOutcome::Absent;
    RuleBook book(rules);
    if (!book.contains(entryKey(article), key))
        return RuleOutcome::Absent;
    book.remove();
    return RuleOutcome::Removed;
}

std::optional<TProvisionsAdressInfo> RuleKeeper::representative(int adressId)
{
    Table rules;
    // The || stops before contains when the table does not exist yet; otherwise contains positions
    // the rows on the address for the read below.
    if (!openExisting(rules, m_connection, QString::fromLatin1(ProvItemsTableName))
        || !RuleBook(rules).contains(AddressKey, adressId))
        return std::nullopt;
    TProvisionsAdressInfo settings;
    ReadProvItemsRow(rules, settings);
    return settings;
}

std::optional<TProvisionsEntry> RuleKeeper::articleEntry(int articleId)
{
    return entry(true, articleId);
}

std::optional<TProvisionsEntry> RuleKeeper::groupEntry(int group)
{
    return entry(false, group);
}

std::optional<TProvisionsEntry> RuleKeeper::entry(bool article, int key)
{
    Table rules;
    if (!openExisting(rules, m_connection, entryTableName(article)) || !RuleBook(rules).contains(entryKey(article), key))
        return std::nullopt;
    return ReadProvisionsEntry(rules);
}

} // namespace prov
