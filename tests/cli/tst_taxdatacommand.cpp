// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// provisions-cli taxdata: shows and changes a representative's tax data; a refused value changes
// nothing.

#include "common/clirunner.h"
#include "rules/taxdata.h"
#include "settlement/settlementfixture.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

// Drives the built provisions-cli taxdata command as a separate process against a fresh fixture
// database, then checks both its printed output and what TaxDataStore reads back afterwards.
// setAndShow takes one address through these steps in order: setting values, a partial change, the
// list without --address, and --delete. refusedCalls runs each row of refusedCalls_data against an
// already stored record and expects exit code 1, the row's text on stderr and the record
// unchanged. initTestCase skips every case when the program is not found.
class TestTaxDataCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // An empty path means no provisions-cli was found in PROV_BIN_DIR or in bin/ beside the
        // tests; skipping in initTestCase skips every test function of the class.
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    void setAndShow()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int adressId = f.addAddress(QStringLiteral("Eva"), QStringLiteral("Huber"));
        // The process gets the fixture's data location as its second argument, so it works on the
        // same database that f.connection reads afterwards.
        const QString dir = f.database.location();

        // The VAT ID is passed in lower case and the date as TT.MM.JJJJ; the checks below expect
        // the ID upper-cased in the output.
        CliResult result = runCli({QStringLiteral("taxdata"), dir, QStringLiteral("--address"), QString::number(adressId),
                                   QStringLiteral("--ustid"), QStringLiteral("atu12345678"), QStringLiteral("--status"),
                                   QStringLiteral("reverse-charge"), QStringLiteral("--vereinbarung"),
                                   QStringLiteral("01.02.2025"), QStringLiteral("--kreditor"), QStringLiteral("70042")});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("USt-IdNr.: ATU12345678")), qPrintable(result.out));
        QVERIFY(result.out.contains(QStringLiteral("Steuerstatus: reverse-charge")));
        QVERIFY(result.out.contains(QStringLiteral("Gutschriftvereinbarung: 01.02.2025")));

        // A second change keeps what it does not name.
        result = runCli({QStringLiteral("taxdata"), dir, QStringLiteral("--address"), QString::number(adressId),
                         QStringLiteral("--steuernummer"), QStringLiteral("91/123/45678")});
        QCOMPARE(result.exitCode, 0);
        // Reading through the fixture's own connection checks what the process wrote, not only
        // what it printed; the --steuernummer call must leave the four values of the first call as
        // they were.
        const std::optional<RepresentativeTaxData> stored = TaxDataStore(*f.connection).read(adressId);
        QVERIFY(stored);
        QCOMPARE(stored->Steuernummer, QStringLiteral("91/123/45678"));
        QCOMPARE(stored->UStIdNr, QStringLiteral("ATU12345678"));
        QCOMPARE(stored->Status, TaxStatus::ReverseCharge);
        QCOMPARE(stored->AgreementDate, QDate(2025, 2, 1));
        QCOMPARE(stored->CreditorAccount, QStringLiteral("70042"));

        // The list without --address.
        result = runCli({QStringLiteral("taxdata"), dir});
        QCOMPARE(result.exitCode, 0);
        // Without --address every stored record is listed, and this address must appear as
        // "Adresse: <id>".
        QVERIFY(result.out.contains(QStringLiteral("Adresse: %1").arg(adressId)));

        result = runCli({QStringLiteral("taxdata"), dir, QStringLiteral("--address"), QString::number(adressId),
                         QStringLiteral("--delete")});
        QCOMPARE(result.exitCode, 0);
        // After --delete the store returns an empty optional for the address.
        QVERIFY(!TaxDataStore(*f.connection).read(adressId));
    }

    void refusedCalls_data()
    {
        // Each row holds the options that follow "taxdata DIR" and a text that stderr must
        // contain; refusedCalls replaces the token ADR with the fixture's address ID, because that
        // ID only exists once the address has been added.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown status") << QStringList{"--address", "ADR", "--status", "exempt"} << "Steuerstatus";
        QTest::newRow("bad date") << QStringList{"--address", "ADR", "--vereinbarung", "2025-02-01"} << "TT.MM.JJJJ";
        QTest::newRow("bad VAT ID") << QStringList{"--address", "ADR", "--ustid", "DE12"} << "USt-IdNr.";
        // 9999 is passed as it is and is not replaced with the fixture's ID.
        QTest::newRow("no such address") << QStringList{"--address", "9999", "--kreditor", "1"} << "gibt es nicht";
        QTest::newRow("change without address") << QStringList{"--kreditor", "1"} << "--address";
        QTest::newRow("address not a number") << QStringList{"--address", "x"} << "keine Zahl";
        QTest::newRow("delete with a value") << QStringList{"--address", "ADR", "--delete", "--kreditor", "1"} << "--delete";
    }

    void refusedCalls()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int adressId = f.addAddress(QStringLiteral("Eva"), QStringLiteral("Huber"));
        // A record holding only a tax number is stored first, so the last check shows that a
        // refused call neither overwrites it nor deletes it, even in the --delete row.
        RepresentativeTaxData before;
        before.AdressID = adressId;
        before.Steuernummer = QStringLiteral("21/815/08150");
        TaxDataStore(*f.connection).write(before);
        options.replaceInStrings(QStringLiteral("ADR"), QString::number(adressId));
        const CliResult result = runCli(QStringList{QStringLiteral("taxdata"), f.database.location()} + options);
        // Exit code 1 marks a refused call; a timeout (-1) or a crash (-2) from runProgram fails
        // here as well.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // The whole optional is compared, so the stored record must equal before in every field.
        QCOMPARE(TaxDataStore(*f.connection).read(adressId), std::optional<RepresentativeTaxData>(before));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which cliProgram needs for
// applicationDirPath.
QTEST_GUILESS_MAIN(TestTaxDataCommand)
#include "tst_taxdatacommand.moc"
