// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/dialect.h"
#include "store/filter.h"
#include "util/error.h"

#include <QHash>

namespace prov {

namespace {

using Node = FilterNode;

// Turns a filter tree into one SQL condition with '?' placeholders. Each value is appended to
// values at the moment its part of the text is written, so the values follow the order of the
// parts. A writer is meant for one tree, since values only grows.
class SqlWriter
{
public:
    // Only references are kept, so the dialect, fields and columns must outlive the writer. A
    // node's field index picks both its definition in fields and its column name in columns, so
    // the two lists must line up.
    SqlWriter(const Dialect &dialect, const FieldList &fields, const QStringList &columns)
        : m_dialect(dialect), m_fields(fields), m_columns(columns)
    {
    }

    QString write(const Node &node)
    {
        // Not writes only its first child, so a Not node needs exactly one child.
        switch (node.kind) {
        case Node::Kind::And:
            return joined(node, QStringLiteral(" AND "));
        case Node::Kind::Or:
            return orList(node);
        case Node::Kind::Not:
            return QStringLiteral("NOT (%1)").arg(write(*node.children.front()));
        case Node::Kind::Compare:
            return comparison(node);
        }
        return QString();
    }

    // Filled as a side effect of write(); toSql reads it once the whole tree is written.
    QVariantList values;

private:
    QString joined(const Node &node, const QString &separator)
    {
        QStringList parts;
        for (const auto &child : node.children)
            parts.append(write(*child));
        return QLatin1Char('(') + parts.join(separator) + QLatin1Char(')');
    }

    // Only "=" with a plain value can join an IN list. Day, pattern, NULL and empty comparisons
    // keep their own conditions, because they bind zero, one or two values in their own way.
    static bool isPlainEquality(const Node &node)
    {
        return node.kind == Node::Kind::Compare && node.op == Node::Op::Equal && node.valueKind == Node::ValueKind::Scalar;
    }

    // Long chains "ID=1 OR ID=2 OR ..." become one IN list per field.
    QString orList(const Node &node)
    {
        QStringList parts;
        // Equalities are grouped by field index. fieldOrder keeps the order in which each field
        // first appears, because QHash has no defined order and the placeholders must match
        // values.
        QHash<int, QList<const Node *>> equalities;
        QList<int> fieldOrder;
        for (const auto &child : node.children) {
            if (!isPlainEquality(*child)) {
                // Children that cannot merge are written first, together with their values, so
                // their parts come before all IN lists in both the text and values.
                parts.append(write(*child));
                continue;
            }
            auto &list = equalities[child->field];
            if (list.isEmpty())
                fieldOrder.append(child->field);
            list.append(child.get());
        }
        for (int field : std::as_const(fieldOrder)) {
            const auto &list = equalities.value(field);
            for (const Node *equality : list)
                values.append(bound(*equality));
            // For example, "ID=1 OR Name='x' OR ID=2" gives values 1, 2, 'x' and "(ID IN (?,?) OR
            // Name = ?)". For two values the text is "?," repeated once, then "?".
            parts.append(list.size() == 1 ? QStringLiteral("%1 = ?").arg(m_columns.at(field))
                                          : QStringLiteral("%1 IN (%2)").arg(m_columns.at(field), QStringLiteral("?,").repeated(list.size() - 1) + QLatin1Char('?')));
        }
        return QLatin1Char('(') + parts.join(QLatin1String(" OR ")) + QLatin1Char(')');
    }

    // Converts a parsed value to the form the engine stores: the day number of a date field goes
    // through toEngineDate, and booleans and memo texts go through the dialect. Other values stay
    // as the parser typed them.
    QVariant bound(const Node &node) const
    {
        const FieldDefinition &field = m_fields.at(node.field);
        if (field.type == FieldType::DateTime)
            return m_dialect.toEngineDate(node.value.toDouble());
        if (field.type == FieldType::Boolean)
            return m_dialect.toEngineBoolean(node.value.toBool());
        if (field.type == FieldType::Memo)
            return m_dialect.toEngineValue(field, node.value);
        return node.value;
    }

