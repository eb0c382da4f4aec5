// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/rulejournal.h"

#include "rules/provdefault.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "store/connection.h"
#include "store/table.h"
#include "util/dates.h"
#include "util/error.h"

namespace prov {

namespace {

RuleRowState addressRow(Table &rules)
{
    TProvisionsAdressInfo settings;
    // The settings come from COND; ADRESS_ID is read from its own column, because ReadProvItemsRow
    // does not set Adress_ID.
    ReadProvItemsRow(rules, settings);
    const int adressId = rules.fieldByName(QStringLiteral("ADRESS_ID")).asInteger();
    // The key is the address ID as text, and adressId carries the same number; the fields list
    // name, method text, value and the tax ordinal.
    return {true,
            JournalObject::Representative,
            QString::number(adressId),
            adressId,
            {{QStringLiteral("Name"), settings.Info},
             {QStringLiteral("Methode"), ProvisionsMethodeText(settings.ProvisionsMethode)},
             {QStringLiteral("Wert"), settings.Provision},
             {QStringLiteral("Steuer"), int(settings.VorsteuerIndex)}}};
}

RuleRowState entryRow(Table &rules, const QString &kind, const QString &keyField)
{
    const int type = rules.fieldByName(QStringLiteral("TYPE")).asInteger();
    // Entries are keyed by ART_ID or GRUP and carry adressId 0, since they belong to no address.
    return {true,
            kind,
            QString::number(rules.fieldByName(keyField).asInteger()),
            0,
            {{QStringLiteral("Bezeichnung"), rules.fieldByName(QStringLiteral("BZ")).asString()},
             {QStringLiteral("Art"), ProvisionsItemTypeTexts().value(type, QString::number(type))},
             {QStringLiteral("Wert"), rules.fieldByName(QStringLiteral("VALUE")).asFloat()},
             {QStringLiteral("Ablauf"), DateToDisplayText(rules.fieldByName(QStringLiteral("TODATE")).asDateTime())}}};
}

} // namespace

RuleRowState ruleRowState(Table &rules)
{
    const QString table = bareTableName(rules.tableName());
    // Names are matched without regard to case, so a table opened under a differently cased name
    // still counts as a rule table.
    if (table.compare(QLatin1String(ProvItemsTableName), Qt::CaseInsensitive) == 0)
        return addressRow(rules);
    if (table.compare(QLatin1String(ProvItemsGlobalTableName), Qt::CaseInsensitive) == 0)
        return entryRow(rules, JournalObject::Article, QStringLiteral("ART_ID"));
    if (table.compare(QLatin1String(ProvItemsGlobal2TableName), Qt::CaseInsensitive) == 0)
        return entryRow(rules, JournalObject::Group, QStringLiteral("GRUP"));
    // Any other table raises an error, so every RuleBook change fails on a table that holds no
    // rules.
    throw Error(QStringLiteral("Die Tabelle %1 hält keine Provisionsregeln.").arg(table));
}

RuleRowState missingRuleRow()
{
    // A default RuleRowState has exists false and an empty kind, key and fields.
    return {};
}

void journalRuleChange(Connection &connection, const RuleRowState &before, const RuleRowState &after)
{
    // A removal is named after the old row, because the after state is empty.
    const RuleRowState &named = after.exists ? after : before;
    // The before state missing gives RuleAdded, the after state missing gives RuleRemoved, and
    // both present gives RuleChanged.
    const QString action = !before.exists ? JournalAction::RuleAdded
        : !after.exists                  ? JournalAction::RuleRemoved
                                         : JournalAction::RuleChanged;
    JournalChange change{action, named.objectKind, named.objectKey, named.adressId};
    setChangedFields(change, before.fields, after.fields);
    // When no field differs, for example when the same values are stored again, no entry is
    // written.
    if (change.before.isEmpty() && change.after.isEmpty())
        return;
    appendToJournal(connection, change);
}

namespace {

QJsonObject defaultsJournalFields(const TProvDefault &defaults)
{
    // A type outside the list gives an empty text, since QList::value returns a
    // default-constructed QString.
    const QStringList &types = ProvisionsItemTypeTexts();
    return {{QStringLiteral("MethodeAdresse"), ProvisionsMethodeText(defaults.MethodeAdress)},
            {QStringLiteral("WertAdresse"), defaults.ValueAdress},
            {QStringLiteral("SteuerAdresse"), int(defaults.SteuerAdress)},
            {QStringLiteral("ArtArtikel"), types.value(defaults.MethodeParts)},
            {QStringLiteral("WertArtikel"), defaults.ValueParts},
            {QStringLiteral("AblaufArtikel"), DateToDisplayText(defaults.EndDateParts)},
            {QStringLiteral("ArtGruppen"), types.value(defaults.MethodeGrupps)},
            {QStringLiteral("WertGruppen"), defaults.ValueGrupps},
            {QStringLiteral("AblaufGruppen"), DateToDisplayText(defaults.EndDateGrupps)}};
}

} // namespace

void SaveDefaultsJournalled(Connection &connection, TProvDefault &defaults, const QString &folder)
{
    // The old defaults are loaded from the file before saving, both to compare against and to
    // restore the file on failure.
    TProvDefault previous;
    previous.Load(folder);
    // The file is no part of the transaction: written first, it is put back when the entry fails.
    defaults.Save(folder);
    try {
        Transaction transaction(connection);
        JournalChange change{JournalAction::DefaultsChanged, JournalObject::Defaults, QStringLiteral("TESSARU.INI")};
        setChangedFields(change, defaultsJournalFields(previous), defaultsJournalFields(defaults));
        if (!change.before.isEmpty() || !change.after.isEmpty())
            appendToJournal(connection, change);
        transaction.commit();
    } catch (const Error &) {
        // The file is written back from the loaded copy before the error is passed on.
        previous.Save(folder);
        throw;
    }
}

} // namespace prov
