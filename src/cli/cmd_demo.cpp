// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/settlementoptions.h"
#include "store/connection.h"
#include "store/serveraddress.h"
#include "suite/demogenerator.h"
#include "util/error.h"
#include "util/folders.h"

#include <QElapsedTimer>

namespace prov::cli {

namespace {

const QString Usage = QStringLiteral("provisions-cli demo DIR [--orders N] [--seed S]");

int runDemo(const QStringList &arguments)
{
    QStringList rest = arguments;
    DemoOptions options;
    if (const auto orders = takeOption(rest, QStringLiteral("--orders"))) {
        bool isNumber = false;
        options.orders = orders->trimmed().toInt(&isNumber);
        if (!isNumber || options.orders < 0)
            throw Error(QStringLiteral("--orders erwartet eine Zahl ab 0, nicht \"%1\".").arg(*orders));
    }
    if (const auto seed = takeOption(rest, QStringLiteral("--seed"))) {
        bool isNumber = false;
        options.seed = seed->trimmed().toUInt(&isNumber);
        if (!isNumber)
            throw Error(QStringLiteral("--seed erwartet eine Zahl ab 0, nicht \"%1\".").arg(*seed));
    }
    const QString location = takeLocation(rest, Usage);
    if (!looksLikeServerAddress(location))
        ForceFolders(location);

    const std::unique_ptr<Connection> connection = Connection::openLocation(location);
    QTextStream err(stderr);
    QElapsedTimer timer;
    timer.start();
    const DemoSummary summary = GenerateDemoData(*connection, options, [&err, &options](int done) {
        if (done % 100000 != 0 && done != options.orders)
            return;
        err << done << " von " << options.orders << " Aufträgen\n";
        err.flush();
    });
    QTextStream out(stdout);
    out << "Demodaten geschrieben: " << summary.customers << " Kunden, " << summary.representatives
        << " Vertreter, " << summary.articles << " Artikel, " << summary.orders << " Aufträge mit " << summary.lines
        << " Positionen (" << timer.elapsed() / 1000.0 << " s).\n";
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("demo"), QStringLiteral("DIR [--orders N] [--seed S]   legt ein Demo-Datenverzeichnis an"), runDemo});

} // namespace

} // namespace prov::cli
