// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Data that is missing or cannot be read never reads as "no commission": a missing order field or
// rule table is refused, orders passed over are reported with exit code 3, and a write command
// on a folder without a database creates none.

#include "common/clirunner.h"
#include "rules/provisionsglobalinfo.h"
#include "settlement/olderordertable.h"
#include "settlement/settlementfixture.h"
#include "store/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

QStringList commandLine(const QString &command, const QString &location, const QString &out = {})
{
    QStringList arguments = command.split(QLatin1Char(' '));
    arguments.replaceInStrings(QStringLiteral("DIR"), location);
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    return arguments;
}

/// Anna, entitled, with the invoices 7001 (2011) and 7002 (2012), and the rule tables.
struct AnnaFixture
{
    AnnaFixture()
    {
        if (!f.connection)
            return;
        TProvisionsGlobalInfo rules;
        rules.CreateTables(*f.connection);
        anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        customer = f.addAddress(QStringLiteral("Karl"), QStringLiteral("Kunde"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_none);
        first = addOrder(7001, QDate(2011, 3, 1));
        second = addOrder(7002, QDate(2012, 3, 1));
    }

    int addOrder(int number, const QDate &date)
    {
        return f.addOrder({number, date, PotInvoice, StatusUnpaid, customer, QStringLiteral("Karl Kunde"), anna,
                           QStringLiteral("Anna Alpha"), 7.5, 0, false, false, {QStringLiteral("Umsatz")}});
    }

    SettlementFixture f;
    int anna = 0, customer = 0, first = 0, second = 0;
};

} // namespace

