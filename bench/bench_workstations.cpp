// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Several workstations on one PostgreSQL database for a given time: four processes at once, two
// settling and paying out one representative each, one booking invoices of the others, one
// settling "Alle". Prints operations per second and errors of each, then checks the end state:
// every order's record readable with its representative unchanged, every paid-out mark with its
// note, every commission the payouts marked still marked, every booked invoice as a fresh
// booking computes it, and the sums of a final settlement equal to a sum over the records decoded
// from a plain query, and the journal they all wrote one unbroken chain.
//
// Usage: bench_workstations [--seconds S] [--orders N]   (defaults 60, 6000; needs PROV_TEST_PG,
// see scripts/bench.sh). Exit status 0 only when no process had an error and the end is consistent.

#include "benchengines.h"
#include "calc/adressexinfo.h"
#include "journal/journal.h"
#include "rules/itemstream.h"
#include "rules/provisionsget.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/blob.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "suite/ordermodule.h"
#include "suite/suiteschema.h"
#include "util/amounts.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"
#include "util/messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>

using namespace prov;

namespace {

using bench::argumentValue;

struct Order
{
    int id = 0;
    int number = 0;
    int representative = 0;
    bool paidOut = false;
};

QList<Order> invoicesOfYear(Connection &connection, const QString &year)
{
    QList<Order> orders;
    Table table(&connection);
    table.setTableName(QString::fromLatin1(AuftraegeTableName));
    table.open();
    table.setFilter(SettlementOrderFilter(false, SettlementPeriodBounds(year, 0)));
    table.setFiltered(true);
    for (table.first(); !table.eof(); table.next()) {
        TAdressExInfo info;
        ReadOrderExInfo(table, info);
        orders.append({table.fieldByName(QStringLiteral("ID")).asInteger(), table.fieldByName(QStringLiteral("ID_ORDER")).asInteger(),
                       info.VertreterID, info.Vertreter_Provision_IsClose});
    }
    return orders;
}

// A workstation: repeats its operation until the time is up; prints "operations errors".
int workstation(const QStringList &arguments)
{
    const QString role = argumentValue(arguments, QStringLiteral("--role"));
    const int representative = argumentValue(arguments, QStringLiteral("--address")).toInt();
    const QString year = argumentValue(arguments, QStringLiteral("--year"));
    QDeadlineTimer deadline(qint64(argumentValue(arguments, QStringLiteral("--seconds")).toDouble() * 1000));
    bench::SilentYes answerYes;
    setMessageHandler(&answerYes);
    registerRuleClasses();
    std::unique_ptr<Connection> connection = Connection::openLocation(argumentValue(arguments, QStringLiteral("--location")));
    loadSettingsFromConnection(*connection);

    QList<int> bookable;
    if (role == QLatin1String("book")) {
        const QStringList numbers = argumentValue(arguments, QStringLiteral("--orders")).split(QLatin1Char(','));
        for (const QString &number : numbers)
            bookable.append(number.toInt());
    }
    SettlementEngine settlement;
    settlement.open(*connection);
    settlement.setYearText(year);
    settlement.setPayoutFilter(PayoutFilter::All);
    settlement.setPayOnlyPaidInvoices(false);
    if (role != QLatin1String("book") && !settlement.selectAddress(representative))
        throw Error(QStringLiteral("Adresse %1 fehlt in der Liste.").arg(representative));

    qint64 operations = 0;
    qint64 errors = 0;
    while (!deadline.hasExpired()) {
        try {
            if (role == QLatin1String("book")) {
                bookOrder(*connection, bookable.at(QRandomGenerator::global()->bounded(int(bookable.size()))), false);
            } else {
                settlement.run();
                if (role == QLatin1String("pay"))
                    settlement.SetPaidOut(true, true);
            }
            ++operations;
        } catch (const Error &error) {
            if (errors++ < 5)
                QTextStream(stderr) << role << ": " << error.message() << '\n';
        }
    }
    bench::out() << operations << ' ' << errors << '\n';
    return 0;
}

struct Check
{
    int failures = 0;
    void require(bool condition, const QString &what)
    {
        if (condition)
            return;
        if (failures++ < 10)
            bench::out() << "  FEHLER: " << what << '\n';
    }
};

int coordinator(const QStringList &arguments)
{
    const double seconds = argumentValue(arguments, QStringLiteral("--seconds"), QStringLiteral("60")).toDouble();
    const int documents = argumentValue(arguments, QStringLiteral("--orders"), QStringLiteral("6000")).toInt();
    qputenv("PROV_TEST_ENGINE", "postgres");
    test::TestDatabase database;
    if (!database.isAvailable())
        throw Error(database.unavailableReason());
    registerRuleClasses();
    const QString year = QString::number(Clock::now().date().year() - 1);
    std::unique_ptr<Connection> connection = database.connect();
    GenerateDemoData(*connection, {documents, 1});
    loadSettingsFromConnection(*connection);

    // The two busiest representatives are paid out; the booking takes the open invoices of the others.
    const QList<Order> initial = invoicesOfYear(*connection, year);
    QHash<int, int> perRepresentative;
    for (const Order &order : initial)
        perRepresentative[order.representative] += order.representative > 0 ? 1 : 0;
    QList<int> representatives = perRepresentative.keys();
    representatives.removeAll(0);
    std::sort(representatives.begin(), representatives.end(),
              [&](int a, int b) { return perRepresentative.value(a) > perRepresentative.value(b); });
    if (representatives.size() < 3)
        throw Error(QStringLiteral("Zu wenige Vertreter in den Demodaten."));
    const int first = representatives.at(0);
    const int second = representatives.at(1);
    QStringList bookable;
    for (const Order &order : initial) {
        if (order.representative > 0 && order.representative != first && order.representative != second && !order.paidOut)
            bookable.append(QString::number(order.number));
    }

    struct Station
    {
        QString name;
        QStringList arguments;
        std::unique_ptr<QProcess> process;
    };
    const QStringList common = {QStringLiteral("--location"), database.location(), QStringLiteral("--year"), year,
                                QStringLiteral("--seconds"), QString::number(seconds)};
    std::vector<Station> stations;
    stations.push_back({QStringLiteral("Abrechnen und Auszahlen, Vertreter %1").arg(first),
                        QStringList{QStringLiteral("--role"), QStringLiteral("pay"), QStringLiteral("--address"), QString::number(first)} + common,
                        nullptr});
    stations.push_back({QStringLiteral("Abrechnen und Auszahlen, Vertreter %1").arg(second),
                        QStringList{QStringLiteral("--role"), QStringLiteral("pay"), QStringLiteral("--address"), QString::number(second)} + common,
                        nullptr});
    stations.push_back({QStringLiteral("Buchen (%1 offene Rechnungen anderer Vertreter)").arg(bookable.size()),
                        QStringList{QStringLiteral("--role"), QStringLiteral("book"), QStringLiteral("--orders"), bookable.join(QLatin1Char(','))} + common,
                        nullptr});
    stations.push_back({QStringLiteral("Abrechnen \"Alle\""),
                        QStringList{QStringLiteral("--role"), QStringLiteral("settle"), QStringLiteral("--address"), QStringLiteral("0")} + common,
                        nullptr});
    bench::out() << "Datenbank mit " << documents << " Belegen, Jahr " << year << ", " << seconds << " s, 4 Prozesse\n";
    bench::out().flush();
    for (Station &station : stations) {
        station.process = std::make_unique<QProcess>();
        station.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.process->start(QCoreApplication::applicationFilePath(), station.arguments);
    }
    qint64 totalErrors = 0;
    for (Station &station : stations) {
        if (!station.process->waitForFinished(int(seconds * 1000) + 600000) || station.process->exitCode() != 0) {
            bench::out() << station.name << ": Prozess fehlgeschlagen\n";
            ++totalErrors;
            continue;
        }
        const QStringList fields = QString::fromLatin1(station.process->readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        const qint64 operations = fields.value(0).toLongLong();
        const qint64 errors = fields.value(1).toLongLong();
        totalErrors += errors;
        bench::out() << station.name << ": " << operations << " Vorgänge = " << operations / seconds << "/s, " << errors
                     << " Fehler\n";
    }

    bench::out() << "Prüfung des Endstands:\n";
    Check check;
    const QList<Order> final = invoicesOfYear(*connection, year);
    QHash<int, Order> initialById;
    for (const Order &order : initial)
        initialById.insert(order.id, order);
    check.require(final.size() == initial.size(), QStringLiteral("Anzahl der Belege geändert"));
    for (const Order &order : final) {
        check.require(initialById.value(order.id).representative == order.representative,
                      QStringLiteral("Vertreter von Beleg %1 geändert").arg(order.number));
        if (order.representative == first || order.representative == second)
            check.require(order.paidOut, QStringLiteral("Auszahlung von Beleg %1 verloren").arg(order.number));
    }
    // Every booked invoice holds what booking it again computes.
    for (const QString &number : std::as_const(bookable)) {
        const TAdressExInfo stored = ReadOrderRecord(*connection, number.toInt());
        const TAdressExInfo fresh = bookOrder(*connection, number.toInt(), false);
        check.require(stored.Vertreter_Provision == fresh.Vertreter_Provision && stored.ProvisionsInfo == fresh.ProvisionsInfo,
                      QStringLiteral("Provision von Beleg %1 weicht ab").arg(number));
    }

    // The final settlement against the records decoded from a plain query.
    bench::SilentYes quiet;
    setMessageHandler(&quiet);
    SettlementEngine settlement;
    settlement.open(*connection);
    settlement.setYearText(year);
    settlement.setPayoutFilter(PayoutFilter::All);
    settlement.run();
    const SettlementSums sums = settlement.sums();
    const SettlementPeriod period = SettlementPeriodBounds(year, 0);
    QSqlQuery query = connection->execute(QStringLiteral("SELECT status, datagrid_dm, extb FROM auftraege WHERE pot IN (1, 5) "
                                                         "AND status IN (2, 4) AND date >= ? AND date < ?"),
                                          {connection->dialect().dayBoundary(period.lower),
                                           connection->dialect().dayBoundary(period.upper + 1)});
    double paid = 0;
    double open = 0;
    int records = 0;
    while (query.next()) {
        TAdressExInfo info;
        try {
            ReadItemStream(inflateStoredBytes(query.value(2).toByteArray()));
        } catch (const Error &error) {
            check.require(false, QStringLiteral("Satz nicht lesbar: %1").arg(error.message()));
        }
        info.LoadFromStream(inflateStoredBytes(query.value(2).toByteArray()));
        ++records;
        if (info.VertreterID <= 0)
            continue;
        check.require(!info.Vertreter_Provision_IsClose || info.ProvisionsPayInfo.endsWith(QLatin1String(" ausgezahlt")),
                      QStringLiteral("Auszahlung ohne Vermerk"));
        const double net = query.value(1).toBool() ? FromAlternateCurrency(info.Vertreter_Provision) : info.Vertreter_Provision;
        (info.Vertreter_Provision_IsClose ? paid : open) += net;
    }
    check.require(records == final.size(), QStringLiteral("SQL liest %1 Belege, die Tabelle %2").arg(records).arg(final.size()));
    // The journal the workstations wrote at once is one unbroken chain.
    const JournalCheck chain = verifyJournal(*connection);
    check.require(chain.intact(), QStringLiteral("Journal: %1").arg(chain.reason));
    bench::out() << "  Journal: " << chain.entries << " Einträge, Kette " << (chain.intact() ? "geprüft" : "GEBROCHEN") << '\n';
    check.require(qAbs(sums.paidNet - paid) < 0.005 && qAbs(sums.openNet - open) < 0.005,
                  QStringLiteral("Summen %1/%2 statt %3/%4").arg(sums.paidNet).arg(sums.openNet).arg(paid).arg(open));
    bench::out() << "  " << final.size() << " Belege geprüft, Summe bezahlt " << paid << ", offen " << open << "; "
                 << (check.failures == 0 ? "stimmig" : "NICHT stimmig") << '\n';
    return totalErrors == 0 && check.failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    return bench::runWithCopies(argc, argv, QStringLiteral("--role"), workstation, coordinator);
}
