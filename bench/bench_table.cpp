// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Walks one year of a large order table through Table with a filter text, against a plain
// QSqlQuery reading the same rows and columns through the same driver, on SQLite and on
// PostgreSQL side by side (each in a fresh database), or on the one engine of DIR.
// Usage: bench_table [--rows N] [--dir DIR]   (DIR keeps the generated database between runs)

#include "benchengines.h"
#include "store/connection.h"
#include "store/dialect.h"
#include "store/serveraddress.h"
#include "store/table.h"
#include "util/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <cstdio>

using namespace prov;

namespace {

// The insert and the plain query spell this name out in their SQL, so a change here must be made
// there too.
const QString kTable = QStringLiteral("BenchOrders");

const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},         {QStringLiteral("ID_ORDER"), FieldType::Integer, 0},
    {QStringLiteral("DATE"), FieldType::DateTime, 0},      {QStringLiteral("POT"), FieldType::Integer, 0},
    {QStringLiteral("STATUS"), FieldType::Integer, 0},     {QStringLiteral("ADRESSID"), FieldType::Integer, 0},
    {QStringLiteral("Adressname"), FieldType::String, 80}, {QStringLiteral("DataGrid_DM"), FieldType::Boolean, 0},
    {QStringLiteral("EXTB"), FieldType::Blob, 1},
};
const IndexList kIndexes = {{QStringLiteral("ID"), QStringLiteral("ID"), true}, {QStringLiteral("DATE"), QStringLiteral("DATE"), false}};

// Returns -1 when the table or its indexes are missing or the count yields no row; since measure
// compares the result with the wanted row count, -1 always leads to a fresh generation.
int existingRows(Connection &connection)
{
    if (!TableFilesExist(connection, kTable, kIndexes))
        return -1;
    QSqlQuery query = connection.execute(QStringLiteral("SELECT COUNT(*) FROM ") + kTable);
    return query.next() ? query.value(0).toInt() : -1;
}

