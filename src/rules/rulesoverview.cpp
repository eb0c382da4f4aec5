// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/rulesoverview.h"

#include "rules/provisionsadressinfo.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provisionstypes.h"
#include "rules/provitems.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "util/cp1252.h"
#include "util/csvcell.h"
#include "util/dates.h"
#include "util/numberformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace prov {

namespace {

/// Opens \p name ordered by \p index; false when the table does not exist yet.
bool openRuleTable(Table &table, Connection &connection, const QString &name, const QString &index)
{
    // A missing table is reported as false before the Table is touched, so the readers skip it and
    // nothing is created. The index set after open() decides the walk's order: INFO for addresses,
    // the key field for entries.
    if (!connection.schema(name))
        return false;
    table.setConnection(&connection);
    table.setTableName(name);
    table.open();
    table.setIndexName(index);
    return true;
}

void readAddresses(Connection &connection, QList<RuleOverviewRow> &rows)
{
    Table table;
    if (!openRuleTable(table, connection, QString::fromLatin1(ProvItemsTableName), QStringLiteral("INFO")))
        return;
    // Rows come in INFO order, which is why the overview lists addresses by name.
    for (table.first(); !table.eof(); table.next()) {
        // Rows the suite has not given an address yet are no entitled address.
        if (table.fieldByName(QStringLiteral("ADRESS_ID")).asInteger() <= 0)
            continue;
        // ReadProvItemsRow fills the whole settings record from the current row; the overview
        // keeps only the name, method, value and tax index.
        TProvisionsAdressInfo settings;
        ReadProvItemsRow(table, settings);
        RuleOverviewRow row;
        row.kind = RuleKind::Address;
        row.key = table.fieldByName(QStringLiteral("ADRESS_ID")).asInteger();
        row.name = settings.Info;
        row.method = settings.ProvisionsMethode;
        row.value = settings.Provision;
        row.taxIndex = settings.VorsteuerIndex;
        rows.append(row);
    }
}

void readEntries(Connection &connection, RuleKind kind, QList<RuleOverviewRow> &rows)
{
    // One reader serves articles and groups. Articles come from ProvItemsGlobalTableName keyed by
    // ART_ID, and groups from ProvItemsGlobal2TableName keyed by GRUP. The key field is also the
    // index, so entries come out by key.
    const bool articles = kind == RuleKind::Article;
    const QString key = articles ? QStringLiteral("ART_ID") : QStringLiteral("GRUP");
    Table table;
    if (!openRuleTable(table, connection, QString::fromLatin1(articles ? ProvItemsGlobalTableName : ProvItemsGlobal2TableName), key))
        return;
    for (table.first(); !table.eof(); table.next()) {
        const TProvisionsEntry entry = ReadProvisionsEntry(table);
        RuleOverviewRow row;
        row.kind = kind;
        row.key = table.fieldByName(key).asInteger();
        row.name = entry.BZ.trimmed();
        // Group rows leave the article number empty even if the entry holds one, so the column
        // stays blank for them.
        row.articleNumber = articles ? entry.ARTN : QString();
        row.method = entry.Type;
        row.value = entry.Value;
        row.toDate = entry.ToDate;
        // Expiry is decided once, while reading, and stored in the row; the CSV and JSON writers
        // only report it.
        row.expired = ProvisionsEntryExpired(entry.ToDate);
        rows.append(row);
    }
}

// German texts for the CSV's "Art" column, while kindKey gives the JSON's English keys. The empty
// return after the switch covers a value outside the enum.
QString kindText(RuleKind kind)
{
    switch (kind) {
    case RuleKind::Address:
        return QStringLiteral("Provisionsberechtigter");
    case RuleKind::Article:
        return QStringLiteral("Artikel");
    case RuleKind::Group:
        return QStringLiteral("Artikelgruppe");
    }
    return {};
}

QString kindKey(RuleKind kind)
{
    switch (kind) {
    case RuleKind::Address:
        return QStringLiteral("address");
    case RuleKind::Article:
        return QStringLiteral("article");
    case RuleKind::Group:
        return QStringLiteral("group");
    }
    return {};
}

// Every entry has a value. An address has one only when its method ordinal is at least
// prvm_fromSales, so lower methods show an empty value column and no JSON value.
bool hasValue(const RuleOverviewRow &row)
{
    return row.kind != RuleKind::Address || row.method >= prvm_fromSales;
}

// The same method number means different things by kind. For addresses it is compared with
// prvm_fix, for entries with pit_fixPerUnit. Anything else is shown as a percentage.
bool isAmount(const RuleOverviewRow &row)
{
    return row.kind == RuleKind::Address ? row.method == prvm_fix : row.method == pit_fixPerUnit;
}

// For entries the type indexes the item-type texts, and a type without a text gives an empty text.
QString methodText(const RuleOverviewRow &row)
{
    if (row.kind == RuleKind::Address)
        return ProvisionsMethodeText(row.method);
    return ProvisionsItemTypeTexts().value(row.method);
}

// A day of 0 means no date and gives an empty cell. Any other day number is converted and shown as
// dd.MM.yyyy.
QString dateText(double day)
{
    return day == 0 ? QString() : toQDate(day).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Each reader appends to the same list, which gives the order addresses, articles, groups. A table
// that does not exist adds no rows.
QList<RuleOverviewRow> ReadRulesOverview(Connection &connection)
{
    QList<RuleOverviewRow> rows;
    readAddresses(connection, rows);
    readEntries(connection, RuleKind::Article, rows);
    readEntries(connection, RuleKind::Group, rows);
    return rows;
}

QStringList RulesOverviewTitles()
{
    return {QStringLiteral("Art"),         QStringLiteral("Nummer"), QStringLiteral("Name"),
            QStringLiteral("Artikelnummer"), QStringLiteral("Methode/Typ"), QStringLiteral("Wert"),
            QStringLiteral("Steuer"),      QStringLiteral("Ablauf"), QStringLiteral("Abgelaufen")};
}

// The value is formatted with two decimals and followed by its unit: the prvm_fix unit label for
// amounts, " %" otherwise. It is left empty when the row has no value.
QStringList RulesOverviewTexts(const RuleOverviewRow &row)
{
    QString value;
    if (hasValue(row)) {
        value = FormatFloat(QStringLiteral("0.00"), row.value)
            + (isAmount(row) ? ProvisionsUnitLabel(prvm_fix) : QStringLiteral(" %"));
    }
    QString tax;
    // Only addresses have a tax text. It takes both tax rates from the global settings at every
    // call, so the text follows the current settings rather than the time the rule was stored.
    if (row.kind == RuleKind::Address) {
        const TSettings &settings = GlobalSettings();
        tax = SteuerIndexText(SteuerIndexFromOrdinal(row.taxIndex), settings.TaxRate1, settings.TaxRate2);
    }
    // The order must match RulesOverviewTitles. RulesOverviewJson also takes the tax text from
    // position 6 of this list.
    return {kindText(row.kind), QString::number(row.key), row.name, row.articleNumber, methodText(row), value, tax,
            dateText(row.toDate), row.expired ? QStringLiteral("abgelaufen") : QString()};
}

QByteArray RulesOverviewCsv(const QList<RuleOverviewRow> &rows)
{
    // The title line comes first, then one line per row. The whole text is converted to
    // Windows-1252 once, at the end.
    QString text = CsvLine(RulesOverviewTitles());
    for (const RuleOverviewRow &row : rows)
        text += CsvLine(RulesOverviewTexts(row));
    return toCp1252(text);
}

QByteArray RulesOverviewJson(const QList<RuleOverviewRow> &rows)
{
    QJsonArray array;
    for (const RuleOverviewRow &row : rows) {
        QJsonObject object{{QStringLiteral("kind"), kindKey(row.kind)},
                           {QStringLiteral("key"), row.key},
                           {QStringLiteral("name"), row.name},
                           {QStringLiteral("method"), methodText(row)}};
        // When the row has no value, "value" and "unit" are left out rather than written as 0.
        if (hasValue(row)) {
            object.insert(QStringLiteral("value"), row.value);
            object.insert(QStringLiteral("unit"), isAmount(row) ? QStringLiteral("amount") : QStringLiteral("percent"));
        }
        if (row.kind == RuleKind::Address) {
            // The JSON tax is the same text as the CSV's "Steuer" column, taken from position 6 of
            // RulesOverviewTexts. Reordering that list would change it.
            object.insert(QStringLiteral("tax"), RulesOverviewTexts(row).at(6));
        } else {
            if (row.kind == RuleKind::Article)
                object.insert(QStringLiteral("articleNumber"), row.articleNumber);
            // A day of 0 becomes JSON null, any other day an ISO date. Address objects carry
            // neither "toDate" nor "expired".
            object.insert(QStringLiteral("toDate"), row.toDate == 0 ? QJsonValue() : QJsonValue(toQDate(row.toDate).toString(Qt::ISODate)));
            object.insert(QStringLiteral("expired"), row.expired);
        }
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace prov
