// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/clirunner.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/rulesoverview.h"
#include "settlement/settlementfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

/// Entitled addresses with every kind of method, and article and group entries, one of them past
/// its last day (long ago, so that the clock of a second process judges it the same).
struct RulesFixture : SettlementFixture
{
    // Checks the rules overview read from a database: its display texts, its CSV, and the rules
    // command of the command-line program. RulesFixture extends SettlementFixture with three
    // entitled addresses, two article entries and one group entry; fill must run before the
    // overview is read. The command test reads the expected rows in process, closes its
    // connection, then runs the program on the same database directory and compares CSV, JSON and
    // plain output with those rows.
    void addAddressRule(const QString &info, TProvisionsMethode method, double value, TSteuerIndex tax)
    {
        addEntitled(addAddress(info, QStringLiteral("X")), info, tax, method, value);
    }

    // An invalid toDate is stored as 0, which the overview shows as no end date; artn stays empty
    // for groups.
    void addEntry(Table &table, const char *keyField, int key, int type, double value, const QDate &toDate,
                  const QString &bz, const QString &artn = {})
    {
        table.append();
        table.fieldByName(QString::fromLatin1(keyField)).setInteger(key);
        table.fieldByName(QStringLiteral("TYPE")).setInteger(type);
        table.fieldByName(QStringLiteral("VALUE")).setFloat(value);
        table.fieldByName(QStringLiteral("TODATE")).setDateTime(toDate.isValid() ? toDateTime(toDate) : 0);
        table.fieldByName(QStringLiteral("BZ")).setString(bz);
        table.fieldByName(QStringLiteral("ARTN")).setString(artn);
        table.post();
    }

    bool fill()
    {
        // Added out of name order, so the overview's sorting of addresses by name is seen; article
        // 7 ended in 2001 and group 2 ends in 2099.
        addAddressRule(QStringLiteral("Bert"), prvm_fromProfit, 3, st_none);
        addAddressRule(QStringLiteral("Anna"), prvm_fix, 2.5, st_high);
        addAddressRule(QStringLiteral("Carl"), prvm_no, 0, st_low);
        TProvisionsGlobalInfo entries;
        // The entry tables are created before they are opened; a fresh SettlementFixture has none,
        // as noRuleTables checks.
        entries.CreateTables(*connection);
        entries.OpenTables(*connection);
        addEntry(entries.ArticleTable(), "ART_ID", 7, pit_fixPerUnit, 0.5, QDate(2001, 1, 31), QStringLiteral("Schraube"),
                 QStringLiteral("S-1"));
        addEntry(entries.ArticleTable(), "ART_ID", 3, pit_fromSalesNet, 4, QDate(), QStringLiteral("Mutter"),
                 QStringLiteral("M-2"));
        addEntry(entries.GroupTable(), "GRUP", 2, pit_fromProfit, 6, QDate(2099, 12, 31), QStringLiteral("Werkzeug"));
        return true;
    }
};

// Joins each row's display texts with '|' for comparison with the expected lines.
QStringList overviewLines(const QList<RuleOverviewRow> &rows)
{
    QStringList lines;
    for (const RuleOverviewRow &row : rows)
        lines.append(RulesOverviewTexts(row).join(QLatin1Char('|')));
    return lines;
}

} // namespace

