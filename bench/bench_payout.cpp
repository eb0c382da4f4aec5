// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// "Alles ausgezahlt" over lists of growing length on every engine (see benchengines.h): a demo
// directory of N documents, then the payout of all rows of December, of the fourth quarter and
// of the last complete year (payout state "Alles", every row marked). The cost per row must not
// grow with the list.
//
// Usage: bench_payout [DOCUMENTS]   (default 150000: about 4,000, 12,500 and 50,000 rows)

#include "benchengines.h"
#include "rules/provisionsget.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/error.h"
#include "util/messages.h"

#include <QCoreApplication>

using namespace prov;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int documents = arguments.size() > 1 ? arguments.at(1).toInt() : 150000;
    const QString year = QString::number(Clock::now().date().year() - 1);
    // The question "Wirklich alles auf bezahlt setzen?" is answered yes.
    bench::SilentYes answerYes;
    setMessageHandler(&answerYes);
    const QList<QPair<QString, int>> periods = {{QStringLiteral("Dezember"), 16},
                                                {QStringLiteral("4. Quartal"), 4},
                                                {QStringLiteral("Ganzes Jahr"), 0}};
    try {
        loadCountrySettings();
        registerRuleClasses();
        std::vector<bench::Engine> engines = bench::benchEngines();
        std::vector<std::vector<bench::Figure>> figures(periods.size());
        for (bench::Engine &engine : engines) {
            const std::unique_ptr<Connection> connection = engine.database->connect();
            GenerateDemoData(*connection, {documents, 1});
            loadSettingsFromConnection(*connection);
            for (qsizetype i = 0; i < periods.size(); ++i) {
                SettlementEngine settlement;
                settlement.open(*connection);
                settlement.setYearText(year);
                settlement.setPeriodIndex(periods.at(i).second);
                settlement.setPayoutFilter(PayoutFilter::All);
                settlement.setPayOnlyPaidInvoices(false);
                settlement.run();
                const int rows = settlement.workTable().recordCount();
                bench::Stopwatch watch(connection.get());
                settlement.SetPaidOut(true, true);
                figures[i].push_back({engine.name, double(rows), watch.seconds(), watch.cpuSeconds()});
            }
        }
        for (qsizetype i = 0; i < periods.size(); ++i)
            bench::printFigures(QStringLiteral("Alles ausgezahlt, %1 %2").arg(periods.at(i).first, year), QStringLiteral("Zeilen"),
                                figures[i]);
    } catch (const Error &error) {
        QTextStream(stderr) << "Fehler: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
