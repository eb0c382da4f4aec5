// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/finders/columnsearch.h"

#include "store/connection.h"
#include "store/dataset.h"
#include "store/settings.h"
#include "store/table.h"
#include "ui/common/cursors.h"
#include "util/amounts.h"
#include "util/dates.h"
#include "util/error.h"

#include <QLocale>
#include <cmath>

namespace prov::ui {

namespace {

// The seek text is cut to at most this many characters before it reaches SeekKey, after any
// capitalising.
constexpr int kLongestSeekText = 51;

// The comparison ignores case, so a key field "laart" counts as the list field "LAART".
bool isListField(const QString &keyField, const QStringList &listFields)
{
    return listFields.contains(keyField, Qt::CaseInsensitive);
}

std::optional<double> number(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Halves to the even neighbour, as the range bounds are rounded.
QString roundedBound(double value)
{
    // Under the default rounding mode, 22.5 gives "22" and 27.5 gives "28"; no decimals are
    // printed.
    return QString::number(std::nearbyint(value), 'f', 0);
}

QString priceRange(const QString &fieldName, double value)
{
    // Both bounds are strict and sit at 90 % and 110 %: for 25 they are 22.5 and 27.5, giving
    // "EKEU>22 and EKEU<28", with the field name used twice through %1.
    return QStringLiteral("%1>%2 and %1<%3").arg(fieldName, roundedBound(value * 0.9), roundedBound(value * 1.1));
}

// Returns false and leaves the dataset untouched when no index covers the field; otherwise it
// switches the dataset's current index to that tag before seeking, and the switch outlasts the
// call.
bool setsSoftSeek(DataSet &dataSet, const QString &keyField, const QString &value)
{
    const QString index = IndexForField(dataSet, keyField);
    if (index.isEmpty())
        return false;
    dataSet.setIndexName(index);
    QString seekText = value;
    if (GlobalSettings().CapitalizeSearchText && !seekText.isEmpty())
        seekText = seekText.left(1).toUpper() + seekText.mid(1);
    SeekKey(dataSet, seekText.left(kLongestSeekText), false);
    return true;
}

int emptyFlag(DataSet &dataSet)
{
    return dataSet.isEmpty() ? TLocateResult::Empty : 0;
}

// The list-field rule: the chosen key is the program's own expression.
std::optional<TLocateResult> listFieldFilter(DataSet &dataSet, const QStringList &listFields, const QString &keyField,
                                             const QString &caption, const ColumnSearchValue &value)
{
    // Applies only to a value picked from the list (chosenKey) on a list field; typed text falls
    // through to the caller's other rules.
    if (!value.chosenKey || !isListField(keyField, listFields))
        return std::nullopt;
    TLocateResult result;
    result.Caption = caption;
    // The picked text is itself the filter, for example "LAART=1" from ArticleColumnChoices, so it
    // is applied unchanged; the caption is the one passed in, not the text.
    result.Flags = TLocateResult::Handled | ApplySearchFilter(dataSet, value.text);
    return result;
}

} // namespace

QString FilterTextLiteral(const QString &text)
{
    QString doubled = text;
    // Example: ab"c becomes "ab""c".
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString TextFilterExpression(const QString &fieldName, const QString &value, bool prefix)
{
    // The "*" goes inside the quotes: field NAME, value Mül and prefix give NAME="Mül*".
    return fieldName + QLatin1Char('=') + FilterTextLiteral(prefix ? value + QLatin1Char('*') : value);
}

std::optional<QString> ColumnValueExpression(const DataSet &dataSet, const QString &fieldName, const QString &value, bool prefix)
{
    if (fieldName.isEmpty()) {
        // With no field name the value must parse as a number; RemovePercent with the first tax
        // rate turns the typed amount before the ±10 % range is built on VKEU.
        const std::optional<double> gross = number(value);
        if (!gross)
            return std::nullopt;
        return priceRange(QStringLiteral("VKEU"), RemovePercent(true, *gross, TaxRateByIndex(0)));
    }
    const int field = dataSet.findField(fieldName);
    // A field the dataset does not have gives nothing, so ColumnValueFilter leaves the filter
    // alone.
    if (field < 0)
        return std::nullopt;
    const FieldDefinition definition = dataSet.fieldDefinitions().at(field);
    switch (definition.type) {
    case FieldType::String:
    case FieldType::Memo:
        return TextFilterExpression(fieldName, value, prefix);
    case FieldType::Integer:
    case FieldType::Smallint:
    case FieldType::AutoInc: {
        bool ok = false;
        // " 42 " gives "ID=42"; "4.2" or "abc" fail to parse and give nothing.
        const int integer = value.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        return fieldName + QLatin1Char('=') + QString::number(integer);
    }
    case FieldType::Boolean: {
        const QString text = value.trimmed().toLower();
        // The text is compared after trimming and lower-casing, so "JA" and " True " both give
        // "=1".
        if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("wahr") || text == QLatin1String("ja"))
            return fieldName + QStringLiteral("=1");
        if (text == QLatin1String("0") || text == QLatin1String("false") || text == QLatin1String("falsch") || text == QLatin1String("nein"))
            return fieldName + QStringLiteral("=0");
        return fieldName + QLatin1Char('=');
    }
    case FieldType::Float:
    case FieldType::Currency: {
        const std::optional<double> amount = number(value);
        if (!amount)
            return std::nullopt;
        return priceRange(fieldName, *amount);
    }
    case FieldType::DateTime: {
        const DateTime day = DisplayTextToDate(value.trimmed());
        // A date of 0 is taken as text that could not be read.
        if (day == 0)
            return std::nullopt;
        // The day is written back through DateToDisplayText, so the comparison uses the display
        // form of the parsed date rather than the text as typed.
        return fieldName + QLatin1Char('=') + FilterTextLiteral(DateToDisplayText(day));
    }
    case FieldType::Blob:
        break;
    }
    return std::nullopt;
}

int ApplySearchFilter(DataSet &dataSet, const QString &expression)
{
    {
        // Scoped so that the disabler ends before eof() is read.
        ControlsDisabler quiet(dataSet);
        // A new filter always starts at the first record: nothing there means nothing is left.
        dataSet.setFilter(expression);
        dataSet.setFiltered(true);
    }
    // Returns exactly one of Empty or FilterActive and never Handled; callers add Handled
    // themselves.
    return dataSet.eof() ? TLocateResult::Empty : TLocateResult::FilterActive;
}

TLocateResult TextFilter(DataSet &dataSet, const QString &fieldName, const QString &value, bool prefix)
{
    TLocateResult result;
    result.Flags = ApplySearchFilter(dataSet, TextFilterExpression(fieldName, value, prefix));
    return result;
}

TLocateResult ColumnValueFilter(DataSet &dataSet, const QString &fieldName, const QString &value, bool prefix)
{
    TLocateResult result;
    // When the value fits no expression, the flags stay 0 and the dataset's filter is not touched.
    if (const std::optional<QString> expression = ColumnValueExpression(dataSet, fieldName, value, prefix))
        result.Flags = ApplySearchFilter(dataSet, *expression);
    return result;
}

QString IndexForField(const DataSet &dataSet, const QString &fieldName)
{
    if (fieldName.isEmpty())
        return {};
    // For a Table the index comes from its connection's schema; without a connection or a schema
    // there is no index.
    if (const auto *table = qobject_cast<const Table *>(&dataSet)) {
        const TableSchema *schema = table->connection() ? table->connection()->schema(table->tableName()) : nullptr;
        if (!schema)
            return {};
        for (const IndexInfo &index : schema->indexes) {
            // The first index in schema order whose field list holds the field wins, even when the
            // field is not that index's first field.
            if (index.fields.contains(fieldName, Qt::CaseInsensitive))
                return index.tag;
        }
        return {};
    }
    // Other datasets answer with the field's name as defined, in its stored case, or with empty
    // text when the field is missing.
    return dataSet.hasField(fieldName) ? dataSet.fieldDefinitions().at(dataSet.findField(fieldName)).name : QString();
}

ColumnChoices ArticleColumnChoices(const QString &field)
{
    const QString listClass = QStringLiteral("TFGridFinderListClass");
    // showValues and keyValues run in parallel: the first entry names the finder class and pairs
    // with the bare field name, and each later entry pairs a shown choice with its filter.
    ColumnChoices choices;
    if (field.compare(QLatin1String("ARTN"), Qt::CaseInsensitive) == 0) {
        // ARTN gets only a finder class and no keys, and only when the setting asks for it.
        if (GlobalSettings().PrinterDefaults.IncludePartsNoSelector)
            choices.showValues = {QStringLiteral("TFGridFinderEditClass")};
    } else if (field.compare(QLatin1String("LAART"), Qt::CaseInsensitive) == 0) {
        choices.showValues = {listClass, QStringLiteral("Alle Lagerartikel zeigen"), QStringLiteral("Nur Nichtlagerartikel zeigen")};
        choices.keyValues = {QStringLiteral("LAART"), QStringLiteral("LAART=1"), QStringLiteral("LAART=0")};
    } else if (field.compare(QLatin1String("GRUP"), Qt::CaseInsensitive) == 0) {
        choices.showValues = {listClass};
        choices.keyValues = {QStringLiteral("GRUP")};
        for (const TPartGroup &group : GlobalSettings().ArticleGroups) {
            choices.showValues.append(group.Name);
            // There is one choice per configured article group; for example, group number 3 gives
            // the key "GRUP=3".
            choices.keyValues.append(QStringLiteral("GRUP=") + QString::number(group.Number));
        }
    }
    return choices;
}

TLocateResult ArticleGridSearch(DataSet &dataSet, const QString &keyField, const QString &caption, const ColumnSearchValue &value)
{
    CursorGuard wait;
    if (value.text.isEmpty())
        return {};
    if (auto listed = listFieldFilter(dataSet, {QStringLiteral("LAART"), QStringLiteral("GRUP")}, keyField, caption, value))
        return *listed;
    TLocateResult result;
    // A trailing "*" skips the seek, since a pattern needs a filter.
    if (!value.text.endsWith(QLatin1Char('*')) && setsSoftSeek(dataSet, keyField, value.text)) {
        // A seek sets no filter and no caption, only Handled plus Empty for an empty dataset.
        result.Flags = TLocateResult::Handled | emptyFlag(dataSet);
        return result;
    }
    // Reaching here with a text that has no "*" means no index was found, so the filter matches by
    // prefix; a text ending in "*" keeps its star as the pattern.
    const bool prefix = !value.text.endsWith(QLatin1Char('*'));
    result = ColumnValueFilter(dataSet, keyField, value.text, prefix);
    result.Caption = value.text;
    // Handled is added even when the value fit no expression and nothing was filtered.
    result.Flags |= TLocateResult::Handled;
    return result;
}

TLocateResult AddressGridSearch(DataSet &dataSet, const QString &keyField, const QString &caption, const ColumnSearchValue &value)
{
    CursorGuard wait;
    TLocateResult result;
    if (value.text.isEmpty())
        return result;
    QStringList listFields = {QStringLiteral("adr_44_"), QStringLiteral("ADR_47_")};
    if (GlobalSettings().PrinterDefaults.IncludeAdressGroupSelector)
        listFields.prepend(QStringLiteral("GR"));
    // An Error from any step leaves the result as it stood before that step, so Handled is not
    // set.
    try {
        if (auto listed = listFieldFilter(dataSet, listFields, keyField, caption, value))
            return *listed;
        if (value.text == QLatin1String(" ")) {
            // A single blank filters for exactly the current record's value in the key field, and
            // that value becomes the caption.
            const QString current = dataSet.fieldByName(keyField).asString();
            result = TextFilter(dataSet, keyField, current, false);
            result.Caption = current;
        } else if (value.text.endsWith(QLatin1Char('*'))) {
            // The typed text, with its "*", is the pattern; no caption is set.
            result = TextFilter(dataSet, keyField, value.text, false);
        } else if (setsSoftSeek(dataSet, keyField, value.text)) {
            // setsSoftSeek has just set the index, so this asks which tag it chose; only for NNAME
            // is the passed caption shown.
            if (dataSet.indexName().compare(QLatin1String("NNAME"), Qt::CaseInsensitive) == 0)
                result.Caption = caption;
        } else {
            // With no index for the column, the text is matched as a prefix.
            result = TextFilter(dataSet, keyField, value.text, true);
        }
        result.Flags |= TLocateResult::Handled;
    } catch (const Error &) {
        // A search the data cannot answer leaves the finder as it is.
    }
    return result;
}

} // namespace prov::ui
