// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "settlement/settlementengine.h"
#include "settlement/statementprinter.h"
#include "store/connection.h"
#include "store/settings.h"
#include "suite/orderdocument.h"
#include "suite/printengine.h"
#include "util/error.h"
#include "util/folders.h"

#include <QTextStream>

namespace prov::cli {

namespace {

// Implements "statements", which writes one commission statement per entitled address: a PDF, a
// CSV when --csv-dir is given, and the order invoices with --with-invoices. StatementPrinter calls
// the done callback with each address's result, and the callback prints the files written, any
// error and any passed-over orders. The exit status is 1 after any error, otherwise
// PassedOverExitCode if any address had passed-over orders, otherwise 0.
QString usage()
{
    return QStringLiteral("provisions-cli statements DIR ") + selectionSynopsis(false)
        + QStringLiteral(" [--pdf-dir ORDNER] [--csv-dir ORDNER] [--with-invoices]");
}

int runStatements(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    const SettlementSelection selection = takeSelectionOptions(arguments, false);
    const QString pdfDir = takePathOption(arguments, QStringLiteral("--pdf-dir")).value_or(QString());
    const QString csvDir = takePathOption(arguments, QStringLiteral("--csv-dir")).value_or(QString());
    const bool withInvoices = takeFlag(arguments, QStringLiteral("--with-invoices"));
    const QString location = takeLocation(arguments, usage());

    const std::unique_ptr<Connection> connection = openSettlementConnection(location, Access::ReadOnly);
    SettlementEngine engine;
    openSettlement(engine, *connection, selection);
    // Without --pdf-dir the PDF folder of TOVIK.INI ([PDF] BackupDir) is used.
    if (pdfDir.isEmpty() && !FolderExists(GlobalSettings().PrinterDefaults.PdfFolder))
        throw Error(QStringLiteral("Kein Ordner für die PDF-Dateien: --pdf-dir angeben oder in TOVIK.INI [PDF] BackupDir setzen."));
    if (!pdfDir.isEmpty())
        ForceFolders(pdfDir);

    PrintEngine printEngine;
    // The invoice printer lives on the stack through the whole print call; the statement printer
    // only gets a pointer to it with --with-invoices.
    OrderDocumentPrinter documents(printEngine);
    CommandLineOutputUser user(true, csvDir, true, QString());
    StatementPrinter printer(engine, printEngine, user);
    printer.setRestoreList(false);
    // An empty folder leaves the configured PDF folder in force. A given one gets a trailing
    // separator before being handed over.
    printer.setPdfFolder(pdfDir.isEmpty() ? QString() : IncludeTrailingSeparator(pdfDir));
    if (withInvoices)
        printer.setOrderDocuments(&documents);

    QTextStream out(stdout);
    int status = 0;
    bool passedOver = false;
    printer.setStatementDone([&](const QString &storedAddress, const GridOutputResult &result, const QStringList &files) {
        const QString address = plainLine(storedAddress);
        // GridOutputNothing marks an address whose statement had no rows; empty file names in the
        // result are skipped below.
        if (result.code == GridOutputNothing) {
            out << address << ": keine Provisionen\n";
        }
        for (const QString &file : {result.pdfFile, result.csvFile}) {
            if (!file.isEmpty())
                out << address << ": " << plainLine(file) << '\n';
        }
        // Lists the further file names handed to the callback, one line each, after the
        // statement's own PDF and CSV.
        for (const QString &file : files)
            out << address << ": " << plainLine(file) << '\n';
        if (!result.error.isEmpty()) {
            QTextStream(stderr) << address << ": Fehler: " << result.error << '\n';
            status = 1;
        }
        // This address's statement lacks what could not be read.
        if (engine.passedOverOrders() > 0) {
            QTextStream(stderr) << address << ": Achtung: " << PassedOverOrdersText(engine.passedOverOrders()) << '\n';
            passedOver = true;
        }
        // Flushing after each address keeps standard output in step with the messages on standard
        // error while the statements are written.
        out.flush();
    });
    // The notice is only informative: print still runs and the status stays 0 unless an error
    // occurs.
    if (engine.EntitledAdressIDs().isEmpty())
        out << "Keine provisionsberechtigten Adressen.\n";
    printer.print(true);
    // An error (1) takes precedence over passed-over orders, which give PassedOverExitCode.
    return status != 0 ? status : (passedOver ? PassedOverExitCode : 0);
}

const bool registered = registerCommand(
    {QStringLiteral("statements"),
     QStringLiteral("DIR ") + selectionSynopsis(false)
         + QStringLiteral(" [--pdf-dir ORDNER] [--csv-dir ORDNER] [--with-invoices]   Provisionsnachweis für alle Adressen"),
     runStatements});

} // namespace

} // namespace prov::cli
