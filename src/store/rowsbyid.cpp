// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/rowsbyid.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/filter.h"
#include "store/filterterm.h"
#include "store/statement.h"
#include "util/error.h"

#include <algorithm>

namespace prov {

namespace {
// IDs bound by one statement.
constexpr int IdsPerStatement = 256;
} // namespace

QList<QVariantList> ReadRowsById(Connection &connection, const QString &tableName, const QList<int> &ids,
                                 const FilterTerm &filter, const QStringList &fields)
{
    const TableSchema *schema = connection.schema(tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 ist nicht vorhanden.").arg(bareTableName(tableName)));
    const Dialect &dialect = connection.dialect();
    // Gives a field's index in the schema, or raises the missing-field error where fieldIndex
    // gives -1.
    auto fieldOf = [schema](const QString &name) {
        const int index = schema->fieldIndex(name);
        if (index < 0)
            throw Error(QStringLiteral("Die Tabelle %1 hat kein Feld %2.").arg(schema->name, name));
        return index;
    };
    // The ID field must exist; its quoted column is used both in the IN list and in ORDER BY.
    const int idField = fieldOf(QStringLiteral("ID"));
    QList<int> read;
    QStringList selected;
    // read and selected run side by side: column i of the result is field read[i], selected with
    // the dialect's expression for it.
    for (const QString &name : fields) {
        read.append(fieldOf(name));
        selected.append(dialect.selectExpression(schema->fields.at(read.last())));
    }
    // The filter is applied to the materialised full rows (SELECT *), so it sees every column by
    // its quoted name in schema order, not only the selected ones.
    QStringList columns;
    for (const FieldDefinition &field : schema->fields)
        columns.append(dialect.quoteName(field.name));
    const Filter::Sql condition = filter.bind(schema->fields).toSql(dialect, schema->fields, columns);
    const QString id = columns.at(idField);

    // Kept by the connection for the next call: a payout reads the same statement per transaction.
    StatementCache statements(2, connection.statementPool());
    // In ascending parts, so that the rows of all parts come in ID order, each once.
    QList<int> sorted = ids;
    // Sorting and dropping duplicates turns ids {7, 3, 7} into {3, 7}, so a row asked for twice
    // comes once and parts never overlap.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<QVariantList> rows;
    // No IDs means no statement and an empty list. 600 IDs run as parts of 256, 256 and 88, so one
    // call gives at most two SQL texts, the cache's size.
    for (qsizetype first = 0; first < sorted.size(); first += IdsPerStatement) {
        // mid() stops at the end of the list, so the last part may be shorter.
        const QList<int> part = sorted.mid(first, IdsPerStatement);
        // Materialised first: the filter applies to the rows found by their IDs only.
        const QString sql = QStringLiteral("WITH chosen AS MATERIALIZED (SELECT * FROM %1 WHERE %2 IN (%3)) SELECT %4 FROM chosen%5 ORDER BY %2")
                                .arg(dialect.quoteName(schema->name), id,
                                     QStringList(part.size(), QStringLiteral("?")).join(QLatin1String(", ")),
                                     selected.join(QLatin1String(", ")),
                                     condition.condition.isEmpty() ? QString() : QLatin1String(" WHERE ") + condition.condition);
        QVariantList values;
        for (const int value : part)
            values.append(dialect.toEngineValue(schema->fields.at(idField), value));
        // The filter's values come after the IDs, as its placeholders follow the IN list in the
        // SQL text.
        values.append(condition.values);
        QSqlQuery &query = statements.prepared(connection.database(), sql, true);
        runPrepared(query, values);
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < read.size(); ++i)
                row.append(dialect.fromEngineValue(schema->fields.at(read.at(i)), query.value(i)));
            rows.append(row);
        }
        // The result is ended before the next part or the return, so no result stays open on the
        // cached statement.
        query.finish();
    }
    return rows;
}

} // namespace prov
