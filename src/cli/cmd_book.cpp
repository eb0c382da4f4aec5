// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/adressexinfo.h"
#include "cli/command.h"
#include "cli/orderrecordoutput.h"
#include "cli/settlementoptions.h"
#include "rules/provisionsget.h"
#include "store/connection.h"
#include "store/settings.h"
#include "suite/ordermodule.h"
#include "util/error.h"
#include "util/messages.h"
#include "util/wrongcall.h"

namespace prov::cli {

namespace {

// Also shown in the error for a missing order number.
const QString Usage = QStringLiteral("provisions-cli book DIR --order NUMMER [--force]");

int runBook(const QStringList &arguments)
{
    // The take functions remove what they recognise, so the flag and option come out first and
    // what remains is the directory.
    QStringList rest = arguments;
    const bool force = takeFlag(rest, QStringLiteral("--force"));
    const std::optional<QString> orderText = takeOption(rest, QStringLiteral("--order"));
    const QString location = takeLocation(rest, Usage);
    if (!orderText)
        throw WrongCall(QStringLiteral("Aufruf: %1").arg(Usage));
    bool isNumber = false;
    const int number = orderText->trimmed().toInt(&isNumber);
    // Surrounding blanks are accepted, but "12a" or an empty value is refused before any database
    // is opened.
    if (!isNumber)
        throw Error(QStringLiteral("Die Auftragsnummer \"%1\" ist keine Zahl.").arg(*orderText));

    registerRuleClasses();
    const std::unique_ptr<Connection> connection = openSettlementConnection(location, Access::ReadWrite);
    QStringList problems;
    // Rule problems gathered during booking are only shown; the booking still counts as done and
    // the command returns 0.
    const TAdressExInfo info = bookOrder(*connection, number, force, &problems);
    for (const QString &problem : std::as_const(problems))
        ShowHtmlMessage(problem);
    QTextStream out(stdout);
    out << "Auftrag " << number << " gebucht.\n";
    printOrderCommission(out, info, false);
    return 0;
}

// Registering through a namespace-scope constant adds the command while the program starts, before
// main parses the arguments.
const bool registered = registerCommand(
    {QStringLiteral("book"),
     QStringLiteral("DIR --order NUMMER [--force]   bucht eine Rechnung oder Gutschrift (berechnet die Provision neu)"),
     runBook});

} // namespace

} // namespace prov::cli
