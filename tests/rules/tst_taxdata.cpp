// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "rules/taxdata.h"
#include "store/connection.h"
#include "util/error.h"

#include <QtTest/QTest>

using namespace prov;

// Lets RepresentativeTaxData serve as a QTest data column and pass through QFETCH and QCOMPARE of
// optionals.
Q_DECLARE_METATYPE(prov::RepresentativeTaxData)

namespace {

// Gives a default agreement date and creditor account, so rows spell out only what they vary.
// Passing QDate() or an empty QString produces the missing-value cases.
RepresentativeTaxData taxData(int adressId, const QString &steuernummer, const QString &vatId, TaxStatus status,
                              const QDate &agreement = QDate(2024, 3, 1), const QString &creditor = QStringLiteral("70001"))
{
    RepresentativeTaxData data;
    data.AdressID = adressId;
    data.Steuernummer = steuernummer;
    data.UStIdNr = vatId;
    data.Status = status;
    data.AgreementDate = agreement;
    data.CreditorAccount = creditor;
    return data;
}

} // namespace

class TestTaxData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Read is what write must store: the VAT ID upper-cased with inner blanks removed, and the tax
    // number and creditor trimmed. Slashes in the tax number are kept, and an empty date and
    // account survive.
    void storedAsWritten_data()
    {
        QTest::addColumn<RepresentativeTaxData>("written");
        QTest::addColumn<RepresentativeTaxData>("read");
        const RepresentativeTaxData regular = taxData(7, QStringLiteral("21/815/08150"), QString(), TaxStatus::Regular);
        QTest::newRow("regular") << regular << regular;
        const RepresentativeTaxData small = taxData(8, QStringLiteral("2181508150"), QString(), TaxStatus::SmallBusiness, QDate(), QString());
        QTest::newRow("small business without date and account") << small << small;
        QTest::newRow("reverse charge, VAT ID normalized")
            << taxData(9, QString(), QStringLiteral(" atu 1234 5678 "), TaxStatus::ReverseCharge)
            << taxData(9, QString(), QStringLiteral("ATU12345678"), TaxStatus::ReverseCharge);
        QTest::newRow("both numbers, trimmed")
            << taxData(10, QStringLiteral("  12/345/67890 "), QStringLiteral("DE123456789"), TaxStatus::Regular, QDate(2020, 1, 2), QStringLiteral(" 70010 "))
            << taxData(10, QStringLiteral("12/345/67890"), QStringLiteral("DE123456789"), TaxStatus::Regular, QDate(2020, 1, 2), QStringLiteral("70010"));
    }

    // A second row for AdressID+100 is written first, so read must pick by address. readAll must
    // then count both rows.
    void storedAsWritten()
    {
        QFETCH(RepresentativeTaxData, written);
        QFETCH(RepresentativeTaxData, read);
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const std::unique_ptr<Connection> connection = db.connect();
        TaxDataStore store(*connection);
        store.write(taxData(read.AdressID + 100, QStringLiteral("11/111/11111"), QString(), TaxStatus::Regular));
        store.write(written);
        QCOMPARE(store.read(read.AdressID), std::optional<RepresentativeTaxData>(read));
        // Another connection sees the committed row.
        const std::unique_ptr<Connection> other = db.connect();
        QCOMPARE(TaxDataStore(*other).read(read.AdressID), std::optional<RepresentativeTaxData>(read));
        QCOMPARE(TaxDataStore(*other).readAll().size(), 2);
    }

    // A second write for address 5 replaces the first row rather than adding one. Removing an
    // absent row raises nothing.
    void writeReplacesTheAddressRow()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const std::unique_ptr<Connection> connection = db.connect();
        TaxDataStore store(*connection);
        store.write(taxData(5, QStringLiteral("21/815/08150"), QString(), TaxStatus::Regular));
        const RepresentativeTaxData changed = taxData(5, QString(), QStringLiteral("ATU99999999"), TaxStatus::ReverseCharge, QDate());
        store.write(changed);
        QCOMPARE(store.read(5), std::optional<RepresentativeTaxData>(changed));
        QCOMPARE(store.readAll().size(), 1);
        store.remove(5);
        QVERIFY(!store.read(5));
        store.remove(5); // no row is no error
    }

    // Each row names a word the error message must contain. The row with a quote and SQL words
    // fails the tax number check like any other text with letters.
    void invalidDataAreRefused_data()
    {
        QTest::addColumn<RepresentativeTaxData>("data");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no address") << taxData(0, QStringLiteral("21/815/08150"), QString(), TaxStatus::Regular) << "Adresse";
        QTest::newRow("tax number with letters") << taxData(3, QStringLiteral("21/81X/08150"), QString(), TaxStatus::Regular) << "Steuernummer";
        QTest::newRow("tax number too short") << taxData(3, QStringLiteral("21/815"), QString(), TaxStatus::Regular) << "Steuernummer";
        QTest::newRow("German VAT ID of 8 digits") << taxData(3, QString(), QStringLiteral("DE12345678"), TaxStatus::Regular) << "USt-IdNr.";
        QTest::newRow("VAT ID without country") << taxData(3, QString(), QStringLiteral("123456789"), TaxStatus::Regular) << "USt-IdNr.";
        QTest::newRow("reverse charge without VAT ID") << taxData(3, QStringLiteral("21/815/08150"), QString(), TaxStatus::ReverseCharge) << "Reverse Charge";
        QTest::newRow("reverse charge with German VAT ID") << taxData(3, QString(), QStringLiteral("DE123456789"), TaxStatus::ReverseCharge) << "Reverse Charge";
        QTest::newRow("creditor with letters") << taxData(3, QStringLiteral("21/815/08150"), QString(), TaxStatus::Regular, QDate(2024, 1, 1), QStringLiteral("K7001")) << "Kreditorennummer";
        QTest::newRow("SQL in a value") << taxData(3, QStringLiteral("1'; DROP TABLE PROVSTEUER; --"), QString(), TaxStatus::Regular) << "Steuernummer";
    }

    // A valid row for address 3 exists before the refused write. Afterwards its tax number is
    // unchanged and the count is still 1, so a refused write leaves the table as it was.
    void invalidDataAreRefused()
    {
        QFETCH(RepresentativeTaxData, data);
        QFETCH(QString, reason);
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const std::unique_ptr<Connection> connection = db.connect();
        TaxDataStore store(*connection);
        store.write(taxData(3, QStringLiteral("99/999/99999"), QString(), TaxStatus::Regular));
        try {
            store.write(data);
            QFAIL("stored");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        QCOMPARE(store.read(3)->Steuernummer, QStringLiteral("99/999/99999"));
        QCOMPARE(store.readAll().size(), 1);
    }

    void whatAGutschriftNeeds_data()
    {
        QTest::addColumn<RepresentativeTaxData>("data");
        QTest::addColumn<QString>("reason");
        QTest::newRow("complete") << taxData(3, QStringLiteral("21/815/08150"), QString(), TaxStatus::Regular) << "";
        QTest::newRow("VAT ID alone") << taxData(3, QString(), QStringLiteral("DE123456789"), TaxStatus::SmallBusiness) << "";
        QTest::newRow("no number") << taxData(3, QString(), QString(), TaxStatus::Regular) << "Steuernummer oder USt-IdNr.";
        QTest::newRow("no agreement") << taxData(3, QStringLiteral("21/815/08150"), QString(), TaxStatus::Regular, QDate()) << "Vereinbarung";
        QTest::newRow("invalid") << taxData(3, QString(), QStringLiteral("DE1"), TaxStatus::Regular) << "USt-IdNr.";
    }

    // gutschriftError needs no database. An empty result means the data suffice, and either number
    // alone is enough.
    void whatAGutschriftNeeds()
    {
        QFETCH(RepresentativeTaxData, data);
        QFETCH(QString, reason);
        const QString error = data.gutschriftError();
        if (reason.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // The writer makes the database exist with an unrelated table and is closed before the
    // read-only connection opens. Reading then returns nothing, and the tax table must not have
    // been created.
    void readingConnectionCreatesNothing()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        {
            const std::unique_ptr<Connection> writer = db.connect();
            writer->execute(QStringLiteral("CREATE TABLE other (id INTEGER)"));
        }
        const std::unique_ptr<Connection> reader = Connection::openLocation(db.location(), Access::ReadOnly);
        TaxDataStore store(*reader);
        QVERIFY(!store.read(1));
        QVERIFY(store.readAll().isEmpty());
        QVERIFY(!reader->schema(QString::fromLatin1(TaxDataTableName)));
    }

    // The round trip uses upper-cased names, so TaxStatusFromName must ignore case. An unknown
    // name throws Error, and there is one text per status, three in all.
    void statusNames()
    {
        for (TaxStatus status : {TaxStatus::Regular, TaxStatus::SmallBusiness, TaxStatus::ReverseCharge})
            QCOMPARE(TaxStatusFromName(TaxStatusName(status).toUpper()), status);
        QVERIFY_THROWS_EXCEPTION(Error, TaxStatusFromName(QStringLiteral("exempt")));
        QCOMPARE(TaxStatusTexts().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTaxData)
#include "tst_taxdata.moc"
