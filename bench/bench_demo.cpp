// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Documents per second of the demo data on every engine (see benchengines.h): generating a data
// directory, booking orders one by one through the order module (one transaction each, the
// rules held in memory until a rule table changes), the same bookings' statements alone (the
// order read and the record written back unchanged: the engine's part of a booking), booking alone
// with the rules held in memory (calculation, record and packing, as the generator does it), and
// re-booking the last complete year after a rule change.
//
// Usage: bench_demo [DOCUMENTS [SINGLE_BOOKINGS]]   (defaults 100000, 2000)

#include "benchengines.h"
#include "calc/adressexinfo.h"
#include "calc/provisionscalcorder.h"
#include "calc/provisionsrulecache.h"
#include "common/rulechanges.h"
#include "rules/provisionsget.h"
#include "rules/provitems.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/table.h"
#include "store/blobpacker.h"
#include "suite/demogenerator.h"
#include "suite/bookingstatements.h"
#include "suite/ordercalculation.h"
#include "suite/ordermodule.h"
#include "suite/rebooking.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTextStream>
#include <optional>

using namespace prov;

namespace {

struct LoadedOrder
{
    int pot = 1;
    bool secondCurrency = false;
    std::shared_ptr<TAdressExInfo> record;
    QList<OrderLine> lines;
};

/// A booking's statements without its work: the order read with its lines and the rules' stamp,
/// and the guarded write of the record as it was read, in a transaction where a booking has one.
void rewriteOrder(Connection &connection, int idOrder)
{
    BookingStatements &statements = BookingStatements::of(connection);
    std::optional<Transaction> transaction;
    if (connection.dialect().transactionsShareSnapshot())
        transaction.emplace(connection);
    const BookableOrder order = statements.readOrder(idOrder, RuleStampProbe(connection));
    statements.writeBooking(order, order.storedRecord, CalculateOrderTotals(order.lines));
    if (transaction)
        transaction->commit();
}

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
        OrderLine line = ReadOrderLineRow(positions).line;
        line.ArticleFound = groups.contains(line.ArticleID);
        line.GroupNo = groups.value(line.ArticleID);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int documents = arguments.size() > 1 ? arguments.at(1).toInt() : 100000;
    const int singleBookings = arguments.size() > 2 ? arguments.at(2).toInt() : 2000;
    // The last complete year of the demo's three years.
    const QString year = QString::number(Clock::now().date().year() - 1);
    try {
        loadCountrySettings();
        registerRuleClasses();
        std::vector<bench::Engine> engines = bench::benchEngines();
        std::vector<bench::Figure> generation, database, statementsOnly, memory, rebook;
        for (bench::Engine &engine : engines) {
            const std::unique_ptr<Connection> connection = engine.database->connect();
            bench::Stopwatch watch(connection.get());
            const DemoSummary summary = GenerateDemoData(*connection, {documents, 1});
            generation.push_back(bench::measured(engine.name, double(summary.orders), watch));

            // One transaction per booking, as the suite books a saved invoice; the rules stay in
            // memory until a rule table changes.
            const int sample = qMin(singleBookings, documents);
            PrepareRuleCache(*connection);
            watch.restart();
            const auto sampled = [&](int i) { return 10001 + int(qint64(i) * documents / qMax(sample, 1)); };
            for (int i = 0; i < sample; ++i)
                bookOrder(*connection, sampled(i), true);
            database.push_back(bench::measured(engine.name, double(sample), watch));
            // What of that is the engine's: a client-server engine's round trips are in here.
            watch.restart();
            for (int i = 0; i < sample; ++i)
                rewriteOrder(*connection, sampled(i));
            statementsOnly.push_back(bench::measured(engine.name, double(sample), watch));

            const QList<LoadedOrder> orders = loadOrders(*connection);
            ProvisionsRuleCache rules(*connection);
            BlobPacker packer;
            watch.restart();
            for (const LoadedOrder &order : orders) {
                TAdressExInfo &info = *order.record;
                const OrderTotals totals = CalculateOrderTotals(order.lines);
                OrderPattern pattern{info, order.pot, order.secondCurrency, totals.Net};
                {
                    TProvisionsCalcOrder calculator(rules, pattern);
                    ChargeOrderLines(calculator, pattern, order.lines);
                }
                packer.pack(info.SaveToStream(true));
            }
            memory.push_back(bench::measured(engine.name, double(orders.size()), watch));

            // After a rule change every open commission of the year is computed anew.
            test::ChangeRules(*connection, QString::fromLatin1(ProvItemsTableName), 7.5);
            RebookSelection selection;
            selection.period = SettlementPeriodBounds(year, 0);
            watch.restart();
            int looked = 0;
            const RebookSummary rebooked = RebookPeriod(*connection, selection, [&looked](int done, int) { looked = done; });
            rebook.push_back(bench::measured(engine.name, double(looked), watch));
            bench::out() << engine.name << ": Neu buchen " << year << ": " << rebooked.recomputed << " neu berechnet, "
                         << rebooked.changed << " geändert, " << rebooked.skippedPaidOut << " ausgezahlt\n";
        }
        bench::printFigures(QStringLiteral("Erzeugen der Demodaten"), QStringLiteral("Aufträge"), generation);
        bench::printFigures(QStringLiteral("Buchen über die Datenbank, eine Transaktion je Beleg"), QStringLiteral("Aufträge"), database);
        bench::printFigures(QStringLiteral("Nur die Anweisungen einer Buchung (Auftrag lesen, Satz zurückschreiben)"),
                            QStringLiteral("Aufträge"), statementsOnly);
        bench::printFigures(QStringLiteral("Buchen mit den Regeln im RAM (Berechnung, Satz, Packen)"), QStringLiteral("Aufträge"), memory);
        bench::printFigures(QStringLiteral("Neu buchen eines Jahres nach einer Regeländerung"), QStringLiteral("Belege"), rebook);
    } catch (const Error &error) {
        QTextStream(stderr) << "Fehler: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
