// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// "Alles ausgezahlt" over lists of growing length on every engine (see benchengines.h): for each
// list length a fresh demo database with about that many commission rows in the last complete
// year, its settlement run for that year (payout state "Alles") and the payout of every row. The
// cost per row must not grow with the list.
//
// Usage: bench_payout [ROWS...]   (default 1000 5000 20000 50000)

#include "benchengines.h"
#include "rules/provisionsget.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"

#include <QCoreApplication>

using namespace prov;

namespace {
// The demo directory lists about this many rows of one year per document it holds (three years).
constexpr double RowsPerDocument = 0.27;
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> lengths;
    for (const QString &argument : app.arguments().mid(1))
        lengths.append(argument.toInt());
    if (lengths.isEmpty())
        lengths = {1000, 5000, 20000, 50000};
    const QString year = QString::number(Clock::now().date().year() - 1);
    try {
        loadCountrySettings();
        registerRuleClasses();
        for (const int length : lengths) {
            std::vector<bench::Figure> figures;
            for (bench::Engine &engine : bench::benchEngines()) {
                const std::unique_ptr<Connection> connection = engine.database->connect();
                GenerateDemoData(*connection, {qMax(1, qRound(length / RowsPerDocument)), 1});
                loadSettingsFromConnection(*connection);
                SettlementEngine settlement;
                settlement.open(*connection);
                settlement.setYearText(year);
                settlement.setPeriodIndex(0);
                settlement.setPayoutFilter(PayoutFilter::All);
                settlement.setPayOnlyPaidInvoices(false);
                settlement.run();
                const int rows = settlement.workTable().recordCount();
                bench::Stopwatch watch(connection.get());
                settlement.SetPaidOut(true, true);
                figures.push_back(bench::measured(engine.name, double(rows), watch));
            }
            bench::printFigures(QStringLiteral("Alles ausgezahlt, %1, etwa %2 Zeilen").arg(year).arg(length), QStringLiteral("Zeilen"),
                                figures);
        }
    } catch (const Error &error) {
        QTextStream(stderr) << "Fehler: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
