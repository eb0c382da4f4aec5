// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace prov {

class Dialect;

/// One node of a parsed filter expression.
struct FilterNode
{
    enum class Kind { And, Or, Not, Compare };
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    /// Null: "=NULL"; Empty: "=" with nothing (NULL or an empty text); Scalar: a typed value;
    /// Day: a whole day, compared by day; Pattern: a text with '*' and '?' wildcards.
    enum class ValueKind { Null, Empty, Scalar, Day, Pattern };

    Kind kind = Kind::Compare;
    std::vector<std::shared_ptr<const FilterNode>> children;
    int field = -1;
    Op op = Op::Equal;
    ValueKind valueKind = ValueKind::Scalar;
    QVariant value; ///< as the dataset interface types it (int, double, QString, bool, day number)
};

/// A filter text parsed against a field list, so that it can neither name a missing field nor
/// smuggle SQL: comparisons "Field op value" (=, <>, <, <=, >, >=), AND, OR, NOT, parentheses;
/// values: integers and decimals, NULL, TRUE/FALSE, texts in double quotes (wildcards '*' and '?'),
/// dates "DD.MM.YYYY" compared by day.
class Filter
{
public:
    Filter() = default;
    /// The filter of the tree \p root (FilterTerm makes them); none when null.
    explicit Filter(std::shared_ptr<const FilterNode> root) : m_root(std::move(root)) {}
    /// Raises prov::Error with a message naming the fault.
    static Filter parse(const QString &text, const FieldList &fields);

    bool isEmpty() const { return !m_root; }
    const std::shared_ptr<const FilterNode> &root() const { return m_root; }

    /// A WHERE condition with one '?' per bound value; \p columns are the quoted column names.
    struct Sql
    {
        QString condition;
        QVariantList values;
    };
    Sql toSql(const Dialect &dialect, const FieldList &fields, const QStringList &columns) const;

    /// Evaluates the filter on a record given by its field values (SQL's rules for NULL).
    bool matches(const FieldList &fields, const std::function<QVariant(int)> &valueOf) const;

private:
    std::shared_ptr<const FilterNode> m_root;
};

/// Case-sensitive match of \p text against a pattern with '*' (any run) and '?' (one character).
bool wildcardMatch(const QString &pattern, const QString &text);

} // namespace prov
