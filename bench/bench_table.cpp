// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Walks one year of a large order table through Table with a filter text, against a plain
// QSqlQuery reading the same rows and columns through the same driver.
// Usage: bench_table [--rows N] [--dir DIR]   (DIR keeps the generated database between runs)

#include "store/connection.h"
#include "store/dialect.h"
#include "store/serveraddress.h"
#include "store/table.h"
#include "util/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace prov;

namespace {

const QString kTable = QStringLiteral("BenchOrders");

const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},         {QStringLiteral("ID_ORDER"), FieldType::Integer, 0},
    {QStringLiteral("DATE"), FieldType::DateTime, 0},      {QStringLiteral("POT"), FieldType::Integer, 0},
    {QStringLiteral("STATUS"), FieldType::Integer, 0},     {QStringLiteral("ADRESSID"), FieldType::Integer, 0},
    {QStringLiteral("Adressname"), FieldType::String, 80}, {QStringLiteral("DataGrid_DM"), FieldType::Boolean, 0},
    {QStringLiteral("EXTB"), FieldType::Blob, 1},
};
const IndexList kIndexes = {{QStringLiteral("ID"), QStringLiteral("ID"), true}, {QStringLiteral("DATE"), QStringLiteral("DATE"), false}};

int existingRows(Connection &connection)
{
    if (!TableFilesExist(connection, kTable, kIndexes))
        return -1;
    QSqlQuery query = connection.execute(QStringLiteral("SELECT COUNT(*) FROM ") + kTable);
    return query.next() ? query.value(0).toInt() : -1;
}

void generate(Connection &connection, int rows)
{
    RemoveTable(connection, kTable);
    CreateTableIfMissing(connection, kTable, kFields, kIndexes);
    Transaction transaction(connection);
    QSqlQuery insert(connection.database());
    insert.prepare(QStringLiteral("INSERT INTO BenchOrders (ID_ORDER, DATE, POT, STATUS, ADRESSID, Adressname, DataGrid_DM, EXTB) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    quint32 seed = 12345;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const double firstDay = 36526; // 01.01.2000
    const Dialect &dialect = connection.dialect();
    for (int i = 0; i < rows; ++i) {
        QByteArray extb(200, Qt::Uninitialized);
        for (char &c : extb)
            c = char(random());
        const double day = firstDay + (random() % 3653) + (random() % 86400) / 86400.0;
        insert.bindValue(0, i + 1);
        insert.bindValue(1, dialect.toEngineDate(day));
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
}

struct Result
{
    qint64 rows = 0;
    qint64 bytes = 0;
    double seconds = 0;
};

Result walkTable(Connection &connection)
{
    QElapsedTimer timer;
    timer.start();
    Table table(&connection);
    table.setTableName(kTable);
    table.setIndexName(QStringLiteral("DATE"));
    table.open();
    table.setFilter(QStringLiteral("DATE>=\"01.01.2005\" AND DATE<=\"31.12.2005\""));
    table.setFiltered(true);
    Result result;
    for (table.first(); !table.eof(); table.next()) {
        result.bytes += table.fieldByName(QStringLiteral("EXTB")).asBytes().size() + table.fieldByName(QStringLiteral("STATUS")).asInteger();
        ++result.rows;
    }
    result.seconds = timer.nsecsElapsed() / 1e9;
    return result;
}

Result walkPlain(Connection &connection)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ID, DATE, STATUS, EXTB FROM BenchOrders WHERE DATE >= ? AND DATE < ? ORDER BY DATE, ID"));
    query.addBindValue(QStringLiteral("2005-01-01"));
    query.addBindValue(QStringLiteral("2006-01-01"));
    if (!query.exec())
        throw Error(QStringLiteral("Abfrage fehlgeschlagen"));
    Result result;
    while (query.next()) {
        result.bytes += query.value(3).toByteArray().size() + query.value(2).toInt();
        ++result.rows;
    }
    result.seconds = timer.nsecsElapsed() / 1e9;
    return result;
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
    const int rows = parser.value(QStringLiteral("rows")).toInt();
    QTemporaryDir temporary;
    const QString dir = parser.isSet(QStringLiteral("dir")) ? parser.value(QStringLiteral("dir")) : temporary.path();
    try {
        // A server address names an existing database; a folder is made when missing.
        if (!looksLikeServerAddress(dir))
            QDir().mkpath(dir);
        auto connection = Connection::openLocation(dir);
        if (existingRows(*connection) != rows) {
            std::printf("generating %d orders in %s ...\n", rows, qPrintable(dir));
            QElapsedTimer timer;
            timer.start();
            generate(*connection, rows);
            std::printf("generated in %.1f s\n", timer.elapsed() / 1000.0);
        }
        Result table;
        Result plain;
        for (int round = 0; round < 3; ++round) {
            const Result t = walkTable(*connection);
            const Result p = walkPlain(*connection);
            if (t.rows != p.rows || t.bytes != p.bytes)
                throw Error(QStringLiteral("the two walks read different rows"));
            if (round == 0 || t.seconds < table.seconds)
                table = t;
            if (round == 0 || p.seconds < plain.seconds)
                plain = p;
        }
        std::printf("rows walked: %lld\n", table.rows);
        std::printf("Table + filter text: %10.0f rows/s\n", table.rows / table.seconds);
        std::printf("plain QSqlQuery:     %10.0f rows/s\n", plain.rows / plain.seconds);
        std::printf("ratio (time Table / time plain): %.2f (goal <= 1.5)\n", table.seconds / plain.seconds);
    } catch (const Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
