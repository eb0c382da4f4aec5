// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "adressinfosettings.h"
#include "rules/itemstream.h"
#include "rules/provisionsadressinfo.h"
#include "util/country.h"

#include <QtTest/QTest>

// Lets TAdressExInfoDatas serve as a QTest data column, as readsItems_data uses it.
Q_DECLARE_METATYPE(prov::TAdressExInfoDatas)

using namespace prov;
using namespace prov::test;

// Tests how TProvisionsAdressInfo stores its settings as item-stream texts. Tag 100 holds the
// method, 101 the tax index, 102 the address id and 103 the provision.
class TestProvisionsAdressInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Resets the global country settings after each test, since swissModeRoundTrip changes them.
    void cleanup() { countrySettings() = CountrySettings(); }

    // Clear must leave the same state as a new object, including ItemID and Info.
    void emptyWhenNewAndAfterClear_data()
    {
        QTest::addColumn<bool>("filledThenCleared");
        QTest::newRow("defaults") << false;
        QTest::newRow("Clear resets everything") << true;
    }

    void emptyWhenNewAndAfterClear()
    {
        QFETCH(bool, filledThenCleared);
        TProvisionsAdressInfo info;
        if (filledThenCleared) {
            info = settingsOf(prvm_fix, st_high, 5, 3);
            info.ItemID = 9;
            info.Info = QStringLiteral("Meier");
            info.Clear();
        }
        QCOMPARE(info.ProvisionsMethode, prvm_inactiv);
        QCOMPARE(info.VorsteuerIndex, st_none);
        QCOMPARE(info.Adress_ID, 0);
        QCOMPARE(info.ItemID, 0);
        QCOMPARE(info.Provision, 0.0);
        QVERIFY(info.Info.isEmpty());
    }

    void assignCopiesAllFields()
    {
        TProvisionsAdressInfo source = settingsOf(prvm_fromProfit, st_low, 42, 7.5);
        source.ItemID = 3;
        source.Info = QStringLiteral("Firma Müller");
        TProvisionsAdressInfo target;
        target.Assign(source);
        QCOMPARE(target.ProvisionsMethode, prvm_fromProfit);
        QCOMPARE(target.VorsteuerIndex, st_low);
        QCOMPARE(target.Adress_ID, 42);
        QCOMPARE(target.ItemID, 3);
        QCOMPARE(target.Provision, 7.5);
        QCOMPARE(target.Info, QStringLiteral("Firma Müller"));
    }

    // For prvm_fix, st_none, 31 and 12.5, the tags 100..103 hold "4", "2", "31" and "12,5". Enums
    // are written as their numbers, and the provision uses the comma of the default country
    // settings.
    void streamHoldsTheFourTags()
    {
        const QByteArray bytes = settingsOf(prvm_fix, st_none, 31, 12.5).SaveToStream();
        const TAdressExInfoDatas items = ReadItemStream(bytes);
        QCOMPARE(items.size(), 4);
        const QStringList texts{items[0].SimpleData, items[1].SimpleData, items[2].SimpleData, items[3].SimpleData};
        const QList<int> tags{items[0].DataType, items[1].DataType, items[2].DataType, items[3].DataType};
        QCOMPARE(texts, (QStringList{"4", "2", "31", "12,5"}));
        QCOMPARE(tags, (QList<int>{100, 101, 102, 103}));
    }

    // A whole-number provision of 5 is written as "5", without decimals. The stream is byte-equal
    // to WriteItemStream of the same four items.
    void streamOfTheExampleIsByteExact()
    {
        const QByteArray bytes = settingsOf(prvm_fromSales, st_none, 17, 5).SaveToStream();
        QCOMPARE(bytes, WriteItemStream({{"2", 100}, {"2", 101}, {"17", 102}, {"5", 103}}));
    }

    // The rows cover the largest int as the id, negative ids and values, and a provision as small
    // as 1e-7.
    void roundTrip_data()
    {
        QTest::addColumn<int>("methode");
        QTest::addColumn<int>("steuer");
        QTest::addColumn<int>("adressID");
        QTest::addColumn<double>("provision");
        QTest::newRow("inaktiv") << 0 << 2 << 0 << 0.0;
        QTest::newRow("Umsatz") << 2 << 0 << 17 << 5.0;
        QTest::newRow("Gewinn fractions") << 3 << 1 << 123456 << 0.125;
        QTest::newRow("fest") << 4 << 2 << 2147483647 << 1234567.89;
        QTest::newRow("negative id and value") << 1 << 2 << -5 << -2.5;
        QTest::newRow("tiny value") << 4 << 2 << 1 << 1e-7;
    }

    void roundTrip()
    {
        QFETCH(int, methode);
        QFETCH(int, steuer);
        QFETCH(int, adressID);
        QFETCH(double, provision);
        const TProvisionsAdressInfo saved =
            settingsOf(TProvisionsMethode(methode), TSteuerIndex(steuer), adressID, provision);
        TProvisionsAdressInfo loaded;
        // ItemID and Info are set before loading so that the checks below show the load resets
        // them.
        loaded.ItemID = 8;
        loaded.Info = QStringLiteral("alt");
        loaded.LoadFromStream(saved.SaveToStream());
        QCOMPARE(int(loaded.ProvisionsMethode), methode);
        QCOMPARE(int(loaded.VorsteuerIndex), steuer);
        QCOMPARE(loaded.Adress_ID, adressID);
        QCOMPARE(loaded.Provision, provision);
        // LoadFromStream starts from a cleared object.
        QCOMPARE(loaded.ItemID, 0);
        QVERIFY(loaded.Info.isEmpty());
    }

    void swissModeRoundTrip()
    {
        countrySettings().SwissMode = true;
        countrySettings().DecimalSeparator = QLatin1Char('.');
        // In Swiss mode the provision text uses a point, and LoadFromStream reads it back.
        const QByteArray bytes = settingsOf(prvm_fix, st_none, 1, 12.5).SaveToStream();
        QCOMPARE(ReadItemStream(bytes).at(3).SimpleData, QStringLiteral("12.5"));
        TProvisionsAdressInfo loaded;
        loaded.LoadFromStream(bytes);
        QCOMPARE(loaded.Provision, 12.5);
    }

    // Each row's items are written and then loaded into an object whose fields all differ from the
    // defaults (method 0, tax index 2, id 0, provision 0.0). So every field that comes out at its
    // default was reset by the load.
    void readsItems_data()
    {
        QTest::addColumn<TAdressExInfoDatas>("items");
        QTest::addColumn<int>("methode");
        QTest::addColumn<int>("steuer");
        QTest::addColumn<int>("adressID");
        QTest::addColumn<double>("provision");
        QTest::newRow("empty texts give the defaults") << TAdressExInfoDatas{{"", 100}, {"", 101}, {"", 102}, {"", 103}} << 0 << 2 << 0 << 0.0;
        QTest::newRow("tag 101 alone empty") << TAdressExInfoDatas{{"3", 100}, {"", 101}} << 3 << 2 << 0 << 0.0;
        QTest::newRow("texts that are not numbers") << TAdressExInfoDatas{{"x", 100}, {"y", 101}, {"z", 102}, {"1,2,3", 103}} << 0 << 2 << 0 << 0.0;
        // When a tag repeats, the last item's text is used, giving method 4 and address 6.
        QTest::newRow("later item wins") << TAdressExInfoDatas{{"2", 100}, {"4", 100}, {"5", 102}, {"6", 102}} << 4 << 2 << 6 << 0.0;
        // Tags 99 and 104 are ignored.
        QTest::newRow("unknown tags skipped") << TAdressExInfoDatas{{"9", 99}, {"3", 100}, {"1", 104}, {"0", 101}} << 3 << 0 << 0 << 0.0;
        // 7 is no method and 3 is no tax index, so both fall back to their defaults.
        QTest::newRow("method out of range") << TAdressExInfoDatas{{"7", 100}, {"3", 101}} << 0 << 2 << 0 << 0.0;
        // Stored under the other country setting: read all the same.
        QTest::newRow("point value") << TAdressExInfoDatas{{"12.5", 103}} << 0 << 2 << 0 << 12.5;
        // A thousands separator makes the provision unreadable, so it gives 0.
        QTest::newRow("thousands separated value") << TAdressExInfoDatas{{"1.012,5", 103}} << 0 << 2 << 0 << 0.0;
        QTest::newRow("nothing") << TAdressExInfoDatas{} << 0 << 2 << 0 << 0.0;
    }

    void readsItems()
    {
        QFETCH(TAdressExInfoDatas, items);
        QFETCH(int, methode);
        QFETCH(int, steuer);
        QFETCH(int, adressID);
        QFETCH(double, provision);
        TProvisionsAdressInfo info = settingsOf(prvm_fix, st_high, 99, 9);
        info.LoadFromStream(WriteItemStream(items));
        QCOMPARE(int(info.ProvisionsMethode), methode);
        QCOMPARE(int(info.VorsteuerIndex), steuer);
        QCOMPARE(info.Adress_ID, adressID);
        QCOMPARE(info.Provision, provision);
    }

    // These are streams that ReadItemStream refuses. chopped(5) cuts away the trailer and the end
    // of the last item.
    void damagedStreamGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = settingsOf(prvm_fix, st_high, 4, 2).SaveToStream();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << good.chopped(5);
        QTest::newRow("foreign") << QByteArray("<xml/>");
        QTest::newRow("wrong signature") << QByteArray("XPF0" + good.mid(4));
    }

    // LoadFromStream on a refused stream leaves a cleared object, not the earlier values.
    void damagedStreamGivesDefaults()
    {
        QFETCH(QByteArray, bytes);
        TProvisionsAdressInfo info = settingsOf(prvm_fix, st_high, 4, 2);
        info.LoadFromStream(bytes);
        QCOMPARE(info.ProvisionsMethode, prvm_inactiv);
        QCOMPARE(info.VorsteuerIndex, st_none);
        QCOMPARE(info.Adress_ID, 0);
        QCOMPARE(info.Provision, 0.0);
    }
};

// Runs the test slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestProvisionsAdressInfo)
#include "tst_provisionsadressinfo.moc"
