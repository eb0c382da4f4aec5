// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provisionstypes.h"
#include "store/settings.h"
#include "util/country.h"
#include "util/moneysettings.h"

#include <QtTest/QTest>

using namespace prov;

class TestProvisionsTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // steuerList and unitLabelDropsFormatQuotes change the global and country settings; releasing
    // and resetting them here keeps later tests on the defaults.
    void cleanup()
    {
        ReleaseGlobalSettings();
        countrySettings() = CountrySettings();
    }

    // These ordinals and the one-byte size are what the stored values rely on, so renumbering or
    // widening the enums would misread existing data.
    void ordinalsAreStoredValues()
    {
        QCOMPARE(int(prvm_inactiv), 0);
        QCOMPARE(int(prvm_fix), 4);
        QCOMPARE(int(st_high), 0);
        QCOMPARE(int(st_none), 2);
        QCOMPARE(int(pit_fromProfit), 2);
        QCOMPARE(sizeof(TProvisionsMethode), size_t(1));
        QCOMPARE(sizeof(TSteuerIndex), size_t(1));
    }

    // The list is replaced, not appended to, so "alt" disappears; the five texts follow the
    // ordinal order. An ordinal past the end, such as 7, gives an empty text.
    void methodeList()
    {
        QStringList list{QStringLiteral("alt")};
        FillProvisionsMethodeList(list);
        QCOMPARE(list, (QStringList{QStringLiteral("Inaktiv."), QStringLiteral("Nur Provision auf bestimmte Artikel möglich."),
                                    QStringLiteral("Provision in % auf Umsatz."), QStringLiteral("Provision in % auf Gewinn."),
                                    QStringLiteral("Feste Provision in aktueller Währung.")}));
        QCOMPARE(ProvisionsMethodeText(prvm_fromProfit), QStringLiteral("Provision in % auf Gewinn."));
        QCOMPARE(ProvisionsMethodeText(7), QString());
    }

    // Inactive and article-only have no value or unit. Both percent methods use "In %:" and "%".
    // The fixed method takes its unit from the default country currency text, " €".
    void valueAndUnitLabels_data()
    {
        QTest::addColumn<int>("methode");
        QTest::addColumn<QString>("valueLabel");
        QTest::addColumn<QString>("unitLabel");
        QTest::newRow("inaktiv") << 0 << "" << "";
        QTest::newRow("nur Artikel") << 1 << "" << "";
        QTest::newRow("Umsatz") << 2 << "In %:" << "%";
        QTest::newRow("Gewinn") << 3 << "In %:" << "%";
        QTest::newRow("fest") << 4 << "Fester Wert:" << QStringLiteral(" €");
    }

    void valueAndUnitLabels()
    {
        QFETCH(int, methode);
        QFETCH(QString, valueLabel);
        QFETCH(QString, unitLabel);
        QCOMPARE(ProvisionsValueLabels().at(methode), valueLabel);
        QCOMPARE(ProvisionsUnitLabel(methode), unitLabel);
    }

    // Quotes in the currency text are dropped, so ` SFr"."` becomes ` SFr.`.
    void unitLabelDropsFormatQuotes()
    {
        countrySettings().CurrencyText = QStringLiteral(" SFr\".\"");
        QCOMPARE(ProvisionsUnitLabel(prvm_fix), QStringLiteral(" SFr."));
    }

    void itemTypeTexts()
    {
        QCOMPARE(ProvisionsItemTypeTexts(), (QStringList{QStringLiteral("% vom Verkaufspreis/Netto"), QStringLiteral("Fester Wert"),
                                                         QStringLiteral("% vom Gewinn")}));
    }

    // Method ordinals outside 0 to 4, such as 5, -1 or 256, fall back to prvm_inactiv. For the tax
    // index, 0 and 2 are kept, while 3 and above and negative values all become st_none (2).
    void ordinalsFromStoredValues_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<int>("methode");
        QTest::addColumn<int>("steuer");
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("2") << 2 << 2 << 2;
        QTest::newRow("3") << 3 << 3 << 2;
        QTest::newRow("4") << 4 << 4 << 2;
        QTest::newRow("5") << 5 << 0 << 2;
        QTest::newRow("-1") << -1 << 0 << 2;
        QTest::newRow("256") << 256 << 0 << 2;
    }

    void ordinalsFromStoredValues()
    {
        QFETCH(int, ordinal);
        QFETCH(int, methode);
        QFETCH(int, steuer);
        QCOMPARE(int(ProvisionsMethodeFromOrdinal(ordinal)), methode);
        QCOMPARE(int(SteuerIndexFromOrdinal(ordinal)), steuer);
    }

    // With no settings created the list is cleared and stays empty.
    void steuerListWithoutSettingsIsEmpty()
    {
        ReleaseGlobalSettings();
        QStringList list{QStringLiteral("alt")};
        FillSteuerIndexList(list);
        QVERIFY(list.isEmpty());
    }

    // Each rate gets two integer digits and two decimals, using the country's decimal separator;
    // 7.625 rounds to 07,63. "keine Steuer" always comes third.
    void steuerList_data()
    {
        QTest::addColumn<double>("rate1");
        QTest::addColumn<double>("rate2");
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("19 and 7") << 19.0 << 7.0 << false << QStringList{"19,00 %", "07,00 %", "keine Steuer"};
        QTest::newRow("no rates") << 0.0 << 0.0 << false << QStringList{"00,00 %", "00,00 %", "keine Steuer"};
        QTest::newRow("fractions") << 16.5 << 7.625 << false << QStringList{"16,50 %", "07,63 %", "keine Steuer"};
        QTest::newRow("Swiss") << 7.7 << 2.5 << true << QStringList{"07.70 %", "02.50 %", "keine Steuer"};
    }

    void steuerList()
    {
        QFETCH(double, rate1);
        QFETCH(double, rate2);
        QFETCH(bool, swiss);
        QFETCH(QStringList, expected);
        if (swiss) {
            countrySettings().SwissMode = true;
            countrySettings().DecimalSeparator = QLatin1Char('.');
        }
        GlobalSettings().TaxRate1 = rate1;
        GlobalSettings().TaxRate2 = rate2;
        QStringList list;
        FillSteuerIndexList(list);
        QCOMPARE(list, expected);
    }

    // GlobalSettings creates the instance on first use, registers it as the current money
    // settings, and hands back the same object after that. ReleaseGlobalSettings removes both.
    void globalSettingsRegisterAsMoneySettings()
    {
        ReleaseGlobalSettings();
        QCOMPARE(GlobalSettingsIfCreated(), nullptr);
        TSettings &settings = GlobalSettings();
        QCOMPARE(GlobalSettingsIfCreated(), &settings);
        QCOMPARE(currentMoneySettings(), static_cast<MoneySettings *>(&settings));
        QCOMPARE(&GlobalSettings(), &settings);
        ReleaseGlobalSettings();
        QCOMPARE(currentMoneySettings(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestProvisionsTypes)
#include "tst_provisionstypes.moc"
