// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/country.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace prov;

class TestCountry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // countrySettings() gives shared state that can be assigned; resetting it after each row stops
    // one row's values from reaching the next test.
    void cleanup() { countrySettings() = CountrySettings(); }

    // Each row gives the bytes of ALTEURO.INI (a null array means no file at all), then the
    // expected fields; the separators column holds the decimal separator followed by the thousands
    // separator.
    void settings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<QString>("euroText");
        QTest::addColumn<QString>("currencyText");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<int>("decimalsMode");
        QTest::addColumn<bool>("singlePricesNot5Rappen");

        // The default currency text carries one leading blank before the euro sign.
        const QString euro = QStringLiteral(" \u20AC");
        const QString swissDefault = QStringLiteral(" SFr\".\"");
        // "no file" and "empty file" differ only in a null versus an empty array; settings()
        // writes a file only for the non-null one.
        QTest::newRow("no file") << QByteArray() << false << euro << euro << ",." << 0 << false;
        QTest::newRow("empty file") << QByteArray("") << false << euro << euro << ",." << 0 << false;
        // EURO=0 switches to Swiss mode: the separators become point and apostrophe and the
        // currency text takes the Swiss default, while EuroText keeps the euro sign.
        QTest::newRow("swiss") << QByteArray("[COUNTRY]\nEURO=0\n") << true << euro << swissDefault << ".'" << 0 << false;
        QTest::newRow("swiss, empty text") << QByteArray("[CH-CHAR]\nVALUE=\n[COUNTRY]\nEURO=0\n") << true << euro << swissDefault
                                           << ".'" << 0 << false;
        // An own Swiss text is expected back with one leading blank, as the quoted row shows for a
        // stored value that already starts with a blank.
        QTest::newRow("swiss, own text") << QByteArray("[CH-CHAR]\nVALUE=CHF\n[COUNTRY]\nEURO=0\n") << true << euro << " CHF" << ".'"
                                         << 0 << false;
        QTest::newRow("swiss, quoted text") << QByteArray("[CH-CHAR]\nVALUE= Fr\".\"\n[COUNTRY]\nEURO=0\n") << true << euro
                                            << " Fr\".\"" << ".'" << 0 << false;
        // With EURO=1 the [CH-CHAR] value has no effect at all.
        QTest::newRow("swiss text unused in euro countries") << QByteArray("[CH-CHAR]\nVALUE=CHF\n[COUNTRY]\nEURO=1\n") << false
                                                             << euro << euro << ",." << 0 << false;
        // EuroText is expected exactly as stored, while the currency text gets one leading blank:
        // "EUR" becomes " EUR".
        QTest::newRow("own euro text") << QByteArray("[EUCHAR]\nVALUE=EUR\n") << false << "EUR" << " EUR" << ",." << 0 << false;
        // The stored byte 0x80 is expected to read as the euro sign, as in Windows-1252.
        QTest::newRow("euro sign as stored byte") << QByteArray("[EUCHAR]\nVALUE=\x80\n") << false << "\u20AC" << euro << ",." << 0
                                                  << false;
        // NULL=1 empties the euro text even when VALUE is set; the currency text then reduces to
        // one blank.
        QTest::newRow("no euro text") << QByteArray("[EUCHAR]\nVALUE=EUR\nNULL=1\n") << false << "" << " " << ",." << 0 << false;
        QTest::newRow("no euro text, swiss") << QByteArray("[EUCHAR]\nNULL=1\n[COUNTRY]\nEURO=0\n") << true << "" << swissDefault
                                             << ".'" << 0 << false;
        // The NACHKOMMA3 rows expect 1 and 4 to be taken as they are, while 2 and -1 fall back to
        // 0.
        QTest::newRow("three decimals") << QByteArray("[COUNTRY]\nNACHKOMMA3=1\n") << false << euro << euro << ",." << 1 << false;
        QTest::newRow("decimals 2 counts as 0") << QByteArray("[COUNTRY]\nNACHKOMMA3=2\n") << false << euro << euro << ",." << 0
                                                << false;
        QTest::newRow("four decimals") << QByteArray("[COUNTRY]\nNACHKOMMA3=4\n") << false << euro << euro << ",." << 4 << false;
        QTest::newRow("negative decimals") << QByteArray("[COUNTRY]\nNACHKOMMA3=-1\n") << false << euro << euro << ",." << 0 << false;
        QTest::newRow("single prices") << QByteArray("[COUNTRY]\nEURO=0\nEINZELNOT5RAPPEN=1\n") << true << euro << swissDefault
                                       << ".'" << 0 << true;
        // A value that is not a number leaves the field at its default.
        QTest::newRow("not a number keeps the default") << QByteArray("[COUNTRY]\nEURO=nein\n") << false << euro << euro << ",." << 0
                                                        << false;
        // Section and key names match in any letter case, and CRLF line ends are accepted.
        QTest::newRow("any case") << QByteArray("[country]\r\neuro=0\r\n") << true << euro << swissDefault << ".'" << 0 << false;
        // Unparsable bytes are expected to give all defaults, not an error.
        QTest::newRow("damaged") << QByteArray("\x01\x02[[[=\n\xff\xfe") << false << euro << euro << ",." << 0 << false;
    }

    void settings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, swiss);
        QFETCH(QString, euroText);
        QFETCH(QString, currencyText);
        QFETCH(QString, separators);
        QFETCH(int, decimalsMode);
        QFETCH(bool, singlePricesNot5Rappen);

        QTemporaryDir dir;
        // For a null array the folder stays empty, so the loader sees no settings file.
        if (!ini.isNull()) {
            QFile file(dir.filePath(QStringLiteral("ALTEURO.INI")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        // Whatever an earlier read left must not survive the next one.
        countrySettings().SwissMode = !swiss;
        // 4 - expected gives 4, 3 or 0 for the expected 0, 1 or 4, always different from the
        // expected value, so the check below proves the loader wrote the field; the inverted
        // SwissMode does the same for the mode.
        countrySettings().DecimalsMode = 4 - decimalsMode;

        // Reads the settings file from the given folder into the shared settings.
        loadCountrySettings(dir.path());
        const CountrySettings &settings = countrySettings();
        QCOMPARE(settings.SwissMode, swiss);
        QCOMPARE(settings.EuroText, euroText);
        QCOMPARE(settings.CurrencyText, currencyText);
        // The two characters of the separators column are compared one by one.
        QCOMPARE(settings.DecimalSeparator, separators.at(0));
        QCOMPARE(settings.ThousandSeparator, separators.at(1));
        QCOMPARE(settings.DecimalsMode, decimalsMode);
        QCOMPARE(settings.SinglePricesNot5Rappen, singlePricesNot5Rappen);
    }

    // Without a folder argument the loader reads from the program folder, here set through the
    // home environment variable; the lowercase file name shows the file is found whatever its
    // letter case.
    void programFolderByDefault()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("alteuro.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[COUNTRY]\nEURO=0\n");
        file.close();
        qputenv("ZONTU_HOME", dir.path().toLocal8Bit());
        loadCountrySettings();
        // The variable is removed before the check, so a failed check cannot leave it set for
        // later tests.
        qunsetenv("ZONTU_HOME");
        QVERIFY(countrySettings().SwissMode);
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestCountry)
#include "tst_country.moc"