void generate(Connection &connection, int rows)
{
    // The table is dropped first, so a table with the wrong number of rows is rebuilt from nothing
    // rather than topped up.
    RemoveTable(connection, kTable);
    CreateTableIfMissing(connection, kTable, kFields, kIndexes);
    // All inserts share one transaction and one prepared statement; a failed insert throws before
    // the commit, leaving the table empty or partly filled.
    Transaction transaction(connection);
    QSqlQuery insert(connection.database());
    insert.prepare(QStringLiteral("INSERT INTO BenchOrders (ID_ORDER, DATE, POT, STATUS, ADRESSID, Adressname, DataGrid_DM, EXTB) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // A fixed seed makes every generation write the same rows, so figures from separate runs read
    // the same data.
    quint32 seed = 12345;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits, returning the upper 24 bits of the state.
        return seed >> 8;
    };
    const double firstDay = 36526; // 01.01.2000
    const Dialect &dialect = connection.dialect();
    for (int i = 0; i < rows; ++i) {
        // Each row's EXTB holds 200 random bytes, so in both walks every row adds 200 plus its
        // STATUS to the byte sum.
        QByteArray extb(200, Qt::Uninitialized);
        for (char &c : extb)
            c = char(random());
        // Whole days from 0 to 3652 after the first day, plus a fraction below one day taken from
        // a second draw, so rows carry times of day as well as dates.
        const double day = firstDay + (random() % 3653) + (random() % 86400) / 86400.0;
        insert.bindValue(0, i + 1);
        insert.bindValue(1, dialect.toEngineDate(day));
        // POT is 1 or 5, each for about half the rows.
        insert.bindValue(2, random() % 2 ? 1 : 5);
        insert.bindValue(3, int(random() % 7));
        insert.bindValue(4, int(random() % 5000));
        insert.bindValue(5, QStringLiteral("Kunde %1").arg(random() % 5000));
        insert.bindValue(6, dialect.toEngineBoolean(false));
        insert.bindValue(7, extb);
        if (!insert.exec())
            throw Error(QStringLiteral("Einfügen fehlgeschlagen"));
    }
    transaction.commit();
    // Statistics as a database in use has them; without, the server guesses its plans.
    connection.execute(QStringLiteral("ANALYZE ") + kTable);
}

struct Walk
{
    bench::Figure figure;
    qint64 bytes = 0;
};

/// Through Table with a filter text, as the program walks a year.
Walk walkTable(const QString &engine, Connection &connection)
{
    // The stopwatch starts before the table is opened, so opening, index choice and filter parsing
    // are timed along with the walk; walkPlain likewise times its prepare and exec.
    bench::Stopwatch watch(&connection);
    Table table(&connection);
    table.setTableName(kTable);
    // The DATE index gives the walk its date order, which the plain query reproduces with ORDER BY
    // DATE, ID.
    table.setIndexName(QStringLiteral("DATE"));
    table.open();
    table.setFilter(QStringLiteral("DATE>=\"01.01.2005\" AND DATE<=\"31.12.2005\""));
    table.setFiltered(true);
    Walk walk;
    qint64 rows = 0;
    for (table.first(); !table.eof(); table.next()) {
        // The sum of blob lengths and STATUS values is a cheap checksum; measure compares it with
        // walkPlain's to prove that both walks read the same rows and columns.
        walk.bytes += table.fieldByName(QStringLiteral("EXTB")).asBytes().size() + table.fieldByName(QStringLiteral("STATUS")).asInteger();
        ++rows;
    }
    walk.figure = bench::measured(engine, double(rows), watch);
    return walk;
}

/// The same rows and columns through one plain query of the same driver.
Walk walkPlain(const QString &engine, Connection &connection)
{
    bench::Stopwatch watch(&connection);
    QSqlQuery query(connection.database());
    // Forward-only lets the driver drop rows it has passed instead of keeping them for scrolling
    // back.
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ID, DATE, STATUS, EXTB FROM BenchOrders WHERE DATE >= ? AND DATE < ? ORDER BY DATE, ID"));
    // The range is half-open, from the first day of 2005 up to but not including the first day of
    // 2006; measure throws if this yields other rows than the filter text.
    query.addBindValue(QStringLiteral("2005-01-01"));
    query.addBindValue(QStringLiteral("2006-01-01"));
    if (!query.exec())
        throw Error(QStringLiteral("Abfrage fehlgeschlagen"));
    Walk walk;
    qint64 rows = 0;
    while (query.next()) {
        walk.bytes += query.value(3).toByteArray().size() + query.value(2).toInt();
        ++rows;
    }
    walk.figure = bench::measured(engine, double(rows), watch);
    return walk;
}

/// The best of three rounds of each walk, by CPU time; prints the table layer against the plain query.
std::pair<bench::Figure, bench::Figure> measure(const QString &engine, Connection &connection, int rows)
{
    // Regenerates only when the stored row count differs, so a kept DIR with the same --rows skips
    // generation.
    if (existingRows(connection) != rows) {
        bench::out() << engine << ": " << rows << " Aufträge werden erzeugt ...\n";
        bench::out().flush();
        generate(connection, rows);
    }
    Walk table;
    Walk plain;
    for (int round = 0; round < 3; ++round) {
        const Walk t = walkTable(engine, connection);
        const Walk p = walkPlain(engine, connection);
        if (t.figure.count != p.figure.count || t.bytes != p.bytes)
            throw Error(QStringLiteral("Die beiden Durchläufe lesen verschiedene Zeilen"));
        // Round 0 always sets the figure; later rounds replace it only with a lower CPU time, and
        // the elapsed time of that same round comes along.
        if (round == 0 || t.figure.cpuSeconds < table.figure.cpuSeconds)
            table = t;
        if (round == 0 || p.figure.cpuSeconds < plain.figure.cpuSeconds)
            plain = p;
    }
    bench::out() << engine << ": Table/Abfrage (CPU) " << table.figure.cpuSeconds / plain.figure.cpuSeconds
                 << ", verstrichene Zeit " << table.figure.seconds / plain.figure.seconds << " (Ziel: <= 1.5)\n";
    return {table.figure, plain.figure};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("orders in the table"), QStringLiteral("N"), QStringLiteral("1000000")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("data directory kept between runs"), QStringLiteral("DIR")});
    parser.process(app);
    // A value that is not a number gives 0 rows, which still builds an empty table and walks it.
    const int rows = parser.value(QStringLiteral("rows")).toInt();
    try {
        std::vector<bench::Figure> tableFigures;
        std::vector<bench::Figure> plainFigures;
        auto add = [&](const std::pair<bench::Figure, bench::Figure> &figures) {
            tableFigures.push_back(figures.first);
            plainFigures.push_back(figures.second);
        };
        if (parser.isSet(QStringLiteral("dir"))) {
            // A server address names an existing database; a folder is made when missing.
            const QString dir = parser.value(QStringLiteral("dir"));
            // Only a folder is created; a server address is passed on as it stands.
            if (!looksLikeServerAddress(dir))
                QDir().mkpath(dir);
            auto connection = Connection::openLocation(dir);
            add(measure(connection->dialect().isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"), *connection, rows));
        } else {
            // The connection returned by connect() is a temporary that lives until measure has
            // returned, then is closed before the next engine.
            for (bench::Engine &engine : bench::benchEngines())
                add(measure(engine.name, *engine.database->connect(), rows));
        }
        bench::printFigures(QStringLiteral("Table mit Filtertext, ein Jahr"), QStringLiteral("Zeilen"), tableFigures);
        bench::printFigures(QStringLiteral("einfache Abfrage, ein Jahr"), QStringLiteral("Zeilen"), plainFigures);
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
