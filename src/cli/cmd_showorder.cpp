// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/adressexinfo.h"
#include "cli/command.h"
#include "cli/loadsettings.h"
#include "cli/orderrecordoutput.h"
#include "cli/settlementoptions.h"
#include "store/connection.h"
#include "store/settings.h"
#include "suite/ordermodule.h"
#include "util/error.h"
#include "util/wrongcall.h"

namespace prov::cli {

namespace {

// Implements "show-order", which prints the commission data of one order as text or JSON. Besides
// --json, exactly two arguments are required: the directory and the order number. The settings are
// loaded into GlobalSettings before the record is read. An order whose commission data cannot be
// read gets a warning on standard error and PassedOverExitCode, and nothing is printed on standard
// output.
const QString Usage = QStringLiteral("provisions-cli show-order DIR NUMMER [--json]");

// Surrounding spaces are trimmed, so " 42 " gives 42. "42a" throws Error, so main exits with 1,
// not with the wrong-call status 2.
int orderNumber(const QString &text)
{
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    if (!isNumber)
        throw Error(QStringLiteral("Die Auftragsnummer \"%1\" ist keine Zahl.").arg(text));
    return number;
}

int runShowOrder(const QStringList &arguments)
{
    QStringList rest = arguments;
    const bool json = takeFlag(rest, QStringLiteral("--json"));
    // An argument still starting with "--" after --json is taken is an unknown option, and it is
    // refused as a wrong call.
    if (rest.size() != 2 || rest.at(0).startsWith(QLatin1String("--")) || rest.at(1).startsWith(QLatin1String("--")))
        throw WrongCall(QStringLiteral("Aufruf: %1").arg(Usage));
    const int number = orderNumber(rest.at(1));
    const std::unique_ptr<Connection> connection = Connection::openLocation(rest.at(0), Access::ReadOnly);
    loadSettings(*connection);
    bool readable = true;
    const TAdressExInfo record = ReadOrderRecord(*connection, number, &readable);
    // Cleared values would read as "no commission".
    if (!readable) {
        QTextStream(stderr) << "Achtung: Der Auftrag " << number
                            << " wurde übergangen: seine Provisionsdaten können nicht gelesen werden.\n";
        return PassedOverExitCode;
    }
    QTextStream out(stdout);
    printOrderCommission(out, record, json);
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("show-order"), QStringLiteral("DIR NUMMER [--json]   zeigt die Provision eines Auftrags"),
     runShowOrder});

} // namespace

} // namespace prov::cli
