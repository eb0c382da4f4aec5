// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/columnsearchtypes.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace prov {
class DataSet;
}

namespace prov::ui {

/// What a column search did.
struct TLocateResult
{
    enum Flag { FilterActive = 1, Handled = 2, Empty = 4 };
    QString Caption; ///< the search caption to show
    int Flags = 0;
    bool has(Flag flag) const { return (Flags & flag) != 0; }
};

/// The text as a literal of the filter syntax: in double quotes, a quote inside doubled, so that
/// no typed character can end the literal or add a condition.
QString FilterTextLiteral(const QString &text);

/// "Field=\"value\"", or with \p prefix "Field=\"value*\"".
QString TextFilterExpression(const QString &fieldName, const QString &value, bool prefix);

/// The expression a typed value gives for \p fieldName by the field's type: texts as above;
/// integers "=" the number; Booleans "=1"/"=0" ("=" for anything else); floats the range 10 %
/// around the value rounded to whole numbers ("EKEU>9 and EKEU<11"); dates "=" the day. An empty
/// field name searches the value as a gross sales price in "VKEU". Nothing when the value does not
/// fit the type or the dataset lacks the field.
std::optional<QString> ColumnValueExpression(const DataSet &dataSet, const QString &fieldName, const QString &value,
                                             bool prefix);

/// Sets \p expression as the dataset's filter and switches filtering on (with the dataset's
/// notifications held back meanwhile); the flags that tell what is left.
int ApplySearchFilter(DataSet &dataSet, const QString &expression);

/// TextFilter: the text expression applied.
TLocateResult TextFilter(DataSet &dataSet, const QString &fieldName, const QString &value, bool prefix);
/// ColumnValueFilter: the typed expression applied; a value that fits no expression leaves the
/// dataset alone.
TLocateResult ColumnValueFilter(DataSet &dataSet, const QString &fieldName, const QString &value, bool prefix);

/// The index tag whose fields include \p fieldName (the field itself for an in-memory table);
/// empty when there is none.
QString IndexForField(const DataSet &dataSet, const QString &fieldName);

/// The article grid's column finders: "Lager ?" (LAART) and "Gruppe" (GRUP) open the list finder
/// with their choices, whose keys are filters; ARTN names the suite's part number finder when the
/// suite asks for it (this program has none, so typing goes on); other columns offer nothing.
ColumnChoices ArticleColumnChoices(const QString &field);

/// The article finder's column search: a chosen key of the list fields LAART and GRUP filters;
/// a text ending in "*" filters by pattern; otherwise an indexed column is sought (soft, first
/// letter capitalised when the suite asks for it) and any other column filtered by value.
TLocateResult ArticleGridSearch(DataSet &dataSet, const QString &keyField, const QString &caption, const ColumnSearchValue &value);
/// The address finder's column search: a chosen key of the list fields filters; a single blank
/// shows the records with the current record's value; "*" at the end filters by pattern;
/// otherwise an indexed column is sought and any other one filtered by prefix. Errors are swallowed.
TLocateResult AddressGridSearch(DataSet &dataSet, const QString &keyField, const QString &caption, const ColumnSearchValue &value);

} // namespace prov::ui
