// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Documents per second of the demo data: generating a data directory, booking orders one by one
// through the order module (rules read from the database), and booking alone with the rules held
// in memory (calculation, record and packing, as the generator does it).
//
// Usage: bench_demo [DOCUMENTS [SINGLE_BOOKINGS [LOCATION]]]   (defaults 100000, 2000, a temporary folder)

#include "calc/adressexinfo.h"
#include "calc/provisionscalcorder.h"
#include "calc/provisionsrulecache.h"
#include "rules/provisionsget.h"
#include "store/connection.h"
#include "store/table.h"
#include "store/blobpacker.h"
#include "suite/demogenerator.h"
#include "suite/ordercalculation.h"
#include "suite/ordermodule.h"
#include "util/country.h"
#include "util/error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

using namespace prov;

namespace {

struct LoadedOrder
{
    int pot = 1;
    bool secondCurrency = false;
    std::shared_ptr<TAdressExInfo> record;
    QList<OrderLine> lines;
};

/// Every order with its record and lines, read in a few passes.
QList<LoadedOrder> loadOrders(Connection &connection)
{
    QHash<int, int> groups;
    Table articles(&connection);
    articles.setTableName(QStringLiteral("ArtikelMain"));
    articles.open();
    for (articles.first(); !articles.eof(); articles.next())
        groups.insert(articles.fieldByName(QStringLiteral("ID")).asInteger(),
                      articles.fieldByName(QStringLiteral("GRUP")).asInteger());

    QHash<int, QList<OrderLine>> lines;
    Table positions(&connection);
    positions.setTableName(QStringLiteral("AuftragsPositionen"));
    positions.open();
    positions.setIndexName(QStringLiteral("ID"));
    for (positions.first(); !positions.eof(); positions.next()) {
        OrderLine line;
        line.ArticleID = positions.fieldByName(QStringLiteral("ART_ID")).asInteger();
        line.ArticleFound = groups.contains(line.ArticleID);
        line.GroupNo = groups.value(line.ArticleID);
        line.Quantity = positions.fieldByName(QStringLiteral("MENGE")).asFloat();
        line.Price = positions.fieldByName(QStringLiteral("PREIS")).asFloat();
        line.PurchasePrice = positions.fieldByName(QStringLiteral("EK")).asFloat();
        line.TaxPercent = positions.fieldByName(QStringLiteral("MWST")).asFloat();
        lines[positions.fieldByName(QStringLiteral("AUFTRAG_ID")).asInteger()].append(line);
    }

    QList<LoadedOrder> orders;
    Table table(&connection);
    table.setTableName(QStringLiteral("Auftraege"));
    table.open();
    table.setIndexName(QStringLiteral("ID"));
    for (table.first(); !table.eof(); table.next()) {
        LoadedOrder order;
        order.pot = table.fieldByName(QStringLiteral("POT")).asInteger();
        order.secondCurrency = table.fieldByName(QStringLiteral("DataGrid_DM")).asBoolean();
        order.record = std::make_shared<TAdressExInfo>();
        ReadOrderExInfo(table, *order.record);
        order.lines = lines.value(table.fieldByName(QStringLiteral("ID")).asInteger());
        orders.append(order);
    }
    return orders;
}

double perSecond(qint64 count, qint64 milliseconds)
{
    return milliseconds > 0 ? count * 1000.0 / double(milliseconds) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int documents = arguments.size() > 1 ? arguments.at(1).toInt() : 100000;
    const int singleBookings = arguments.size() > 2 ? arguments.at(2).toInt() : 2000;
    QTemporaryDir folder;
    const QString location = arguments.size() > 3 ? arguments.at(3) : folder.path();
    QTextStream out(stdout);
    try {
        loadCountrySettings();
        registerRuleClasses();
        const std::unique_ptr<Connection> connection = Connection::openLocation(location);

        QElapsedTimer timer;
        timer.start();
        const DemoSummary summary = GenerateDemoData(*connection, {documents, 1});
        const qint64 generation = timer.elapsed();
        out << "Erzeugen:              " << summary.orders << " Aufträge, " << summary.lines << " Positionen in "
            << generation << " ms = " << qRound(perSecond(summary.orders, generation)) << " Aufträge/s\n";
        out.flush();

        const int sample = qMin(singleBookings, documents);
        timer.restart();
        for (int i = 0; i < sample; ++i)
            bookOrder(*connection, 10001 + int(qint64(i) * documents / qMax(sample, 1)), true);
        const qint64 single = timer.elapsed();
        out << "Buchen (Datenbank):    " << sample << " Aufträge in " << single << " ms = "
            << qRound(perSecond(sample, single)) << " Aufträge/s\n";
        out.flush();

        const QList<LoadedOrder> orders = loadOrders(*connection);
        ProvisionsRuleCache rules(*connection);
        BlobPacker packer;
        qint64 packedBytes = 0;
        timer.restart();
        for (const LoadedOrder &order : orders) {
            TAdressExInfo &info = *order.record;
            const OrderTotals totals = CalculateOrderTotals(order.lines);
            OrderPattern pattern{info, order.pot, order.secondCurrency, totals.Net};
            {
                TProvisionsCalcOrder calculator(rules, pattern);
                ChargeOrderLines(calculator, pattern, order.lines);
            }
            packedBytes += packer.pack(info.SaveToStream(true)).size();
        }
        const qint64 booking = timer.elapsed();
        out << "Buchen (Regeln im RAM): " << orders.size() << " Aufträge in " << booking << " ms = "
            << qRound(perSecond(orders.size(), booking)) << " Aufträge/s (" << packedBytes / qMax<qsizetype>(orders.size(), 1)
            << " Bytes je EXTB)\n";
    } catch (const Error &error) {
        QTextStream(stderr) << "Fehler: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
