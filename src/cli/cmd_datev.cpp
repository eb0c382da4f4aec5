// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/settlementoptions.h"
#include "datev/datevexport.h"
#include "datev/exportsummary.h"
#include "store/connection.h"
#include "util/clock.h"
#include "util/error.h"

#include <QTextStream>

namespace prov::cli {

namespace {

const QString Usage = QStringLiteral("provisions-cli datev DIR --year JAHR [--period ZEITRAUM] [--address N] --out DATEI [--again]");

int runDatev(const QStringList &commandArguments)
{
    // Copied because each take function removes the arguments it recognises; the location is taken
    // last, from what remains.
    QStringList arguments = commandArguments;
    const std::optional<QString> year = takeOption(arguments, QStringLiteral("--year"));
    const std::optional<QString> period = takeOption(arguments, QStringLiteral("--period"));
    const std::optional<QString> address = takeOption(arguments, QStringLiteral("--address"));
    const std::optional<QString> target = takePathOption(arguments, QStringLiteral("--out"));
    const bool again = takeFlag(arguments, QStringLiteral("--again"));
    const QString location = takeLocation(arguments, Usage);
    // Year and target file are required; without either the call is refused with the usage before
    // anything is opened.
    if (!year || !target)
        throw Error(QStringLiteral("Aufruf: %1").arg(Usage));

    datev::DatevExportRequest request;
    bool isNumber = false;
    request.year = year->trimmed().toInt(&isNumber);
    // Only 1 to 9999 pass, so "0", "10000" or "20x" are refused with the text as given.
    if (!isNumber || request.year < 1 || request.year > 9999)
        throw Error(QStringLiteral("--year erwartet ein Jahr, nicht \"%1\".").arg(*year));
    // Without --period the index is 0.
    request.periodIndex = period ? periodIndexFromOption(*period) : 0;
    if (address) {
        // Only a positive address number is accepted; without --address the request keeps its own
        // default.
        request.vertreterId = address->trimmed().toInt(&isNumber);
        if (!isNumber || request.vertreterId < 1)
            throw Error(QStringLiteral("--address erwartet die Nummer einer Adresse, nicht \"%1\".").arg(*address));
    }
    request.target = *target;
    request.again = again;
    request.exportedBy = QStringLiteral("provisions-cli");
    // The time is read once here and passed in the request, so the whole batch carries the same
    // moment.
    request.now = Clock::now();

    const std::unique_ptr<Connection> connection = openSettlementConnection(location, Access::ReadWrite);
    const datev::DatevExportResult result = datev::ExportDatevBatch(*connection, request);
    QTextStream out(stdout);
    for (const QString &line : datev::ExportSummaryLines(result))
        out << line << '\n';
    out.flush();
    // The summary is printed in either case; orders that could not be read turn the exit code into
    // PassedOverExitCode instead of 0.
    return result.unreadableOrders > 0 ? PassedOverExitCode : 0;
}

const bool registered = registerCommand(
    {QStringLiteral("datev"),
     QStringLiteral("DIR --year JAHR [--period ZEITRAUM] [--address N] --out DATEI [--again]   schreibt den DATEV-Buchungsstapel "
                    "der Gutschriften und Auszahlungen"),
     runDatev});

} // namespace

} // namespace prov::cli
