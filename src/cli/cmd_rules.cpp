// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/loadsettings.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "rules/rulesoverview.h"
#include "store/connection.h"
#include "store/settings.h"
#include "util/outputfile.h"
#include "util/error.h"

#include <QTextStream>

namespace prov::cli {

namespace {

// Implements the "rules" command, which reads the overview of all commission rules and writes it
// as a CSV file, as JSON on standard output, or as a tab-separated table. The settings are loaded
// into GlobalSettings before the rows are read. The table is printed only when neither --json nor
// --csv is given; with both, the file is written and the JSON is printed as well.
const QString Usage = QStringLiteral("provisions-cli rules DIR [--json] [--csv DATEI]");

// Prints a header line of titles, then one line per row, with each cell passed through plainLine
// before the cells are joined with tabs.
void printTable(QTextStream &out, const QList<RuleOverviewRow> &rows)
{
    out << RulesOverviewTitles().join(QLatin1Char('\t')) << '\n';
    for (const RuleOverviewRow &row : rows) {
        QStringList texts = RulesOverviewTexts(row);
        for (QString &text : texts)
            text = plainLine(text);
        out << texts.join(QLatin1Char('\t')) << '\n';
    }
}

int runRules(const QStringList &arguments)
{
    QStringList rest = arguments;
    const bool json = takeFlag(rest, QStringLiteral("--json"));
    const std::optional<QString> csvFile = takeOption(rest, QStringLiteral("--csv"));
    const QString location = takeLocation(rest, Usage);
    // A wrong file name is told before the database is opened.
    if (csvFile)
        CheckOutputPath(*csvFile);
    const std::unique_ptr<Connection> connection = Connection::openLocation(location, Access::ReadOnly);
    loadSettings(*connection);
    const QList<RuleOverviewRow> rows = ReadRulesOverview(*connection);
    if (csvFile) {
        OutputFile file(*csvFile);
        file.write(RulesOverviewCsv(rows));
        // The file is finished by commit(), only after the whole CSV text has been written.
        file.commit();
    }
    QTextStream out(stdout);
    // With --json the table is never printed, and with only --csv standard output stays empty.
    if (json)
        out << QString::fromUtf8(RulesOverviewJson(rows));
    else if (!csvFile)
        printTable(out, rows);
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("rules"),
     QStringLiteral("DIR [--json] [--csv DATEI]   zeigt alle Provisionsregeln: Provisionsberechtigte, Artikel, Artikelgruppen"),
     runRules});

} // namespace

} // namespace prov::cli
