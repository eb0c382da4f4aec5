// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/journal.h"
#include "journal/journalrow.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "util/error.h"

#include <QSqlQuery>
#include <QTimeZone>
#include <functional>

namespace prov {

namespace {

// The columns of the journal as this engine names them, in the order of journalrow::fields().
struct JournalColumns
{
    // The quoted stored table name, ready to use in SQL.
    QString table;
    // The stored field definitions, used to convert each value read.
    FieldList fields;
    // Quoted column names; names.at(0) is NR.
    QStringList names;
};

// The cached schema is forgotten first, so a table another session created is seen. Returns
// nullopt when there is no journal and throws Error when a field is missing.
std::optional<JournalColumns> journalColumns(Connection &connection)
{
    const QString table = QString::fromLatin1(journalrow::TableName);
    connection.forgetSchema(table);
    const TableSchema *schema = connection.schema(table);
    if (!schema)
        return std::nullopt;
    const Dialect &dialect = connection.dialect();
    JournalColumns columns{dialect.quoteName(schema->name), {}, {}};
    for (const FieldDefinition &wanted : journalrow::fields()) {
        const int index = schema->fieldIndex(wanted.name);
        if (index < 0)
            throw Error(QStringLiteral("Dem Journal fehlt das Feld %1.").arg(wanted.name));
        columns.fields.append(schema->fields.at(index));
        columns.names.append(dialect.quoteName(schema->fields.at(index).name));
    }
    return columns;
}

// Walks the entries that \p conditions (with \p values bound) select, in the order of the chain.
void walkJournal(Connection &connection, const QStringList &conditions, const QVariantList &values,
                 const std::function<void(const JournalEntry &)> &visit)
{
    // Without a table, visit is never called: readJournal returns an empty list and verifyJournal
    // reports 0 entries and an intact chain.
    const std::optional<JournalColumns> columns = journalColumns(connection);
    if (!columns)
        return;
    const Dialect &dialect = connection.dialect();
    QStringList selected;
    for (const FieldDefinition &field : columns->fields)
        selected.append(dialect.selectExpression(field));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QLatin1String(", ")), columns->table);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
    // Sorted on NR, the first column, which is the order of the chain.
    sql += QStringLiteral(" ORDER BY ") + dialect.orderTerm(columns->names.at(0), false);
    // The conditions use "?" placeholders bound by position from values, so both lists must stay
    // in the same order.
    QSqlQuery query = connection.execute(sql, values);
    QVariantList row;
    while (query.next()) {
        row.clear();
        for (qsizetype i = 0; i < columns->fields.size(); ++i)
            row.append(dialect.fromEngineValue(columns->fields.at(i), query.value(int(i))));
        visit(journalrow::fromValues(row));
    }
    query.finish();
}

// The local midnight of the day, converted to UTC and formatted like the stored ZEIT_UTC, so that
// text comparison orders correctly. At an offset of +01:00 a day begins at 23:00:00.000Z of the
// day before.
QString utcBound(const QDate &day)
{
    return QDateTime(day, QTime(0, 0)).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

} // namespace

// Falls back to the raw stored text when it cannot be parsed. Otherwise it shows the time shifted
// by the stored offset, with a sign and hours:minutes; -90 gives "-01:30" and 0 gives "+00:00".
QString journalTimeText(const JournalEntry &entry)
{
    QDateTime utc = QDateTime::fromString(entry.utcTime, Qt::ISODateWithMs);
    if (!utc.isValid())
        return entry.utcTime;
    const int offset = entry.offsetMinutes;
    const QString sign = offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return utc.toOffsetFromUtc(offset * 60).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss "))
        + sign + QStringLiteral("%1:%2").arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0')).arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
}

// Each set filter adds one condition and one bound value in the same order. The lambda maps a
// logical field name to the engine's stored name and quotes it.
QList<JournalEntry> readJournal(Connection &connection, const JournalFilter &filter)
{
    const Dialect &dialect = connection.dialect();
    auto column = [&dialect](const char *name) { return dialect.quoteName(dialect.storedName(QString::fromLatin1(name))); };
    QStringList conditions;
    QVariantList values;
    if (filter.from.isValid()) {
        conditions.append(column("ZEIT_UTC") + QStringLiteral(" >= ?"));
        values.append(utcBound(filter.from));
    }
    if (filter.to.isValid()) {
        conditions.append(column("ZEIT_UTC") + QStringLiteral(" < ?"));
        // The end day is included because the bound is the start of the following day and the
        // comparison is strict.
        values.append(utcBound(filter.to.addDays(1)));
    }
    // 0 means no filter, so an entry with adressId 0 cannot be asked for by itself.
    if (filter.adressId != 0) {
        conditions.append(column("ADRESS_ID") + QStringLiteral(" = ?"));
        values.append(filter.adressId);
    }
    if (filter.orderNumber != 0) {
        conditions.append(column("AUFTRAG") + QStringLiteral(" = ?"));
        values.append(filter.orderNumber);
    }
    QList<JournalEntry> entries;
    walkJournal(connection, conditions, values, [&entries](const JournalEntry &entry) { entries.append(entry); });
    return entries;
}

// The checks run in this order: number, previous hash, own hash. After the first break, later
// entries are skipped, so entries counts up to and including the broken one.
JournalCheck verifyJournal(Connection &connection)
{
    JournalCheck check;
    // Numbers start at 1, and the first entry's previous hash must be empty.
    qint64 expectedNumber = 1;
    QString previousHash;
    walkJournal(connection, {}, {}, [&](const JournalEntry &entry) {
        if (!check.intact())
            return;
        ++check.entries;
        if (entry.number != expectedNumber) {
            // A gap is a removed entry; a number again or out of turn one inserted.
            check.brokenAt = entry.number;
            check.reason = QStringLiteral("Eintrag %1 steht an der Stelle von Eintrag %2: Einträge fehlen oder wurden eingefügt.")
                               .arg(entry.number).arg(expectedNumber);
        } else if (entry.previousHash != previousHash) {
            check.brokenAt = entry.number;
            check.reason = QStringLiteral("Eintrag %1 nennt nicht den Hash seines Vorgängers.").arg(entry.number);
        } else if (journalrow::hashOf(entry) != entry.hash) {
            check.brokenAt = entry.number;
            check.reason = QStringLiteral("Eintrag %1 wurde nach dem Schreiben geändert: sein Hash stimmt nicht.").arg(entry.number);
        }
        // Advances even after a mismatch; the early return skips every later entry anyway.
        ++expectedNumber;
        previousHash = entry.hash;
    });
    return check;
}

} // namespace prov
