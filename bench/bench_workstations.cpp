// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Several workstations on one PostgreSQL database for a given time: five processes at once, two
// clerks settling and paying out the same two representatives month by month, one changing
// those representatives' rules and re-booking their year, one booking invoices of the others, one
// settling "Alle". Prints operations per second and errors of each, then checks the end state:
// every order's record readable with its representative unchanged, every paid-out mark with its
// note, every order a payout reported still marked, every euro marked paid in exactly one
// payout's report at the amount the order holds, every booked invoice as a fresh booking computes
// it, the sums of a final settlement equal to a sum over the records decoded from a plain query,
// and the journal they all wrote one unbroken chain.
//
// Usage: bench_workstations [--seconds S] [--orders N]   (defaults 60, 6000; needs PROV_TEST_PG,
// see scripts/bench.sh). Exit status 0 only when no process had an error and the end is consistent.

#include "benchengines.h"
#include "calc/adressexinfo.h"
#include "journal/journal.h"
#include "rules/itemstream.h"
#include "rules/provisionsget.h"
#include "settlement/commissionamount.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "common/rulechanges.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "suite/rebooking.h"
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
    double net = 0; ///< the commission as the list shows it, a cancelled one negative
};

QList<Order> invoicesOfYear(Connection &connection, const QString &year)
{
    QList<Order> orders;
    Table table(&connection);
    table.setTableName(QString::fromLatin1(AuftraegeTableName));
    table.open();
    table.setFilter(SettlementOrderTerm(false, SettlementPeriodBounds(year, 0)));
    table.setFiltered(true);
    for (table.first(); !table.eof(); table.next()) {
        TAdressExInfo info;
        ReadOrderExInfo(table, info);
        const double net = ListedAmount(info.Vertreter_Provision, table.fieldByName(QStringLiteral("DataGrid_DM")).asBoolean());
        orders.append({table.fieldByName(QStringLiteral("ID")).asInteger(), table.fieldByName(QStringLiteral("ID_ORDER")).asInteger(),
                       info.VertreterID, info.Vertreter_Provision_IsClose,
                       table.fieldByName(QStringLiteral("STATUS")).asInteger() == 6 ? -net : net});
    }
    return orders;
}

// The rules of \p representatives change as the rule screen would change them: a percentage of the
// sales that differs from one change to the next.
void changeRules(Connection &connection, const QList<int> &representatives, double percent)
{
    Transaction transaction(connection);
    Table table(&connection);
    table.setTableName(QString::fromLatin1(ProvItemsTableName));
    table.open();
    for (table.first(); !table.eof(); table.next()) {
        if (!representatives.contains(table.fieldByName(QStringLiteral("ADRESS_ID")).asInteger()))
            continue;
        TProvisionsAdressInfo row;
        ReadProvItemsRow(table, row);
        row.ProvisionsMethode = prvm_fromSales;
        row.Provision = percent;
        table.edit();
        WriteProvItemsRow(table, row);
        table.post();
    }
    transaction.commit();
}

// Takes back every payout of \p representatives in \p year, row by row as the clerk would.
void takeBackPayouts(Connection &connection, const QString &year, const QList<int> &representatives)
{
    SettlementEngine settlement;
    settlement.open(connection);
    settlement.setYearText(year);
    settlement.setPayoutFilter(PayoutFilter::Paid);
    for (int representative : representatives) {
        if (!settlement.selectAddress(representative))
            throw Error(QStringLiteral("Adresse %1 fehlt in der Liste.").arg(representative));
        settlement.run();
        Table &rows = settlement.workTable();
        for (rows.first(); !rows.eof(); rows.next())
            settlement.SetPaidOut(false, false);
    }
}

