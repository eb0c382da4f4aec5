// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/chartimage.h"
#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "settlement/commissionchart.h"
#include "settlement/settlementengine.h"
#include "settlement/statementprinter.h"
#include "store/connection.h"
#include "suite/printengine.h"
#include "util/dates.h"
#include "util/error.h"
#include "util/wrongcall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace prov::cli {

namespace {

// Implements the "settle" command, which runs the settlement engine over the selected period and
// addresses. It prints the working table as JSON or as a " | "-separated listing, and can also
// write a commission chart PNG and, through StatementPrinter, a CSV and a PDF. At most one of the
// file outputs may be "-" for standard output. In that case the listing is left out and --json is
// refused. The exit status is PassedOverExitCode when orders were passed over, and 1 when writing
// a file reported an error, which takes precedence.
QString usage()
{
    return QStringLiteral("provisions-cli settle DIR ") + selectionSynopsis(true)
        + QStringLiteral(" [--csv DATEI] [--pdf DATEI] [--chart DATEI.png] [--json]");
}

// A null or invalid value becomes "" for string and memo fields and JSON null for every other
// type, so text columns always hold a string. Other values go through QJsonValue::fromVariant,
// except dates, which are day numbers turned into display text.
QJsonValue jsonValue(const FieldDefinition &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        if (field.type == FieldType::String || field.type == FieldType::Memo)
            return QString();
        return QJsonValue::Null;
    }
    // The dataset hands values over typed (int, double, bool, text); a date is a day number.
    if (field.type == FieldType::DateTime)
        return DateToDisplayText(value.toDouble());
    return QJsonValue::fromVariant(value);
}

// Builds an object with the keys header, rows and sums. Each row holds every field of
// TProvisionsTempInfo under its own name.
QJsonObject settlementJson(SettlementEngine &engine)
{
    Table &rows = engine.workTable();
    // The names as the working table defines them, whatever letter case the engine's catalog uses.
    const FieldList &fields = TProvisionsTempInfo::Fields();
    // Field positions are looked up once by name before the row loop, so each row is read by
    // index.
    QList<int> positions;
    for (const FieldDefinition &field : fields)
        positions.append(rows.fieldIndex(field.name));
    QJsonArray list;
    for (rows.first(); !rows.eof(); rows.next()) {
        QJsonObject row;
        for (int i = 0; i < fields.size(); ++i)
            row.insert(fields.at(i).name, jsonValue(fields.at(i), rows.value(positions.at(i))));
        list.append(row);
    }
    const SettlementSums sums = engine.sums();
    QJsonObject sumObject{{QStringLiteral("paid_net"), sums.paidNet},
                          {QStringLiteral("paid_gross"), sums.paidGross},
                          {QStringLiteral("open_net"), sums.openNet},
                          {QStringLiteral("open_gross"), sums.openGross},
                          {QStringLiteral("lines"), QJsonArray::fromStringList(engine.sumLines())}};
    // passed_over holds the number of orders the engine could not read, which is 0 when all were
    // read.
    sumObject.insert(QStringLiteral("passed_over"), engine.passedOverOrders());
    return {{QStringLiteral("header"), plainHeader(engine)},
            {QStringLiteral("rows"), list},
            {QStringLiteral("sums"), sumObject}};
}

// Prints the header, then one line per row with the columns in SettlementGridColumns order, then
// the sum lines. The passed-over notice is added only when the count is above zero.
void printSettlement(QTextStream &out, SettlementEngine &engine)
{
    out << plainHeader(engine) << '\n';
    Table &rows = engine.workTable();
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList texts;
        for (const GridColumn &column : SettlementGridColumns())
            texts.append(plainLine(engine.DisplayText(rows, column.field, false)));
        out << texts.join(QStringLiteral(" | ")) << '\n';
    }
    for (const QString &line : engine.sumLines())
        out << line << '\n';
    if (engine.passedOverOrders() > 0)
        out << PassedOverOrdersText(engine.passedOverOrders()) << '\n';
}

int runSettle(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    const SettlementSelection selection = takeSelectionOptions(arguments, true);
    const QString csvFile = takePathOption(arguments, QStringLiteral("--csv")).value_or(QString());
    const QString pdfFile = takePathOption(arguments, QStringLiteral("--pdf")).value_or(QString());
    const QString chartFile = takePathOption(arguments, QStringLiteral("--chart")).value_or(QString());
    const bool json = takeFlag(arguments, QStringLiteral("--json"));
    const QString location = takeLocation(arguments, usage());
    // A file piped out ("-") takes standard output for itself: the listing stays off it.
    const qsizetype piped = QStringList{csvFile, pdfFile, chartFile}.count(QStringLiteral("-"));
    // For example, "--csv - --pdf -" counts 2 and is refused, "--pdf - --json" is refused, and
    // "--pdf -" alone passes but suppresses the listing.
    if (piped > 1 || (piped == 1 && json))
        throw WrongCall(QStringLiteral("Nur eine Ausgabe kann auf die Standardausgabe (-) gehen.\nAufruf: %1").arg(usage()));

    const std::unique_ptr<Connection> connection = openSettlementConnection(location, Access::ReadOnly);
    SettlementEngine engine;
    openSettlement(engine, *connection, selection);
    // run() fills the working table, the sums and the passed-over count that every output below
    // reads.
    engine.run();

    QTextStream out(stdout);
    if (json)
        out << QJsonDocument(settlementJson(engine)).toJson(QJsonDocument::Indented);
    else if (piped == 0)
        printSettlement(out, engine);
    // Flushing here puts the listing out before the warning on standard error and before any file
    // that also goes to standard output.
    out.flush();
    // The list is shown, but its sums lack what could not be read.
    const int status = engine.passedOverOrders() > 0 ? PassedOverExitCode : 0;
    if (status != 0)
        QTextStream(stderr) << "Achtung: " << PassedOverOrdersText(engine.passedOverOrders()) << '\n';

    if (!chartFile.isEmpty())
        saveCommissionChart(CommissionChartOfList(engine.workTable()), chartFile);
    if (csvFile.isEmpty() && pdfFile.isEmpty())
        return status;
    PrintEngine printEngine;
    CommandLineOutputUser user(!pdfFile.isEmpty(), csvFile, false, QString());
    StatementPrinter printer(engine, printEngine, user);
    printer.setRestoreList(false);
    // The files named must show this selection, also when it has no rows: a file of an earlier
    // period left in place would stand for this one.
    printer.setOutputWhenEmpty(true);
    int outputStatus = 0;
    // The callback runs inside print() and captures outputStatus by reference, so an error it
    // reports is seen in the return below.
    printer.setStatementDone([&](const QString &, const GridOutputResult &result, const QStringList &) {
        QTextStream err(stderr);
        if (!result.error.isEmpty()) {
            err << "Fehler: " << result.error << '\n';
            outputStatus = 1;
        }
    });
    // The explicit file name replaces the PDF naming rule.
    if (!pdfFile.isEmpty())
        printer.setPdfFile(pdfFile);
    printer.print(false);
    // An output error (1) takes precedence over the passed-over status.
    return outputStatus != 0 ? outputStatus : status;
}

const bool registered = registerCommand(
    {QStringLiteral("settle"),
     QStringLiteral("DIR ") + selectionSynopsis(true)
         + QStringLiteral(" [--csv DATEI] [--pdf DATEI] [--chart DATEI.png] [--json]   rechnet die Provisionen eines Zeitraums ab"),
     runSettle});

} // namespace

} // namespace prov::cli
