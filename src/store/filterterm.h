// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/filter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace prov {

/// A filter that code makes: the tree the text parser makes, built from field names and typed
/// values without a text in between, and checked against a table's fields when it is applied.
/// A text value is compared as it stands: quotes, operators, '*' and '?' in it are no syntax.
/// Filters that users and settings write stay texts (Filter::parse).
class FilterTerm
{
public:
    using Make = std::function<Filter(const FieldList &)>;

    /// No filter: every row.
    FilterTerm() = default;
    /// \p field compared with \p value by \p op: a number, a bool, a text, or a QDate (a whole
    /// day, on a date field: "<=" takes in its last moment).
    static FilterTerm compare(const QString &field, FilterNode::Op op, const QVariant &value);
    /// \p field = \p value, as compare().
    static FilterTerm equal(const QString &field, const QVariant &value);
    /// \p field is NULL (the text "Field=NULL").
    static FilterTerm isNull(const QString &field);
    /// The days \p first through \p last of a date field; an invalid date leaves its bound out.
    static FilterTerm dayRange(const QString &field, const QDate &first, const QDate &last);
    /// \p field equals one of \p values; raises prov::Error for an empty list.
    static FilterTerm anyOf(const QString &field, const QList<int> &values);
    /// The filter text \p text, parsed when it is applied (a user's or a setting's filter).
    static FilterTerm parsed(const QString &text);

    FilterTerm operator&&(const FilterTerm &other) const;
    FilterTerm operator||(const FilterTerm &other) const;

    /// The filter for a table with \p fields; raises prov::Error for an unknown field or a value
    /// that does not fit its field.
    Filter bind(const FieldList &fields) const;

private:
    explicit FilterTerm(Make make) : m_make(std::move(make)) {}
    static FilterTerm joined(bool both, const FilterTerm &first, const FilterTerm &second);
    Make m_make;
};

} // namespace prov