// A workstation: repeats its operation until the time is up; prints "operations errors
// conflicts" and, for a payout, one line "ID net" for every order its runs reported as marked.
// A conflict is what the program answers to work somebody else did meanwhile: a payout's orders
// "geändert, bitte neu abrechnen", a re-booking refused because a payout marked an order.
int workstation(const QStringList &arguments)
{
    const QString role = argumentValue(arguments, QStringLiteral("--role"));
    const int representative = argumentValue(arguments, QStringLiteral("--address")).toInt();
    const QString year = argumentValue(arguments, QStringLiteral("--year"));
    QDeadlineTimer deadline(qint64(argumentValue(arguments, QStringLiteral("--seconds")).toDouble() * 1000));
    registerRuleClasses();
    std::unique_ptr<Connection> connection = Connection::openLocation(argumentValue(arguments, QStringLiteral("--location")));
    loadSettingsFromConnection(*connection);

    QList<int> bookable;
    QList<int> representatives;
    for (const QString &number : argumentValue(arguments, QStringLiteral("--representatives")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        representatives.append(number.toInt());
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
    if (role == QLatin1String("settle") && !settlement.selectAddress(representative))
        throw Error(QStringLiteral("Adresse %1 fehlt in der Liste.").arg(representative));
    // The clerks pay the open commissions of a month at a time, so that there is something to pay
    // out all along while the rules change.
    if (role == QLatin1String("pay"))
        settlement.setPayoutFilter(PayoutFilter::Open);
    const int firstMonth = 5; // the period item of January

    qint64 operations = 0;
    qint64 errors = 0;
    qint64 conflicts = 0;
    QList<QPair<int, double>> marked;
    for (int round = 0; !deadline.hasExpired(); ++round) {
        try {
            if (role == QLatin1String("book")) {
                bookOrder(*connection, bookable.at(QRandomGenerator::global()->bounded(int(bookable.size()))), false);
            } else if (role == QLatin1String("rules")) {
                changeRules(*connection, representatives, 3 + round % 7 * 0.85);
                for (int rebooked : std::as_const(representatives)) {
                    try {
                        RebookPeriod(*connection, {SettlementPeriodBounds(year, 0), rebooked, false});
                    } catch (const Error &) {
                        // A payout marked one of the orders since the re-booking read it: the
                        // re-booking stops, and the next round takes the rest.
                        ++conflicts;
                    }
                }
            } else {
                if (role == QLatin1String("pay")) {
                    const int paid = representatives.at(QRandomGenerator::global()->bounded(int(representatives.size())));
                    if (!settlement.selectAddress(paid))
                        throw Error(QStringLiteral("Adresse %1 fehlt in der Liste.").arg(paid));
                    settlement.setPeriodIndex(firstMonth + QRandomGenerator::global()->bounded(12));
                }
                settlement.run();
                if (role == QLatin1String("pay")) {
                    // What was marked before a failure is reported as well.
                    const auto keepReport = [&] {
                        const PayoutReport &report = settlement.payoutReport();
                        for (qsizetype i = 0; i < report.markedOrderIDs.size(); ++i)
                            marked.append({report.markedOrderIDs.at(i), report.markedNet.at(i)});
                        conflicts += report.changedOrders.size();
                    };
                    try {
                        settlement.SetPaidOut(true, true);
                    } catch (const Error &) {
                        keepReport();
                        throw;
                    }
                    keepReport();
                }
            }
            ++operations;
        } catch (const Error &error) {
            if (errors++ < 5)
                QTextStream(stderr) << role << ": " << error.message() << '\n';
        }
    }
    bench::out() << operations << ' ' << errors << ' ' << conflicts << '\n';
    for (const auto &[id, net] : std::as_const(marked))
        bench::out() << id << ' ' << QString::number(net, 'f', 2) << '\n';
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
    QList<Order> initial = invoicesOfYear(*connection, year);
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
    // Their year's payouts are taken back first, so that the clerks have a year to pay out.
    takeBackPayouts(*connection, year, {first, second});
    initial = invoicesOfYear(*connection, year);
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
                                QStringLiteral("--seconds"), QString::number(seconds), QStringLiteral("--representatives"),
                                QStringLiteral("%1,%2").arg(first).arg(second)};
    std::vector<Station> stations;
    for (int clerk = 1; clerk <= 2; ++clerk) {
        stations.push_back({QStringLiteral("Auszahlen %1 (Vertreter %2 und %3, je ein Monat)").arg(clerk).arg(first).arg(second),
                            QStringList{QStringLiteral("--role"), QStringLiteral("pay")} + common, nullptr});
    }
    stations.push_back({QStringLiteral("Regeln ändern und neu buchen (Vertreter %1 und %2)").arg(first).arg(second),
                        QStringList{QStringLiteral("--role"), QStringLiteral("rules")} + common, nullptr});
    stations.push_back({QStringLiteral("Buchen (%1 offene Rechnungen anderer Vertreter)").arg(bookable.size()),
                        QStringList{QStringLiteral("--role"), QStringLiteral("book"), QStringLiteral("--orders"), bookable.join(QLatin1Char(','))} + common,
                        nullptr});
    stations.push_back({QStringLiteral("Abrechnen \"Alle\""),
                        QStringList{QStringLiteral("--role"), QStringLiteral("settle"), QStringLiteral("--address"), QStringLiteral("0")} + common,
                        nullptr});
    bench::out() << "Datenbank mit " << documents << " Belegen, Jahr " << year << ", " << seconds << " s, "
                 << stations.size() << " Prozesse\n";
    bench::out().flush();
    for (Station &station : stations) {
        station.process = std::make_unique<QProcess>();
        station.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.process->start(QCoreApplication::applicationFilePath(), station.arguments);
    }
    qint64 totalErrors = 0;
    // Every order a payout reported as marked, with the amounts of all reports that name it.
    QHash<int, QList<double>> reported;
    for (Station &station : stations) {
        if (!station.process->waitForFinished(int(seconds * 1000) + 600000) || station.process->exitCode() != 0) {
            bench::out() << station.name << ": Prozess fehlgeschlagen\n";
            ++totalErrors;
            continue;
        }
        const QStringList lines = QString::fromLatin1(station.process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList fields = lines.value(0).simplified().split(QLatin1Char(' '));
        const qint64 operations = fields.value(0).toLongLong();
        const qint64 errors = fields.value(1).toLongLong();
        totalErrors += errors;
        for (const QString &line : lines.mid(1)) {
            const QStringList mark = line.split(QLatin1Char(' '));
            reported[mark.value(0).toInt()].append(mark.value(1).toDouble());
        }
        bench::out() << station.name << ": " << operations << " Vorgänge = " << operations / seconds << "/s, " << errors
                     << " Fehler, " << fields.value(2).toLongLong() << " Konflikte";
        if (lines.size() > 1)
            bench::out() << ", " << lines.size() - 1 << " Aufträge ausgezahlt";
        bench::out() << '\n';
    }

    bench::out() << "Prüfung des Endstands:\n";
    Check check;
    const QList<Order> final = invoicesOfYear(*connection, year);
    QHash<int, Order> initialById;
    for (const Order &order : initial)
        initialById.insert(order.id, order);
    check.require(final.size() == initial.size(), QStringLiteral("Anzahl der Belege geändert"));
    // Every euro marked paid is in exactly one payout's report, at the amount the order holds.
    double reportedTotal = 0;
    double newlyPaidTotal = 0;
    for (const Order &order : final) {
        const Order &before = initialById.value(order.id);
        check.require(before.representative == order.representative,
                      QStringLiteral("Vertreter von Beleg %1 geändert").arg(order.number));
        const QList<double> reports = reported.value(order.id);
        for (double net : reports)
            reportedTotal += net;
        if (!reports.isEmpty())
            check.require(order.paidOut, QStringLiteral("Auszahlung von Beleg %1 verloren").arg(order.number));
        if (!order.paidOut || before.paidOut) {
            check.require(reports.isEmpty(), QStringLiteral("Beleg %1 gemeldet, aber nicht von einer Auszahlung markiert").arg(order.number));
            continue;
        }
        newlyPaidTotal += order.net;
        check.require(reports.size() == 1,
                      QStringLiteral("Beleg %1 ausgezahlt, in %2 Meldungen").arg(order.number).arg(reports.size()));
        check.require(reports.size() != 1 || qAbs(reports.first() - order.net) < 0.005,
                      QStringLiteral("Beleg %1 mit %2 gemeldet, markiert mit %3").arg(order.number).arg(reports.value(0)).arg(order.net));
    }
    check.require(qAbs(reportedTotal - newlyPaidTotal) < 0.005,
                  QStringLiteral("Gemeldet %1, markiert %2").arg(reportedTotal, 0, 'f', 2).arg(newlyPaidTotal, 0, 'f', 2));
    bench::out() << "  ausgezahlt und gemeldet: " << reported.size() << " Belege, " << QString::number(reportedTotal, 'f', 2)
                 << " (markiert " << QString::number(newlyPaidTotal, 'f', 2) << ")\n";
    // Every booked invoice holds what booking it again computes.
    for (const QString &number : std::as_const(bookable)) {
        const TAdressExInfo stored = ReadOrderRecord(*connection, number.toInt());
        const TAdressExInfo fresh = bookOrder(*connection, number.toInt(), false);
        check.require(stored.Vertreter_Provision == fresh.Vertreter_Provision && stored.ProvisionsInfo == fresh.ProvisionsInfo,
                      QStringLiteral("Provision von Beleg %1 weicht ab").arg(number));
    }

    // The final settlement against the records decoded from a plain query.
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
        const double net = ListedAmount(info.Vertreter_Provision, query.value(1).toBool());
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