class TestMissingData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    // Without the order table's EXTB every order would read as one without commission.
    void missingOrderField_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("settle") << QStringLiteral("settle DIR");
        QTest::newRow("settle --json") << QStringLiteral("settle DIR --json");
        QTest::newRow("statements") << QStringLiteral("statements DIR --pdf-dir OUT");
        QTest::newRow("payout --all") << QStringLiteral("payout DIR --all");
    }

    void missingOrderField()
    {
        QFETCH(QString, command);
        AnnaFixture a;
        PROV_REQUIRE_DATABASE(a.f.database);
        test::ReplaceOrdersByOlderTable(*a.f.connection);
        a.f.connection.reset();
        QTemporaryDir out;

        const CliResult result = runCli(commandLine(command, a.f.database.location(), out.path()));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("kein Feld EXTB")), qPrintable(result.err));
        QVERIFY2(!result.out.contains(QStringLiteral("0,00")), qPrintable(result.out));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A rule table gone while the others are there is a damaged database: booking refuses and names
    // it, and the stored commissions stay.
    void missingRuleTable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");
        for (const char *command : {"book DIR --order 7001", "rebook DIR", "rebook DIR --dry-run"}) {
            for (const char *table : {"PROVITEMS", "PROVITEMSGLOBAL", "PROVITEMSGLOBAL2"})
                QTest::addRow("%s, %s", command, table) << QString::fromLatin1(command) << QString::fromLatin1(table);
        }
    }

    void missingRuleTable()
    {
        QFETCH(QString, command);
        QFETCH(QString, table);
        AnnaFixture a;
        PROV_REQUIRE_DATABASE(a.f.database);
        RemoveTable(*a.f.connection, table);
        const QMap<int, QByteArray> before = a.f.storedRecords();
        a.f.connection.reset();

        const CliResult result = runCli(commandLine(command, a.f.database.location()));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("es fehlt die Tabelle %1").arg(table)), qPrintable(result.err));
        a.f.connection = a.f.database.connect();
        QCOMPARE(a.f.storedRecords(), before);
    }

    // What a command passes over it says, and ends with exit code 3; the order stays as it was.
    void passedOverOrders_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("damage");
        QTest::newRow("statements, record") << QStringLiteral("statements DIR --pdf-dir OUT") << QStringLiteral("record");
        QTest::newRow("statements, no date") << QStringLiteral("statements DIR --year 2011 --pdf-dir OUT") << QStringLiteral("date");
        QTest::newRow("rebook, record") << QStringLiteral("rebook DIR") << QStringLiteral("record");
        QTest::newRow("rebook --dry-run, record") << QStringLiteral("rebook DIR --dry-run") << QStringLiteral("record");
        QTest::newRow("show-order, record") << QStringLiteral("show-order DIR 7001") << QStringLiteral("record");
        QTest::newRow("show-order --json, record") << QStringLiteral("show-order DIR 7001 --json") << QStringLiteral("record");
    }

    void passedOverOrders()
    {
        QFETCH(QString, command);
        QFETCH(QString, damage);
        AnnaFixture a;
        PROV_REQUIRE_DATABASE(a.f.database);
        if (damage == QLatin1String("record"))
            a.f.storeRawRecord(a.first, QByteArray("\x78\x01 kein Datensatz"));
        else
            a.f.connection->execute(QStringLiteral("UPDATE Auftraege SET DATE = NULL WHERE ID = ?"), {a.first});
        const QByteArray before = a.f.storedRecords().value(a.first);
        a.f.connection.reset();
        QTemporaryDir out;

        const CliResult result = runCli(commandLine(command, a.f.database.location(), out.path()));
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(QStringLiteral("übergangen")), qPrintable(result.err));
        // No zeros stand for the record that could not be read.
        QVERIFY2(!command.startsWith(QLatin1String("show-order")) || result.out.isEmpty(), qPrintable(result.out));
        a.f.connection = a.f.database.connect();
        QCOMPARE(a.f.storedRecords().value(a.first), before);
    }

    // A write command on a folder without a database (an empty folder, an unmounted share) creates
    // none, so that the reading commands still say there is none.
    void writeCommandOnAFolderWithoutDatabase_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("payout") << QStringLiteral("payout DIR --all");
        QTest::newRow("book") << QStringLiteral("book DIR --order 1");
        QTest::newRow("rebook") << QStringLiteral("rebook DIR");
        QTest::newRow("rebook --dry-run") << QStringLiteral("rebook DIR --dry-run");
    }

    void writeCommandOnAFolderWithoutDatabase()
    {
        QFETCH(QString, command);
        QTemporaryDir empty;
        CliResult result = runCli(commandLine(command, empty.path()));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("keine Datenbank")), qPrintable(result.err));
        QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        result = runCli({QStringLiteral("settle"), empty.path()});
        QVERIFY2(result.err.contains(QStringLiteral("keine Datenbank")), qPrintable(result.err));
    }

    // Selections that can never be right are refused as settle refuses them.
    void refusedSelections_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("rebook, address not entitled") << QStringLiteral("rebook DIR --address CUSTOMER")
                                                      << QStringLiteral("nicht provisionsberechtigt");
        QTest::newRow("rebook --dry-run, address not entitled") << QStringLiteral("rebook DIR --dry-run --address CUSTOMER")
                                                                << QStringLiteral("nicht provisionsberechtigt");
        QTest::newRow("settle, year 9999") << QStringLiteral("settle DIR --year 9999") << QStringLiteral("Unbekanntes Jahr");
        QTest::newRow("rebook, year 9999") << QStringLiteral("rebook DIR --year 9999") << QStringLiteral("Unbekanntes Jahr");
    }

    void refusedSelections()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        AnnaFixture a;
        PROV_REQUIRE_DATABASE(a.f.database);
        const QMap<int, QByteArray> before = a.f.storedRecords();
        a.f.connection.reset();
        QStringList arguments = commandLine(command, a.f.database.location());
        arguments.replaceInStrings(QStringLiteral("CUSTOMER"), QString::number(a.customer));

        const CliResult result = runCli(arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        a.f.connection = a.f.database.connect();
        QCOMPARE(a.f.storedRecords(), before);
    }
};

QTEST_GUILESS_MAIN(TestMissingData)
#include "tst_missingdata.moc"
