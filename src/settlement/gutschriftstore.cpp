// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/gutschriftstore.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/table.h"
#include "util/error.h"

#include <QSqlQuery>

namespace prov {

namespace {

// The stored documents, one row per number, with the full document in DATEN.
const char *const DocumentTable = "PROVGUTSCHRIFT";
// One counter row per year; LETZTE holds the last serial given out.
const char *const CounterTable = "PROVGSNUMMER";
// The holds: each row ties an order ID to the Gutschrift that pays its commission.
const char *const HoldTable = "PROVGSBELEGT";
// The archived files of each number, with their SHA-256.
const char *const FileTable = "PROVGSDATEI";

// What createTables needs for each table: name, fields with type and size, and indexes.
struct TableDefinition
{
    const char *name;
    FieldList fields;
    IndexList indexes;
};

const QList<TableDefinition> &tableDefinitions()
{
    // The third value of each index entry marks it unique. NUMMER is unique in the document table,
    // JAHR in the counter table, ORGID in the hold table and DATEI in the file table.
    static const QList<TableDefinition> tables = {
        {DocumentTable,
         {{QStringLiteral("ID"), FieldType::AutoInc, 0},
          {QStringLiteral("NUMMER"), FieldType::String, 20},
          {QStringLiteral("ART"), FieldType::Integer, 0},
          {QStringLiteral("ORIGINAL"), FieldType::String, 20},
          {QStringLiteral("ADRESS_ID"), FieldType::Integer, 0},
          {QStringLiteral("DATUM"), FieldType::String, 10},
          {QStringLiteral("PERIODE"), FieldType::String, 60},
          {QStringLiteral("NETTO"), FieldType::Float, 0},
          {QStringLiteral("BRUTTO"), FieldType::Float, 0},
          {QStringLiteral("DATEN"), FieldType::Blob, 1}},
         {{QStringLiteral("NUMMER"), QStringLiteral("NUMMER"), true},
          // A Gutschrift is cancelled at most once; NULL (no original) may repeat.
          {QStringLiteral("ORIGINAL"), QStringLiteral("ORIGINAL"), true},
          {QStringLiteral("ADRESS_ID"), QStringLiteral("ADRESS_ID"), false}}},
        {CounterTable,
         {{QStringLiteral("ID"), FieldType::AutoInc, 0},
          {QStringLiteral("JAHR"), FieldType::Integer, 0},
          {QStringLiteral("LETZTE"), FieldType::Integer, 0}},
         {{QStringLiteral("JAHR"), QStringLiteral("JAHR"), true}}},
        {HoldTable,
         {{QStringLiteral("ID"), FieldType::AutoInc, 0},
          {QStringLiteral("ORGID"), FieldType::Integer, 0},
          {QStringLiteral("NUMMER"), FieldType::String, 20}},
         // The guard that a commission is in one Gutschrift that is not cancelled, whatever races.
         {{QStringLiteral("ORGID"), QStringLiteral("ORGID"), true}, {QStringLiteral("NUMMER"), QStringLiteral("NUMMER"), false}}},
        {FileTable,
         {{QStringLiteral("ID"), FieldType::AutoInc, 0},
          {QStringLiteral("NUMMER"), FieldType::String, 20},
          {QStringLiteral("DATEI"), FieldType::String, 100},
          {QStringLiteral("SHA256"), FieldType::String, 64}},
         {{QStringLiteral("DATEI"), QStringLiteral("DATEI"), true}, {QStringLiteral("NUMMER"), QStringLiteral("NUMMER"), false}}},
    };
    return tables;
}

// Statements name tables and fields of the definitions above only, quoted as the engine stores them.
class Sql
{
public:
    // Keeps the connection's dialect, so each placeholder is quoted the way that database stores
    // names.
    explicit Sql(Connection &connection) : m_connection(connection), m_dialect(connection.dialect()) {}

    // Maps the name to its stored form first and quotes it afterwards.
    QString name(const char *identifier) const { return m_dialect.quoteName(m_dialect.storedName(QString::fromLatin1(identifier))); }

