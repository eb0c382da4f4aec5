// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/rules/ruletexts.h"

#include "rules/provisionstypes.h"
#include "rules/rulenames.h"
#include "store/dataset.h"
#include "util/country.h"
#include "util/numberformat.h"

namespace prov::ui {

namespace {

// Formats with two decimals; the caller appends a percent sign or the currency text.
const QString AmountPattern = QStringLiteral("#############0.00");

// Yields an invalid QVariant when the table has no such field.
QVariant recordValue(const DataSet &rules, const QVariantList &record, const QString &field)
{
    const int index = rules.findField(field);
    return index < 0 ? QVariant() : record.value(index);
}

} // namespace

// Field names are compared in upper case, so the case of the argument does not matter. An unknown
// field gives an empty text and a TODATE of 0 gives "kein". VALUE is formatted by the row's TYPE
// as a percentage or a currency amount; other types fall through to the generic field text. GRUP
// becomes the group's name.
QString EntryCellText(const DataSet &rules, const QString &field, const QVariantList &record)
{
    const int index = rules.findField(field);
    if (index < 0)
        return {};
    const QVariant value = record.value(index);
    const QString upper = field.toUpper();
    if (upper == QLatin1String("TODATE") && value.toDouble() == 0)
        return QStringLiteral("kein");
    if (upper == QLatin1String("VALUE")) {
        switch (recordValue(rules, record, QStringLiteral("TYPE")).toInt()) {
        case pit_fromSalesNet:
            return FormatFloat(AmountPattern, value.toDouble()) + QStringLiteral(" %");
        case pit_fixPerUnit:
            return FormatFloat(AmountPattern + countrySettings().CurrencyText, value.toDouble());
        default:
            break;
        }
    }
    if (upper == QLatin1String("GRUP"))
        return ArticleGroupName(value.toInt());
    return fieldValueText(rules.fieldDefinitions().at(index), value);
}

} // namespace prov::ui
