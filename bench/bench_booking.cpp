// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Booking and re-booking in an existing demo directory of many documents (or a postgresql://
// database made by `provisions-cli demo`), where bench_demo measures fresh small ones: orders
// booked one by one through the order module (one transaction each, the rules held in memory
// until a rule table changes), spread over the whole directory, then the re-booking of a year
// after a rule change. It changes the directory: the booked orders, the rules (every entitled
// address earns a fixed amount per order, alternating between two amounts from run to run, so
// that every run writes) and the re-booked year.
//
//   bench_booking LOCATION [--bookings N] [--year YYYY]   (defaults 5000, the last complete year)
//
// Times are elapsed and CPU time; on PostgreSQL the CPU time of the session's server process is
// included.

#include "benchengines.h"
#include "common/rulechanges.h"
#include "calc/adressexinfo.h"
#include "calc/provisionsrulecache.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsget.h"
#include "rules/provitems.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/ordermodule.h"
#include "suite/rebooking.h"
#include "util/clock.h"

using namespace prov;

namespace {

// The lowest and highest order number of the directory.
std::pair<int, int> orderNumberRange(Connection &connection)
{
    Table orders(&connection);
    orders.setTableName(QStringLiteral("Auftraege"));
    orders.open();
    orders.setIndexName(QStringLiteral("ID_ORDER"));
    orders.first();
    const int lowest = orders.fieldByName(QStringLiteral("ID_ORDER")).asInteger();
    orders.last();
    return {lowest, orders.fieldByName(QStringLiteral("ID_ORDER")).asInteger()};
}

// The fixed amount the rules will earn now: never the one of the run before.
double nextFixedAmount(Connection &connection)
{
    Table provItems(&connection);
    provItems.setTableName(QString::fromLatin1(ProvItemsTableName));
    provItems.open();
    for (provItems.first(); !provItems.eof(); provItems.next()) {
        TProvisionsAdressInfo row;
        ReadProvItemsRow(provItems, row);
        if (row.ProvisionsMethode == prvm_fix && row.Provision == 7.5)
            return 8.5;
    }
    return 7.5;
}

int run(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--")))
        throw Error(QStringLiteral("Aufruf: bench_booking ORT [--bookings N] [--year JJJJ]"));
    const QString location = arguments.first();
    const int bookings = std::max(1, bench::argumentValue(arguments, QStringLiteral("--bookings"), QStringLiteral("5000")).toInt());
    const QString year = bench::argumentValue(arguments, QStringLiteral("--year"), QString::number(Clock::now().date().year() - 1));
    registerRuleClasses();
    std::unique_ptr<Connection> connection = Connection::openLocation(location);
    loadSettingsFromConnection(*connection);
    const auto [lowest, highest] = orderNumberRange(*connection);
    const qint64 span = qint64(highest) - lowest + 1;
    bench::out() << location << ": Auftragsnummern " << lowest << " bis " << highest << '\n';

    PrepareRuleCache(*connection);
    bench::Stopwatch watch(connection.get());
    int booked = 0;
    for (int i = 0; i < bookings; ++i) {
        try {
            bookOrder(*connection, lowest + int(qint64(i) * span / bookings), true);
            ++booked;
        } catch (const Error &) {
            // A number the demo left out, or an order that is no invoice: not booked, not counted.
        }
    }
    const QString engine = connection->dialect().isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
    const bench::Figure booking = bench::measured(engine, booked, watch);

    test::ChangeRules(*connection, QString::fromLatin1(ProvItemsTableName), nextFixedAmount(*connection));
    RebookSelection selection;
    selection.period = SettlementPeriodBounds(year, 0);
    int looked = 0;
    watch.restart();
    const RebookSummary rebooked = RebookPeriod(*connection, selection, [&looked](int done, int) { looked = done; });
    const bench::Figure rebooking = bench::measured(engine, looked, watch);

    bench::printFigures(QStringLiteral("Buchen über die Datenbank, eine Transaktion je Beleg"), QStringLiteral("Aufträge"), {booking});
    bench::printFigures(QStringLiteral("Neu buchen des Jahres %1 nach einer Regeländerung (%2 neu berechnet, %3 geändert, %4 ausgezahlt)")
                            .arg(year)
                            .arg(rebooked.recomputed)
                            .arg(rebooked.changed)
                            .arg(rebooked.skippedPaidOut),
                        QStringLiteral("Belege"), {rebooking});
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        loadCountrySettings();
        return run(app.arguments().mid(1));
    } catch (const Error &error) {
        QTextStream(stderr) << "Fehler: " << error.message() << '\n';
        return 1;
    }
}