    /// \p statement with every "{NAME}" replaced by the quoted stored name.
    QSqlQuery run(QString statement, const QVariantList &values = {}) const
    {
        // Example: "WHERE {JAHR} = ?" becomes "WHERE " plus the quoted stored name of JAHR plus "
        // = ?".
        qsizetype open = statement.indexOf(QLatin1Char('{'));
        while (open >= 0) {
            const qsizetype close = statement.indexOf(QLatin1Char('}'), open);
            const QByteArray identifier = statement.mid(open + 1, close - open - 1).toLatin1();
            const QString quoted = name(identifier.constData());
            statement.replace(open, close - open + 1, quoted);
            // The search resumes after the inserted name, so the replacement itself is never
            // scanned again.
            open = statement.indexOf(QLatin1Char('{'), open + quoted.size());
        }
        return m_connection.execute(statement, values);
    }

private:
    Connection &m_connection;
    const Dialect &m_dialect;
};

// Reads the columns in exactly the order list selects them. An ART value of 1 means Storno, and
// any other value means Gutschrift.
GutschriftEntry entryOf(const QSqlQuery &query)
{
    GutschriftEntry entry;
    entry.Number = query.value(0).toString();
    entry.DocumentKind = query.value(1).toInt() == 1 ? Gutschrift::Kind::Storno : Gutschrift::Kind::Gutschrift;
    entry.OriginalNumber = query.value(2).toString();
    entry.AdressID = query.value(3).toInt();
    entry.IssueDate = QDate::fromString(query.value(4).toString(), Qt::ISODate);
    entry.PeriodText = query.value(5).toString();
    entry.NetTotal = query.value(6).toDouble();
    entry.GrossTotal = query.value(7).toDouble();
    // The number of the Storno found by list's self-join. It is empty when the Gutschrift is not
    // cancelled.
    entry.CancelledBy = query.value(8).toString();
    return entry;
}

} // namespace

// Creates each of the four tables that is missing, with its indexes. Tables that already exist are
// left as they are.
void GutschriftStore::createTables()
{
    for (const TableDefinition &table : tableDefinitions())
        CreateTableIfMissing(m_connection, QString::fromLatin1(table.name), table.fields, table.indexes);
}

// True only when all four tables exist. The reading methods return empty results otherwise,
// instead of querying absent tables.
bool GutschriftStore::tablesExist()
{
    for (const TableDefinition &table : tableDefinitions()) {
        if (!m_connection.schema(QString::fromLatin1(table.name)))
            return false;
    }
    return true;
}

QString GutschriftStore::numberText(int year, int serial)
{
    // The year is padded to four digits and the serial to five, so serial 42 of a year gives
    // "GS-", the year, then "-00042".
    return QStringLiteral("GS-%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(serial, 5, 10, QLatin1Char('0'));
}

QString GutschriftStore::takeNextNumber(int year)
{
    // The counter row's lock lasts only as long as the transaction, so outside one two issuers
    // could read the same serial.
    if (!m_connection.inTransaction())
        throw Error(QStringLiteral("Eine Gutschriftnummer wird nur in einer Transaktion vergeben."));
    const Sql sql(m_connection);
    // The row of a new year: a second workstation waits for the first one's row and then finds it.
    sql.run(QStringLiteral("INSERT INTO {PROVGSNUMMER} ({JAHR}, {LETZTE}) VALUES (?, 0) ON CONFLICT ({JAHR}) DO NOTHING"),
            {year});
    // The update locks the row until the transaction ends: the next issuer waits and counts on.
    sql.run(QStringLiteral("UPDATE {PROVGSNUMMER} SET {LETZTE} = {LETZTE} + 1 WHERE {JAHR} = ?"), {year});
    // Reads back the value this transaction just incremented. For a new year that is 1, because
    // the row starts at 0 and is incremented once.
    QSqlQuery query = sql.run(QStringLiteral("SELECT {LETZTE} FROM {PROVGSNUMMER} WHERE {JAHR} = ?"), {year});
    if (!query.next())
        throw Error(QStringLiteral("Der Nummernkreis der Gutschriften für %1 kann nicht gelesen werden.").arg(year));
    const int serial = query.value(0).toInt();
    query.finish();
    return numberText(year, serial);
}

// Collects the orders held by any stored Gutschrift of the address. A Storno deletes its
// original's holds, so the set holds only commissions in Gutschriften that are not cancelled. It
// is empty when the tables do not exist.
QSet<int> GutschriftStore::heldOrderIds(int adressId)
{
    QSet<int> held;
    if (!tablesExist())
        return held;
    QSqlQuery query = Sql(m_connection).run(
        QStringLiteral("SELECT b.{ORGID} FROM {PROVGSBELEGT} b JOIN {PROVGUTSCHRIFT} g ON g.{NUMMER} = b.{NUMMER} "
                       "WHERE g.{ADRESS_ID} = ?"),
        {adressId});
    while (query.next())
        held.insert(query.value(0).toInt());
    query.finish();
    return held;
}

void GutschriftStore::insert(const Gutschrift &document)
{
    const Sql sql(m_connection);
    // A Gutschrift stores a NULL string as ORIGINAL, so the unique index on ORIGINAL accepts any
    // number of them.
    const QVariant original = document.isStorno() ? QVariant(document.OriginalNumber) : QVariant(QMetaType(QMetaType::QString));
    sql.run(QStringLiteral("INSERT INTO {PROVGUTSCHRIFT} ({NUMMER}, {ART}, {ORIGINAL}, {ADRESS_ID}, {DATUM}, {PERIODE}, "
                           "{NETTO}, {BRUTTO}, {DATEN}) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {document.Number, int(document.DocumentKind), original, document.SupplierAdressID,
             document.IssueDate.toString(Qt::ISODate), document.PeriodText, document.NetTotal, document.GrossTotal,
             document.toStored()});
    // A Storno releases the original's holds and adds none, which frees those orders for a new
    // Gutschrift.
    if (document.isStorno()) {
        sql.run(QStringLiteral("DELETE FROM {PROVGSBELEGT} WHERE {NUMMER} = ?"), {document.OriginalNumber});
        return;
    }
    // One hold per line. An order already held elsewhere meets the unique index on ORGID, so the
    // insert is refused.
    for (const GutschriftLine &line : document.Lines)
        sql.run(QStringLiteral("INSERT INTO {PROVGSBELEGT} ({ORGID}, {NUMMER}) VALUES (?, ?)"), {line.OrderId, document.Number});
}

// Records one archived file of the number with its hash.
void GutschriftStore::addFile(const QString &number, const GutschriftFile &file)
{
    Sql(m_connection).run(QStringLiteral("INSERT INTO {PROVGSDATEI} ({NUMMER}, {DATEI}, {SHA256}) VALUES (?, ?, ?)"),
                          {number, file.FileName, file.Sha256});
}

// Returns nothing for an unknown number or missing tables. Otherwise it rebuilds the whole
// document from the stored DATEN blob.
std::optional<Gutschrift> GutschriftStore::read(const QString &number)
{
    if (!tablesExist())
        return std::nullopt;
    QSqlQuery query = Sql(m_connection).run(QStringLiteral("SELECT {DATEN} FROM {PROVGUTSCHRIFT} WHERE {NUMMER} = ?"), {number});
    if (!query.next())
        return std::nullopt;
    const QByteArray stored = query.value(0).toByteArray();
    query.finish();
    return Gutschrift::fromStored(stored);
}

QList<GutschriftFile> GutschriftStore::files(const QString &number)
{
    QList<GutschriftFile> result;
    if (!tablesExist())
        return result;
    // Ordered by row ID, so files come back in the order they were added, the PDF first.
    QSqlQuery query = Sql(m_connection).run(
        QStringLiteral("SELECT {DATEI}, {SHA256} FROM {PROVGSDATEI} WHERE {NUMMER} = ? ORDER BY {ID}"), {number});
    while (query.next())
        result.append({query.value(0).toString(), query.value(1).toString()});
    query.finish();
    return result;
}

QList<GutschriftEntry> GutschriftStore::list(int adressId)
{
    QList<GutschriftEntry> entries;
    if (!tablesExist())
        return entries;
    // Joins each document to the Storno whose ORIGINAL names it. The ninth column therefore holds
    // the cancelling number, or NULL.
    const QString statement = QStringLiteral(
        "SELECT g.{NUMMER}, g.{ART}, g.{ORIGINAL}, g.{ADRESS_ID}, g.{DATUM}, g.{PERIODE}, g.{NETTO}, g.{BRUTTO}, s.{NUMMER} "
        "FROM {PROVGUTSCHRIFT} g LEFT JOIN {PROVGUTSCHRIFT} s ON s.{ORIGINAL} = g.{NUMMER}");
    // An address ID of zero or less lists every address. Either way the newest row comes first.
    QSqlQuery query = adressId > 0
        ? Sql(m_connection).run(statement + QStringLiteral(" WHERE g.{ADRESS_ID} = ? ORDER BY g.{ID} DESC"), {adressId})
        : Sql(m_connection).run(statement + QStringLiteral(" ORDER BY g.{ID} DESC"));
    while (query.next())
        entries.append(entryOf(query));
    query.finish();
    return entries;
}

} // namespace prov
