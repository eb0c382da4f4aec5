// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/filter.h"

#include "util/cp1252.h"

#include <cmath>

namespace prov {

namespace {

using Node = FilterNode;

// SQL's three-valued logic, so that a table and an in-memory table agree on NULLs.
enum class Truth { False, True, Unknown };

Truth truthOf(bool value)
{
    return value ? Truth::True : Truth::False;
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// Byte arrays are decoded as CP1252, as the dataset stores texts.
QString textOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QByteArray ? fromCp1252(value.toByteArray()) : value.toString();
}

// order is negative, zero or positive, as a compare gives it. The final false is reached only for
// a value outside the enum.
bool compareResult(int order, Node::Op op)
{
    switch (op) {
    case Node::Op::Equal: return order == 0;
    case Node::Op::NotEqual: return order != 0;
    case Node::Op::Less: return order < 0;
    case Node::Op::LessEqual: return order <= 0;
    case Node::Op::Greater: return order > 0;
    case Node::Op::GreaterEqual: return order >= 0;
    }
    return false;
}

class Evaluator
{
public:
    // Holds references only, so fields and valueOf must outlive the evaluator; matches keeps both
    // alive for the duration of one call.
    Evaluator(const FieldList &fields, const std::function<QVariant(int)> &valueOf) : m_fields(fields), m_valueOf(valueOf) {}

    Truth evaluate(const Node &node) const
    {
        switch (node.kind) {
        case Node::Kind::And: {
            // Any False child decides at once; otherwise one Unknown child makes the result
            // Unknown. So True AND Unknown gives Unknown, while False AND Unknown gives False.
            Truth result = Truth::True;
            for (const auto &child : node.children) {
                const Truth part = evaluate(*child);
                if (part == Truth::False)
                    return Truth::False;
                if (part == Truth::Unknown)
                    result = Truth::Unknown;
            }
            return result;
        }
        case Node::Kind::Or: {
            // The mirror image of And: True OR Unknown gives True, and False OR Unknown gives
            // Unknown.
            Truth result = Truth::False;
            for (const auto &child : node.children) {
                const Truth part = evaluate(*child);
                if (part == Truth::True)
                    return Truth::True;
                if (part == Truth::Unknown)
                    result = Truth::Unknown;
            }
            return result;
        }
        case Node::Kind::Not: {
            // NOT keeps Unknown as Unknown, so with x NULL neither "x = 5" nor "NOT x = 5"
            // matches.
            const Truth inner = evaluate(*node.children.front());
            return inner == Truth::Unknown ? Truth::Unknown : truthOf(inner == Truth::False);
        }
        case Node::Kind::Compare:
            return compare(node);
        }
        return Truth::Unknown;
    }

private:
    Truth compare(const Node &node) const
    {
        const FieldType type = m_fields.at(node.field).type;
        const QVariant value = m_valueOf(node.field);
        const bool null = !value.isValid() || value.isNull();
        const bool equal = node.op == Node::Op::Equal;
        switch (node.valueKind) {
        case Node::ValueKind::Empty:
            // Any op other than Equal acts as NotEqual here; the parser gives Empty and Null only
            // = or <>. For a text field, Empty matches both NULL and "", while for other types it
            // matches only NULL.
            if (isText(type))
                return truthOf((null || textOf(value).isEmpty()) == equal);
            return truthOf(null == equal);
        case Node::ValueKind::Null:
            return truthOf(null == equal);
        default:
            break;
        }
        // Every remaining comparison against a NULL value is Unknown, so the record matches
        // neither the comparison nor its negation.
        if (null)
            return Truth::Unknown;
        if (node.valueKind == Node::ValueKind::Pattern)
            return truthOf(wildcardMatch(node.value.toString(), textOf(value)) == equal);
        if (node.valueKind == Node::ValueKind::Day) {
            // floor drops the time, so a stored 45000.75 counts as day 45000 and equals a wanted
            // day of 45000.
            const double day = std::floor(value.toDouble());
            const double wanted = node.value.toDouble();
            return truthOf(compareResult(day < wanted ? -1 : (day > wanted ? 1 : 0), node.op));
        }
        // QString::compare is case-sensitive, so "a" sorts after "B".
        if (isText(type))
            return truthOf(compareResult(textOf(value).compare(node.value.toString()), node.op));
        // Numbers and Booleans compare as doubles, with true read as 1 and false as 0.
        const double left = value.toDouble();
        const double right = node.value.toDouble();
        return truthOf(compareResult(left < right ? -1 : (left > right ? 1 : 0), node.op));
    }

    const FieldList &m_fields;
    const std::function<QVariant(int)> &m_valueOf;
};

} // namespace

bool Filter::matches(const FieldList &fields, const std::function<QVariant(int)> &valueOf) const
{
    if (!m_root)
        return true;
    // Only True matches, so a record whose result is Unknown is left out, as an SQL WHERE clause
    // would leave it out.
    return Evaluator(fields, valueOf).evaluate(*m_root) == Truth::True;
}

bool wildcardMatch(const QString &pattern, const QString &text)
{
    // Iterative matching with one backtrack point for the last '*'.
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starPattern = -1;
    qsizetype starText = 0;
    // Example: the pattern "a*c" on "abbc". The '*' at p=1 records starText=1. 'c' then fails
    // against 'b' twice, each time letting the star take one more character, until t=3 matches
    // 'c'.
    while (t < text.size()) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == text.at(t))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starPattern = p++;
            starText = t;
        } else if (starPattern >= 0) {
            // Retries the pattern just after the last '*', with that star swallowing one more
            // character of the text.
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace prov
