// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/filterterm.h"

#include "store/datevalues.h"
#include "util/error.h"

#include <cmath>

namespace prov {

namespace {

using Node = FilterNode;

// Matches names case-insensitively and takes the first match. It writes the matching position into
// index as it searches, which is how comparison() sets the node's field. Throws when no field has
// the name.
const FieldDefinition &fieldNamed(const FieldList &fields, const QString &name, int &index)
{
    for (index = 0; index < fields.size(); ++index) {
        if (fields.at(index).name.compare(name, Qt::CaseInsensitive) == 0)
            return fields.at(index);
    }
    throw Error(QStringLiteral("Der Filter nennt das unbekannte Feld \"%1\".").arg(name));
}

// Always throws. [[noreturn]] lets comparison() end on this call without a return.
[[noreturn]] void doesNotFit(const QVariant &value, const FieldDefinition &field)
{
    throw Error(QStringLiteral("Der Filterwert \"%1\" passt nicht zu Feld \"%2\".").arg(value.toString(), field.name));
}

// The value as the parser types it for the field: ints and whole numbers as int, other numbers as
// double, dates as the day number of a whole day.
std::shared_ptr<Node> comparison(const FieldList &fields, const QString &name, Node::Op op, const QVariant &value)
{
    auto node = std::make_shared<Node>();
    const FieldDefinition &field = fieldNamed(fields, name, node->field);
    node->op = op;
    // A null value becomes a NULL test whatever the field's type, and it keeps op.
    if (value.isNull()) {
        node->valueKind = Node::ValueKind::Null;
        return node;
    }
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Smallint:
    case FieldType::Float:
    case FieldType::Currency: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Texts, bools and dates are refused even though QVariant converts them to double. NaN and
        // infinities are refused as well.
        if (!ok || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool
            || value.typeId() == QMetaType::QDate || !std::isfinite(number))
            doesNotFit(value, field);
        // The bound of 2^31 keeps int(number) from overflowing. For example, 3.0 becomes int 3. On
        // a Float field, 3.5 and 3e9 stay double. On an Integer field, both throw.
        const bool integral = std::abs(number) < 2147483648.0 && number == std::trunc(number);
        if (!integral && field.type != FieldType::Float && field.type != FieldType::Currency)
            doesNotFit(value, field);
        node->value = integral ? QVariant(int(number)) : QVariant(number);
        return node;
    }
    case FieldType::Boolean:
        if (value.typeId() != QMetaType::Bool)
            doesNotFit(value, field);
        node->value = value.toBool();
        return node;
    case FieldType::DateTime:
        if (value.typeId() != QMetaType::QDate || !value.toDate().isValid())
            doesNotFit(value, field);
        // A date compares as a whole day, which SqlWriter turns into bounds on moments.
        node->valueKind = Node::ValueKind::Day;
        node->value = dayNumberFromStored(value.toDate());
        return node;
    case FieldType::String:
    case FieldType::Memo:
        if (value.typeId() != QMetaType::QString)
            doesNotFit(value, field);
        // Never a pattern: a code's text is compared as it stands.
        node->value = value.toString();
        return node;
    case FieldType::Blob:
        // No value fits a Blob field; the break leads to the throw below, as does any type this
        // switch does not list.
        break;
    }
    doesNotFit(value, field);
}

FilterTerm::Make single(const QString &field, Node::Op op, const QVariant &value)
{
    // Captures copies of the name, op and value. The field is looked up only when bind() gets a
    // table's fields, so an unknown field or unfitting value throws then, not here.
    return [field, op, value](const FieldList &fields) { return Filter(comparison(fields, field, op, value)); };
}

} // namespace

FilterTerm FilterTerm::compare(const QString &field, FilterNode::Op op, const QVariant &value)
{
    // Refusing null here keeps isNull() as the only way to a NULL test.
    if (value.isNull())
        throw Error(QStringLiteral("Der Filter vergleicht Feld \"%1\" mit keinem Wert.").arg(field));
    return FilterTerm(single(field, op, value));
}

FilterTerm FilterTerm::equal(const QString &field, const QVariant &value)
{
    return compare(field, Node::Op::Equal, value);
}

FilterTerm FilterTerm::isNull(const QString &field)
{
    return FilterTerm(single(field, Node::Op::Equal, QVariant()));
}

FilterTerm FilterTerm::dayRange(const QString &field, const QDate &first, const QDate &last)
{
    if (!first.isValid() && !last.isValid())
        throw Error(QStringLiteral("Der Filter auf Feld \"%1\" braucht einen ersten oder letzten Tag.").arg(field));
    if (!last.isValid())
        return compare(field, Node::Op::GreaterEqual, first);
    if (!first.isValid())
        return compare(field, Node::Op::LessEqual, last);
    // If first is later than last, no day fulfils both conditions, so the filter matches no row.
    return compare(field, Node::Op::GreaterEqual, first) && compare(field, Node::Op::LessEqual, last);
}

FilterTerm FilterTerm::anyOf(const QString &field, const QList<int> &values)
{
    if (values.isEmpty())
        throw Error(QStringLiteral("Der Filter auf Feld \"%1\" braucht mindestens einen Wert.").arg(field));
    return FilterTerm([field, values](const FieldList &fields) {
        // One value gives a plain comparison rather than an Or with one child.
        if (values.size() == 1)
            return Filter(comparison(fields, field, Node::Op::Equal, values.first()));
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Or;
        for (int value : values)
            node->children.push_back(comparison(fields, field, Node::Op::Equal, value));
        return Filter(node);
    });
}

FilterTerm FilterTerm::parsed(const QString &text)
{
    // The text is parsed again on each bind, so its syntax errors surface there.
    return FilterTerm([text](const FieldList &fields) { return Filter::parse(text, fields); });
}

FilterTerm FilterTerm::joined(bool both, const FilterTerm &first, const FilterTerm &second)
{
    return FilterTerm([both, first, second](const FieldList &fields) {
        const Filter a = first.bind(fields);
        const Filter b = second.bind(fields);
        // No filter is every row: it adds nothing to AND and makes OR every row.
        if (a.isEmpty() || b.isEmpty())
            return both ? (a.isEmpty() ? b : a) : Filter();
        auto node = std::make_shared<Node>();
        node->kind = both ? Node::Kind::And : Node::Kind::Or;
        node->children = {a.root(), b.root()};
        return Filter(node);
    });
}

FilterTerm FilterTerm::operator&&(const FilterTerm &other) const
{
    return joined(true, *this, other);
}

FilterTerm FilterTerm::operator||(const FilterTerm &other) const
{
    return joined(false, *this, other);
}

Filter FilterTerm::bind(const FieldList &fields) const
{
    // A default-made term has no maker and binds to no filter.
    return m_make ? m_make(fields) : Filter();
}

} // namespace prov