    static QString symbol(Node::Op op)
    {
        switch (op) {
        case Node::Op::Equal: return QStringLiteral("=");
        case Node::Op::NotEqual: return QStringLiteral("<>");
        case Node::Op::Less: return QStringLiteral("<");
        case Node::Op::LessEqual: return QStringLiteral("<=");
        case Node::Op::Greater: return QStringLiteral(">");
        case Node::Op::GreaterEqual: return QStringLiteral(">=");
        }
        return QString();
    }

    QString comparison(const Node &node)
    {
        const QString &column = m_columns.at(node.field);
        const FieldDefinition &field = m_fields.at(node.field);
        const bool equal = node.op == Node::Op::Equal;
        switch (node.valueKind) {
        case Node::ValueKind::Empty:
            // A text field can hold either NULL or '', so "empty" tests both. Other types have no
            // empty text and fall through to a plain NULL test.
            if (field.type == FieldType::String || field.type == FieldType::Memo)
                return equal ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                             : QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column);
            [[fallthrough]];
        case Node::ValueKind::Null:
            // Equal gives "IS NULL"; every other operator gives "IS NOT NULL".
            return QStringLiteral("%1 IS %2NULL").arg(column, equal ? QString() : QStringLiteral("NOT "));
        case Node::ValueKind::Pattern: {
            // The pattern is turned into the dialect's wildcard form and then bound. A memo field
            // converts it the same way as a stored memo value. Every operator other than Equal
            // negates the condition.
            const QString pattern = m_dialect.wildcardPattern(node.value.toString());
            values.append(field.type == FieldType::Memo ? m_dialect.toEngineValue(field, pattern) : QVariant(pattern));
            return equal ? m_dialect.wildcardCondition(column) : QStringLiteral("NOT (%1)").arg(m_dialect.wildcardCondition(column));
        }
        case Node::ValueKind::Day:
            return dayComparison(node, column);
        case Node::ValueKind::Scalar:
            values.append(bound(node));
            return QStringLiteral("%1 %2 ?").arg(column, symbol(node.op));
        }
        return QString();
    }

    // A day stands for all its moments: "<= day" is "< next day", "> day" is ">= next day".
    QString dayComparison(const Node &node, const QString &column)
    {
        const double day = node.value.toDouble();
        const QVariant start = m_dialect.dayBoundary(day);
        // Both bounds are taken for every operator, even when only one is bound. For example, with
        // day 45000, "<= day" binds dayBoundary(45001) and tests "< ?", which takes in every
        // moment of day 45000.
        const QVariant end = m_dialect.dayBoundary(day + 1);
        switch (node.op) {
        case Node::Op::Equal:
            values << start << end;
            return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
        case Node::Op::NotEqual:
            values << start << end;
            return QStringLiteral("(%1 < ? OR %1 >= ?)").arg(column);
        case Node::Op::Less:
            values << start;
            return QStringLiteral("%1 < ?").arg(column);
        case Node::Op::LessEqual:
            values << end;
            return QStringLiteral("%1 < ?").arg(column);
        case Node::Op::Greater:
            values << end;
            return QStringLiteral("%1 >= ?").arg(column);
        case Node::Op::GreaterEqual:
            values << start;
            return QStringLiteral("%1 >= ?").arg(column);
        }
        return QString();
    }

    const Dialect &m_dialect;
    const FieldList &m_fields;
    const QStringList &m_columns;
};

} // namespace

Filter::Sql Filter::toSql(const Dialect &dialect, const FieldList &fields, const QStringList &columns) const
{
    Sql sql;
    // Without a tree the result has an empty condition and no values, which means every row.
    if (!m_root)
        return sql;
    SqlWriter writer(dialect, fields, columns);
    sql.condition = writer.write(*m_root);
    sql.values = writer.values;
    // Room is left for the values of the navigation conditions.
    if (sql.values.size() > dialect.maxParameters() - 100)
        throw Error(QStringLiteral("Der Filter ist zu lang: er vergleicht mit %1 Werten.").arg(sql.values.size()));
    return sql;
}

} // namespace prov