class TestRulesOverview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Addresses by name with method, value and tax; entries by key with type, value, end date and
    // the expired mark.
    void everyRuleIsListed()
    {
        RulesFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        QVERIFY(f.fill());
        const QList<RuleOverviewRow> rows = ReadRulesOverview(*f.connection);
        // Expected order: addresses by name, then article 7 and 3 sorted by key, then the group;
        // %1 stands for the address ID, and Carl's method has no value.
        const QStringList expected = {
            QStringLiteral("Provisionsberechtigter|%1|Anna||Feste Provision in aktueller Währung.|2,50 €|19,00 %||"),
            QStringLiteral("Provisionsberechtigter|%1|Bert||Provision in % auf Gewinn.|3,00 %|keine Steuer||"),
            QStringLiteral("Provisionsberechtigter|%1|Carl||Nur Provision auf bestimmte Artikel möglich.||07,00 %||"),
            QStringLiteral("Artikel|3|Mutter|M-2|% vom Verkaufspreis/Netto|4,00 %|||"),
            QStringLiteral("Artikel|7|Schraube|S-1|Fester Wert|0,50 €||31.01.2001|abgelaufen"),
            QStringLiteral("Artikelgruppe|2|Werkzeug||% vom Gewinn|6,00 %||31.12.2099|"),
        };
        QStringList lines = overviewLines(rows);
        QCOMPARE(lines.size(), expected.size());
        // The address IDs are the database's: compared apart.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows.at(i).kind, RuleKind::Address);
            lines[i].replace(QStringLiteral("|") + QString::number(rows.at(i).key) + QStringLiteral("|"), QStringLiteral("|%1|"));
        }
        QCOMPARE(lines, expected);
        // Row 4 is article 7, past its end; row 5 is the group, ending 2099.
        QVERIFY(rows.at(4).expired);
        QVERIFY(!rows.at(5).expired);
    }

    // A directory whose rules were never set up lists nothing and stays as it was.
    void noRuleTables()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // Reading must neither list rows nor create the entry tables.
        QVERIFY(ReadRulesOverview(*f.connection).size() == 0);
        QVERIFY(!f.connection->schema(QString::fromLatin1(ProvItemsGlobalTableName)));
    }

    // A name a spreadsheet would run as a formula is written as text.
    void csvCarriesNoFormula()
    {
        RuleOverviewRow row;
        row.kind = RuleKind::Group;
        row.key = 3;
        row.name = QStringLiteral("=HYPERLINK(\"x\")");
        // The name starts with '=', so the CSV is expected to prefix an apostrophe inside the
        // quotes and double the inner quotes.
        QVERIFY2(RulesOverviewCsv({row}).contains("\"'=HYPERLINK(\"\"x\"\")\""), RulesOverviewCsv({row}).constData());
    }

    // The command prints, exports and answers in JSON what the core lists.
    void command()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
        RulesFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        QVERIFY(f.fill());
        // The settings of this database are loaded in process before the rows the program's output
        // is compared with are read.
        loadSettingsFromConnection(*f.connection);
        const QList<RuleOverviewRow> rows = ReadRulesOverview(*f.connection);
        const QString dir = f.database.location();
        // The connection is closed before the program opens the same directory.
        f.connection.reset();

        QTemporaryDir out;
        const QString csvPath = out.filePath(QStringLiteral("regeln.csv"));
        CliResult result = runCli({QStringLiteral("rules"), dir, QStringLiteral("--csv"), csvPath});
        QCOMPARE(result.exitCode, 0);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray csvBytes = csv.readAll();
        QCOMPARE(csvBytes, RulesOverviewCsv(rows));
        QVERIFY(csvBytes.startsWith("\"Art\";\"Nummer\";\"Name\""));
        // One header line plus six rows, each ended by CRLF.
        QCOMPARE(csvBytes.count("\r\n"), 1 + 6);

        result = runCli({QStringLiteral("rules"), dir, QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 0);
        const QJsonArray json = QJsonDocument::fromJson(result.out.toUtf8()).array();
        QCOMPARE(json.size(), 6);
        // Index 4 is article 7, in the same order as the overview.
        const QJsonObject screw = json.at(4).toObject();
        QCOMPARE(screw.value(QStringLiteral("kind")).toString(), QStringLiteral("article"));
        QCOMPARE(screw.value(QStringLiteral("articleNumber")).toString(), QStringLiteral("S-1"));
        QCOMPARE(screw.value(QStringLiteral("value")).toDouble(), 0.5);
        QCOMPARE(screw.value(QStringLiteral("unit")).toString(), QStringLiteral("amount"));
        QCOMPARE(screw.value(QStringLiteral("toDate")).toString(), QStringLiteral("2001-01-31"));
        QCOMPARE(screw.value(QStringLiteral("expired")).toBool(), true);
        const QJsonObject carl = json.at(2).toObject();
        QCOMPARE(carl.value(QStringLiteral("name")).toString(), QStringLiteral("Carl"));
        // Carl's method carries no value, so the JSON object has no value key.
        QVERIFY(!carl.contains(QStringLiteral("value")));

        result = runCli({QStringLiteral("rules"), dir});
        QCOMPARE(result.exitCode, 0);
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 6);
        QCOMPARE(lines.at(5), QStringLiteral("Artikel\t7\tSchraube\tS-1\tFester Wert\t0,50 €\t\t31.01.2001\tabgelaufen"));

        // A folder is no CSV file: refused, nothing written.
        result = runCli({QStringLiteral("rules"), dir, QStringLiteral("--csv"), out.path()});
        // A directory as CSV path exits with 1 and an error message.
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.err.isEmpty());

        // A wrong call.
        result = runCli({QStringLiteral("rules"), dir, QStringLiteral("--year"), QStringLiteral("2020")});
        // An unknown option exits with 2 and names the option.
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QStringLiteral("Unbekannte Option --year")), qPrintable(result.err));
    }
};

QTEST_GUILESS_MAIN(TestRulesOverview)
#include "tst_rulesoverview.moc"
