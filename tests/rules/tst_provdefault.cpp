// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provdefault.h"
#include "util/country.h"
#include "util/dates.h"
#include "util/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

using namespace prov;

// Tests TProvDefault's Load and Save against TESSARU.INI. Each test gets a fresh temporary folder,
// which Load and Save find through the ZONTU_HOME variable that init sets.
class TestProvDefault : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    // This is the file Load and Save use when given no folder, as savesTheExampleFile and
    // explicitFolder show.
    QString iniPath() const { return m_home->filePath(QStringLiteral("TESSARU.INI")); }

    // Replaces the file with raw bytes, so rows can hold any content, including data that is not
    // INI at all.
    void writeIni(const QByteArray &contents)
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Returns an empty array when no file exists, so the contains() checks then fail.
    QByteArray readIni()
    {
        QFile file(iniPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

private Q_SLOTS:
    // Runs before every test. It sets up a new folder, points ZONTU_HOME at it and resets the
    // global country settings, because swissModeWritesAPoint changes that shared state.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        qputenv("ZONTU_HOME", m_home->path().toLocal8Bit());
        countrySettings() = CountrySettings();
    }

    void cleanup()
    {
        qunsetenv("ZONTU_HOME");
        countrySettings() = CountrySettings();
    }

    // A new object starts with prvm_inactiv, unlike the prvm_no that Load gives when there is no
    // file.
    void valuesAfterCreation()
    {
        const TProvDefault defaults;
        QCOMPARE(defaults.MethodeAdress, prvm_inactiv);
        QCOMPARE(defaults.MethodeParts, pit_fromSalesNet);
        QCOMPARE(defaults.MethodeGrupps, pit_fromSalesNet);
        QCOMPARE(defaults.ValueAdress, 0.0);
        QCOMPARE(defaults.SteuerAdress, st_none);
        QCOMPARE(defaults.EndDateParts, 0.0);
        QCOMPARE(defaults.EndDateGrupps, 0.0);
    }

    void loadWithoutFile()
    {
        TProvDefault defaults;
        defaults.ValueParts = 9; // Load replaces every field
        // Load without a file fills in defaults and does not create the file.
        defaults.Load();
        QCOMPARE(defaults.MethodeAdress, prvm_no);
        QCOMPARE(defaults.MethodeParts, pit_fromSalesNet);
        QCOMPARE(defaults.MethodeGrupps, pit_fromSalesNet);
        QCOMPARE(defaults.ValueAdress, 0.0);
        QCOMPARE(defaults.ValueParts, 0.0);
        QCOMPARE(defaults.ValueGrupps, 0.0);
        QCOMPARE(defaults.SteuerAdress, st_none);
        QCOMPARE(defaults.EndDateParts, 0.0);
        QCOMPARE(defaults.EndDateGrupps, 0.0);
        QVERIFY(!QFile::exists(iniPath()));
    }

    // Save writes section [PRV] with a comma decimal under the default country settings and dates
    // as dd.MM.yyyy. A date of 0 is written as 30.12.1899, day 0. Enums are stored as numbers:
    // prvm_fromSales 2, pit_fixPerUnit 1, st_none 2.
    void savesTheExampleFile()
    {
        TProvDefault defaults;
        defaults.MethodeAdress = prvm_fromSales;
        defaults.MethodeParts = pit_fromSalesNet;
        defaults.MethodeGrupps = pit_fixPerUnit;
        defaults.ValueAdress = 2.5;
        defaults.ValueParts = 3;
        defaults.ValueGrupps = 0;
        defaults.SteuerAdress = st_none;
        defaults.EndDateParts = toDateTime(QDate(2009, 12, 31));
        defaults.EndDateGrupps = 0;
        defaults.Save();
        // Line endings are turned into LF so the comparison holds whether Save writes CR LF or LF;
        // trimmed() drops the final break.
        const QString text = QString::fromLatin1(readIni()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(text.trimmed(), QStringLiteral("[PRV]\nMethodeAdress=2\nMethodeParts=0\nMethodeGrupps=1\nValueAdress=2,5\n"
                                                "ValueParts=3\nValueGrupps=0\nSteuerAdress=2\nEndDateParts=31.12.2009\n"
                                                "EndDateGrupps=30.12.1899"));
    }

    // Fractions such as 0.1 and -3.75 and two dates survive saving and loading. QCOMPARE compares
    // doubles fuzzily.
    void roundTrip()
    {
        TProvDefault saved;
        saved.MethodeAdress = prvm_fix;
        saved.MethodeParts = pit_fromProfit;
        saved.MethodeGrupps = pit_fixPerUnit;
        saved.ValueAdress = 12.125;
        saved.ValueParts = 0.1;
        saved.ValueGrupps = -3.75;
        saved.SteuerAdress = st_low;
        saved.EndDateParts = toDateTime(QDate(2009, 12, 31));
        saved.EndDateGrupps = toDateTime(QDate(2030, 2, 28));
        saved.Save();
        TProvDefault loaded;
        loaded.Load();
        QCOMPARE(loaded.MethodeAdress, prvm_fix);
        QCOMPARE(loaded.MethodeParts, pit_fromProfit);
        QCOMPARE(loaded.MethodeGrupps, pit_fixPerUnit);
        QCOMPARE(loaded.ValueAdress, 12.125);
        QCOMPARE(loaded.ValueParts, 0.1);
        QCOMPARE(loaded.ValueGrupps, -3.75);
        QCOMPARE(loaded.SteuerAdress, st_low);
        QCOMPARE(loaded.EndDateParts, toDateTime(QDate(2009, 12, 31)));
        QCOMPARE(loaded.EndDateGrupps, toDateTime(QDate(2030, 2, 28)));
    }

    // Save changes only its own keys. A foreign section and an unknown key inside [PRV] remain,
    // and the old ValueParts=7 is replaced.
    void savingKeepsOtherSectionsAndKeys()
    {
        writeIni("[ANDERE]\r\nSchluessel=1\r\n[PRV]\r\nEigener=x\r\nValueParts=7\r\n");
        TProvDefault defaults;
        defaults.ValueParts = 4;
        defaults.Save();
        const QByteArray text = readIni();
        QVERIFY(text.contains("Schluessel=1"));
        QVERIFY(text.contains("Eigener=x"));
        QVERIFY(text.contains("ValueParts=4"));
        QVERIFY(!text.contains("ValueParts=7"));
    }

    // Save turns a default object's prvm_inactiv into prvm_no on the object itself and stores it
    // as 1.
    void savingMethodeZeroWritesOne()
    {
        TProvDefault defaults;
        defaults.Save();
        QCOMPARE(defaults.MethodeAdress, prvm_no);
        QVERIFY(readIni().contains("MethodeAdress=1"));
    }

    // Each row writes one file and checks five fields. The defaults are method 1, parts method 0,
    // value 0.0, tax index 2 and no end date. A bad entry falls back to its default without
    // affecting the others, as the "one damaged entry" row shows.
    void loadsEntries_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("methodeAdress");
        QTest::addColumn<int>("methodeParts");
        QTest::addColumn<double>("valueParts");
        QTest::addColumn<int>("steuerAdress");
        QTest::addColumn<QDate>("endDateParts");

        QTest::newRow("methode 0 reads as 1") << QByteArray("[PRV]\nMethodeAdress=0\n") << 1 << 0 << 0.0 << 2 << QDate();
        QTest::newRow("comma value") << QByteArray("[PRV]\nValueParts=2,5\n") << 1 << 0 << 2.5 << 2 << QDate();
        QTest::newRow("value not a number") << QByteArray("[PRV]\nValueParts=abc\n") << 1 << 0 << 0.0 << 2 << QDate();
        // Written under the other country setting: read all the same.
        QTest::newRow("point value") << QByteArray("[PRV]\nValueParts=2.5\n") << 1 << 0 << 2.5 << 2 << QDate();
        // A point and a comma are both read as the decimal separator. A thousands separator makes
        // the value unreadable, so it gives 0.
        QTest::newRow("thousands separated value") << QByteArray("[PRV]\nValueParts=1.002,5\n") << 1 << 0 << 0.0 << 2 << QDate();
        QTest::newRow("methode not an integer") << QByteArray("[PRV]\nMethodeAdress=zwei\nMethodeParts=x\n") << 1 << 0 << 0.0 << 2 << QDate();
        // 9 for the method, 3 for the parts method and -1 for the tax index are out of range. 2
        // for the parts method is accepted in "other section ignored".
        QTest::newRow("methode out of range") << QByteArray("[PRV]\nMethodeAdress=9\nMethodeParts=3\nSteuerAdress=-1\n") << 1 << 0 << 0.0 << 2 << QDate();
        // Reading the date of day 0 gives no end date, that is 0.
        QTest::newRow("day 0 is no end date") << QByteArray("[PRV]\nEndDateParts=30.12.1899\n") << 1 << 0 << 0.0 << 2 << QDate();
        QTest::newRow("end date") << QByteArray("[PRV]\nEndDateParts=31.12.2009\n") << 1 << 0 << 0.0 << 2 << QDate(2009, 12, 31);
        QTest::newRow("end date unreadable") << QByteArray("[PRV]\nEndDateParts=31.13.2009\n") << 1 << 0 << 0.0 << 2 << QDate();
        QTest::newRow("one damaged entry") << QByteArray("[PRV]\nMethodeAdress=3\nMethodeParts=?\nValueParts=1,5\nSteuerAdress=0\n")
                                           << 3 << 0 << 1.5 << 0 << QDate();
        QTest::newRow("other section ignored") << QByteArray("[X]\nMethodeAdress=4\n[PRV]\nMethodeParts=2\n") << 1 << 2 << 0.0 << 2 << QDate();
        // The explicit size keeps the leading zero byte, which the char* constructor alone would
        // treat as the end.
        QTest::newRow("not an INI file") << QByteArray("\x00\x01\xff garbage", 12) << 1 << 0 << 0.0 << 2 << QDate();
    }

    void loadsEntries()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, methodeAdress);
        QFETCH(int, methodeParts);
        QFETCH(double, valueParts);
        QFETCH(int, steuerAdress);
        QFETCH(QDate, endDateParts);
        writeIni(contents);
        TProvDefault defaults;
        defaults.Load();
        QCOMPARE(int(defaults.MethodeAdress), methodeAdress);
        QCOMPARE(int(defaults.MethodeParts), methodeParts);
        QCOMPARE(defaults.ValueParts, valueParts);
        QCOMPARE(int(defaults.SteuerAdress), steuerAdress);
        // An invalid QDate in a row stands for an end date of 0.0.
        QCOMPARE(defaults.EndDateParts, endDateParts.isValid() ? toDateTime(endDateParts) : 0.0);
    }

    // In Swiss mode with a point separator, Save writes 2.5 with a point and Load reads it back.
    // cleanup restores the settings afterwards.
    void swissModeWritesAPoint()
    {
        countrySettings().SwissMode = true;
        countrySettings().DecimalSeparator = QLatin1Char('.');
        TProvDefault defaults;
        defaults.ValueAdress = 2.5;
        defaults.Save();
        QVERIFY(readIni().contains("ValueAdress=2.5"));
        TProvDefault loaded;
        loaded.Load();
        QCOMPARE(loaded.ValueAdress, 2.5);
    }

    // Given a folder, Save and Load use TESSARU.INI in that folder and leave the file under
    // ZONTU_HOME untouched.
    void explicitFolder()
    {
        QTemporaryDir other;
        TProvDefault defaults;
        defaults.ValueGrupps = 8;
        defaults.Save(other.path());
        QVERIFY(QFile::exists(other.filePath(QStringLiteral("TESSARU.INI"))));
        QVERIFY(!QFile::exists(iniPath()));
        TProvDefault loaded;
        loaded.Load(other.path());
        QCOMPARE(loaded.ValueGrupps, 8.0);
    }

    // Save does not create missing folders. For a path that does not exist, it throws Error.
    void saveIntoAMissingFolderRaises()
    {
        TProvDefault defaults;
        QVERIFY_THROWS_EXCEPTION(Error, defaults.Save(m_home->filePath(QStringLiteral("fehlt/gar/nicht"))));
    }
};

// Runs the test slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestProvDefault)
#include "tst_provdefault.moc"
