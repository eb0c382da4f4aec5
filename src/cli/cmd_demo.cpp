// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/settlementoptions.h"
#include "datev/datevsettings.h"
#include "store/connection.h"
#include "store/serveraddress.h"
#include "suite/demogenerator.h"
#include "util/error.h"
#include "util/folders.h"

#include <QElapsedTimer>

namespace prov::cli {

namespace {

// Creates a demo data location. It parses counts and a seed, creates the folder when the location
// is not a server address, and generates the demo data with progress on stderr. It then stores
// demo DATEV settings and prints a summary with the elapsed time. Options that are not given keep
// the defaults of DemoOptions.
const QString Usage = QStringLiteral("provisions-cli demo DIR [--orders N] [--addresses N] [--articles N] [--seed S]");

// The number given with \p name, at least \p minimum; \p value stays when the option is missing.
void takeCount(QStringList &arguments, const QString &name, int minimum, int &value)
{
    const auto text = takeOption(arguments, name);
    if (!text)
        return;
    bool isNumber = false;
    // toInt gives 0 on failure, and the value is written before the check; a failure throws, so
    // the caller never goes on with that value.
    value = text->trimmed().toInt(&isNumber);
    // With these minimums "--orders 0" passes, while "--addresses 0" and "--articles 0" are
    // refused.
    if (!isNumber || value < minimum)
        throw Error(QStringLiteral("%1 erwartet eine Zahl ab %2, nicht \"%3\".").arg(name).arg(minimum).arg(*text));
}

int runDemo(const QStringList &arguments)
{
    QStringList rest = arguments;
    DemoOptions options;
    takeCount(rest, QStringLiteral("--orders"), 0, options.orders);
    takeCount(rest, QStringLiteral("--addresses"), 1, options.addresses);
    takeCount(rest, QStringLiteral("--articles"), 1, options.articles);
    if (const auto seed = takeOption(rest, QStringLiteral("--seed"))) {
        bool isNumber = false;
        // toUInt refuses a leading minus, so "-1" fails here; this is why the message asks for a
        // number from 0.
        options.seed = seed->trimmed().toUInt(&isNumber);
        if (!isNumber)
            throw Error(QStringLiteral("--seed erwartet eine Zahl ab 0, nicht \"%1\".").arg(*seed));
    }
    const QString location = takeLocation(rest, Usage);
    // Only a folder location is created on disk; a server address goes to openLocation unchanged.
    if (!looksLikeServerAddress(location))
        ForceFolders(location);

    const std::unique_ptr<Connection> connection = Connection::openLocation(location);
    QTextStream err(stderr);
    QElapsedTimer timer;
    // Started before generation, so the printed time also covers saving the DATEV settings.
    timer.start();
    const DemoSummary summary = GenerateDemoData(*connection, options, [&err, &options](int done) {
        // A line every 100000 orders and one for the last order. For 250000 orders, lines appear
        // at 100000, 200000 and 250000, as far as the generator reports those counts.
        if (done % 100000 != 0 && done != options.orders)
            return;
        err << done << " von " << options.orders << " Aufträgen\n";
        // Flushed at each line so the progress shows while generation runs, not only at the end.
        err.flush();
    });
    // The company's accounting data, so that the DATEV export can be tried at once.
    datev::SaveDatevSettings(*connection, datev::DemoDatevSettings());
    QTextStream out(stdout);
    out << "Demodaten geschrieben: " << summary.customers << " Kunden, " << summary.representatives
        << " Vertreter, " << summary.articles << " Artikel, " << summary.orders << " Aufträge mit " << summary.lines
        << " Positionen (" << timer.elapsed() / 1000.0 << " s).\n";
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("demo"), QStringLiteral("DIR [--orders N] [--addresses N] [--articles N] [--seed S]   legt ein Demo-Datenverzeichnis an"), runDemo});

} // namespace

} // namespace prov::cli
