// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/adressexinfo.h"
#include "rules/classregistry.h"
#include "store/blob.h"
#include "store/memtable.h"
#include "util/country.h"
#include "util/moneysettings.h"

#include <QtTest>

using namespace prov;

namespace {

// Wraps one tagged text into an item stream as LoadFromStream reads it; the initializer takes the
// text first and the tag second.
QByteArray item(int tag, const QString &text)
{
    return WriteItemStream({TAdressExInfoData{text, tag}});
}

// An empty list gives a stream with no items, which the "missing" rows use to see the values a
// load leaves when a tag is absent.
QByteArray items(const TAdressExInfoDatas &list)
{
    return WriteItemStream(list);
}

/// A record with every property set to something other than its value after creation.
void fillRecord(TAdressExInfo &info)
{
    // Every value differs from its value after creation, so each property must be written and read
    // back to pass.
    info.CurrencyInfo_2EURO = 1.5583;
    info.CurrentGewinn = 123.45;
    // The empty middle entry checks that empty lines survive; tag 10 stores it as
    // "10,5\r\n\r\n3\r\n".
    info.DetailGewinn = {QStringLiteral("10,5"), QString(), QStringLiteral("3")};
    // Exactly eight address lines, including empty ones; tag 1 joins them with CRLF, followed by
    // an empty line, the country and the flag.
    info.Lieferanschrift.Lines = {QStringLiteral("Firma Müller"), QStringLiteral("z. Hd. Frau Schön"),
                                  QStringLiteral("Hauptstraße 5"), QString(), QStringLiteral("80331 München"),
                                  QString(), QString(), QStringLiteral("Zeile 8")};
    info.Lieferanschrift.Country = QStringLiteral("DEUTSCHLAND");
    // Stored as "1" in the last line of the tag 1 text.
    info.Lieferanschrift.Flag = true;
    info.SkontoProz = 2.5;
    info.SkontoDay = 10;
    info.ZZDays = 30;
    info.Default_Worker = QStringLiteral("Sachbearbeiter");
    info.SuperLayoutname = QStringLiteral("Rechnung A4");
    info.Vertreter = QStringLiteral("Vertrieb Süd Hans Maier");
    info.VertreterID = 4711;
    info.ArtikelRabatt = {QStringLiteral("12=5"), QStringLiteral("14=7,5")};
    info.Vertreter_DirectProvsion = 30;
    info.Vertreter_Print = false;
    info.Vertreter_Provision = 12.5;
    info.Vertreter_Provision_IsClose = true;
    info.ProvisionsInfo = {QStringLiteral("A"), QStringLiteral("B")};
    info.ProvisionsPayInfo = QStringLiteral("01.02.2008 ausgezahlt");
    info.AdressExInfoCareOfAdress.Name = QStringLiteral("c/o Büro Schmidt");
    info.AdressExInfoCareOfAdress.ID = 815;
    info.ZConditionIndex = 9;
    info.ForeDoc = QStringLiteral("Angebot 17");
    info.Expression.Source = QStringLiteral("a+b");
    info.Expression.Dest = QStringLiteral("c");
    info.Expression.DestFormatA = QStringLiteral("0.00");
    info.Expression.DestFormatB = QStringLiteral("#");
    // The provider's text is stored under tag 120.
    info.ExtraCalcProvider().SetText(QStringLiteral("extra"));
    info.Warnings = QStringLiteral("Achtung");
    // Non-ASCII text is stored under tag 141 unchanged.
    info.CryptedData = QStringLiteral("x\u00FCy");
}

// Keeps stream order, so tagsInWritingOrder checks the sequence and not only the set of tags.
QList<int> tagsOf(const TAdressExInfoDatas &list)
{
    QList<int> tags;
    for (const TAdressExInfoData &data : list)
        tags.append(data.DataType);
    return tags;
}

// The "<missing>" result differs from every expected text, including empty, so an absent tag fails
// the comparison instead of passing as empty text.
QString textOfTag(const TAdressExInfoDatas &list, int tag)
{
    for (const TAdressExInfoData &data : list) {
        if (data.DataType == tag)
            return data.SimpleData;
    }
    return QStringLiteral("<missing>");
}

// Counts Reset calls so registeredExtraCalcProvider can see that reading tag 120 resets the
// provider exactly once.
class CountingProvider : public TCustomExtraCalcProvider
{
public:
    // Shared by all instances and never cleared, so the test compares the count before and after a
    // load, not absolute values.
    static inline int resets = 0;
    void Reset() override
    {
        ++resets;
        TCustomExtraCalcProvider::Reset();
    }
};

} // namespace

// Needed so item lists can be QTest data columns in rewriteKeepsWhatWasRead_data.
Q_DECLARE_METATYPE(TAdressExInfoDatas)

class TestAdressExInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and restores the global country and money settings, which
    // several tests change.
    void init()
    {
        countrySettings() = CountrySettings();
        setCurrentMoneySettings(nullptr);
    }

    // The rate after creation comes from the current money settings at construction time and is 0
    // without settings.
    void valuesAfterCreation()
    {
        TAdressExInfo info;
        QCOMPARE(info.CurrencyInfo_2EURO, 0.0);
        QCOMPARE(info.Vertreter_Print, true);
        QCOMPARE(info.ZConditionIndex, -1);
        QCOMPARE(info.VertreterID, 0);
        QCOMPARE(info.Vertreter_Provision_IsClose, false);
        QCOMPARE(info.Lieferanschrift.Lines.size(), 8);
        QCOMPARE(info.ExtraCalcProvider().Text(), QString());

        MoneySettings settings;
        settings.AlternateCurrency.Rate = 1.95583;
        setCurrentMoneySettings(&settings);
        TAdressExInfo withSettings;
        QCOMPARE(withSettings.CurrencyInfo_2EURO, 1.95583);
        setCurrentMoneySettings(nullptr);
    }

    // Writing order is fixed and not sorted by tag (4 before 3, 12 before 8); the filled record
    // writes 26 items.
    void tagsInWritingOrder()
    {
        TAdressExInfo info;
        fillRecord(info);
        const TAdressExInfoDatas stored = ReadItemStream(info.SaveToStream(true));
        const QList<int> expected = {1, 2, 4, 3, 5, 6, 12, 8, 20, 27, 9, 10, 14, 16, 15, 17, 18, 19, 21, 24, 28, 30,
                                     110, 120, 140, 141};
        QCOMPARE(tagsOf(stored), expected);
    }

    // With default country settings, numbers use a decimal comma and booleans become "0" or "1";
    // list tags end every line with CRLF, while the expression (28) joins its four parts without a
    // trailing break.
    void storedTexts_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");
        QTest::newRow("delivery address") << 1
            << QStringLiteral("Firma Müller\r\nz. Hd. Frau Schön\r\nHauptstraße 5\r\n\r\n80331 München\r\n\r\n\r\n"
                              "Zeile 8\r\n\r\nDEUTSCHLAND\r\n1\r\n");
        QTest::newRow("skonto percent") << 2 << QStringLiteral("2,5");
        QTest::newRow("skonto days") << 4 << QStringLiteral("10");
        QTest::newRow("payment days") << 3 << QStringLiteral("30");
        QTest::newRow("representative") << 6 << QStringLiteral("Vertrieb Süd Hans Maier");
        QTest::newRow("representative id") << 12 << QStringLiteral("4711");
        QTest::newRow("discount lines") << 8 << QStringLiteral("12=5\r\n14=7,5\r\n");
        QTest::newRow("info lines") << 20 << QStringLiteral("A\r\nB\r\n");
        QTest::newRow("profit") << 9 << QStringLiteral("123,45");
        QTest::newRow("profit per group") << 10 << QStringLiteral("10,5\r\n\r\n3\r\n");
        QTest::newRow("fixed commission") << 14 << QStringLiteral("30");
        QTest::newRow("commission") << 16 << QStringLiteral("12,5");
        QTest::newRow("print") << 15 << QStringLiteral("0");
        QTest::newRow("paid out") << 17 << QStringLiteral("1");
        QTest::newRow("care-of name") << 18 << QStringLiteral("c/o Büro Schmidt");
        QTest::newRow("care-of id") << 19 << QStringLiteral("815");
        QTest::newRow("pay info") << 21 << QStringLiteral("01.02.2008 ausgezahlt");
        QTest::newRow("condition") << 24 << QStringLiteral("9");
        QTest::newRow("expression") << 28 << QStringLiteral("a+b\r\nc\r\n0.00\r\n#");
        QTest::newRow("rate") << 110 << QStringLiteral("1,5583");
        QTest::newRow("provider") << 120 << QStringLiteral("extra");
        QTest::newRow("crypted") << 141 << QStringLiteral("x\u00FCy");
    }

    // Each row builds and fills a fresh record, so the rows are independent of each other.
    void storedTexts()
    {
        QFETCH(int, tag);
        QFETCH(QString, text);
        TAdressExInfo info;
        fillRecord(info);
        QCOMPARE(textOfTag(ReadItemStream(info.SaveToStream(true)), tag), text);
    }

    // The comma-written value must read back as 12.5, so the writer's separator and the reader's
    // parsing must agree.
    void commissionStoredWithDecimalComma()
    {
        TAdressExInfo info;
        info.Vertreter_Provision = 12.5;
        info.Vertreter_Provision_IsClose = true;
        const QByteArray stream = info.SaveToStream(true);
        const TAdressExInfoDatas stored = ReadItemStream(stream);
        QCOMPARE(textOfTag(stored, 16), QStringLiteral("12,5"));
        QCOMPARE(textOfTag(stored, 17), QStringLiteral("1"));
        TAdressExInfo back;
        back.LoadFromStream(stream);
        QCOMPARE(back.Vertreter_Provision, 12.5);
        QCOMPARE(back.Vertreter_Provision_IsClose, true);
    }

    // init restores these settings before the next test function.
    void swissModeStoresDecimalPoint()
    {
        countrySettings().SwissMode = true;
        countrySettings().DecimalSeparator = QLatin1Char('.');
        TAdressExInfo info;
        info.Vertreter_Provision = 12.5;
        const QByteArray stream = info.SaveToStream(true);
        QCOMPARE(textOfTag(ReadItemStream(stream), 16), QStringLiteral("12.5"));
        TAdressExInfo back;
        back.LoadFromStream(stream);
        QCOMPARE(back.Vertreter_Provision, 12.5);
    }

    // A default record still writes its empty text items, only without SimpleData.
    void emptyTextsCarryNoSimpleData()
    {
        TAdressExInfo info;
        const QByteArray stream = info.SaveToStream(true);
        // Item of tag 6 without SimpleData: begin of item, DataType 6, end of item.
        QVERIFY(stream.contains(QByteArray("\x01\x08" "DataType\x02\x06\x00", 13)));
        TAdressExInfo back;
        back.Vertreter = QStringLiteral("old");
        // An item without SimpleData clears the property, so an old value never survives a load.
        back.LoadFromStream(stream);
        QCOMPARE(back.Vertreter, QString());
    }

    // Rows pair a stream with one property and its value after loading; readingRules presets every
    // property to a non-default, so "missing" rows prove that a load resets values rather than
    // keeping them.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // The condition rows only state outcomes: 0, 3, 7, 9 and 11 are kept, while 5, 12 and
        // non-numbers read as -1.
        QTest::newRow("condition 5 becomes -1") << item(24, "5") << "ZConditionIndex" << QVariant(-1);
        QTest::newRow("condition 9 stays") << item(24, "9") << "ZConditionIndex" << QVariant(9);
        QTest::newRow("condition 0") << item(24, "0") << "ZConditionIndex" << QVariant(0);
        QTest::newRow("condition 3") << item(24, "3") << "ZConditionIndex" << QVariant(3);
        QTest::newRow("condition 7") << item(24, "7") << "ZConditionIndex" << QVariant(7);
        QTest::newRow("condition 11") << item(24, "11") << "ZConditionIndex" << QVariant(11);
        QTest::newRow("condition 12") << item(24, "12") << "ZConditionIndex" << QVariant(-1);
        QTest::newRow("condition text") << item(24, "abc") << "ZConditionIndex" << QVariant(-1);
        // The print flag is false only for "0"; missing, non-numeric and 2 all give true.
        QTest::newRow("print missing") << items({}) << "Vertreter_Print" << QVariant(true);
        QTest::newRow("print not a number") << item(15, "ja") << "Vertreter_Print" << QVariant(true);
        QTest::newRow("print 0") << item(15, "0") << "Vertreter_Print" << QVariant(false);
        QTest::newRow("print 2") << item(15, "2") << "Vertreter_Print" << QVariant(true);
        // The paid-out flag is true for -1; missing or non-numeric text gives false.
        QTest::newRow("paid out missing") << items({}) << "Vertreter_Provision_IsClose" << QVariant(false);
        QTest::newRow("paid out not a number") << item(17, "ja") << "Vertreter_Provision_IsClose" << QVariant(false);
        QTest::newRow("paid out -1") << item(17, "-1") << "Vertreter_Provision_IsClose" << QVariant(true);
        QTest::newRow("representative not a number") << item(12, "x") << "VertreterID" << QVariant(0);
        QTest::newRow("representative") << item(12, "17") << "VertreterID" << QVariant(17);
        QTest::newRow("commission not a number") << item(16, "zwölf") << "Vertreter_Provision" << QVariant(0.0);
        // Stored numbers read with either separator: the country setting may have changed since.
        QTest::newRow("commission with point") << item(16, "12.5") << "Vertreter_Provision" << QVariant(12.5);
        // Mixing both separators makes the text unreadable, so it reads as 0.
        QTest::newRow("commission with two separators") << item(16, "1.012,5") << "Vertreter_Provision" << QVariant(0.0);
        QTest::newRow("commission") << item(16, "-7,25") << "Vertreter_Provision" << QVariant(-7.25);
        // A decimal text in an integer field reads as 0, not as a rounded 2.
        QTest::newRow("skonto days not a number") << item(4, "2,5") << "SkontoDay" << QVariant(0);
        // Tags 7 and 999 are ignored, and the value comes from tag 12 alone.
        QTest::newRow("unknown tags skipped")
            << items({{QStringLiteral("99"), 7}, {QStringLiteral("5"), 12}, {QStringLiteral("1"), 999}})
            << "VertreterID" << QVariant(5);
        QTest::newRow("repeated tag: later wins")
            << items({{QStringLiteral("5"), 12}, {QStringLiteral("6"), 12}}) << "VertreterID" << QVariant(6);
        // The later unreadable text wins and gives 0; the earlier valid value is not kept.
        QTest::newRow("repeated tag: later not a number")
            << items({{QStringLiteral("5"), 12}, {QStringLiteral("x"), 12}}) << "VertreterID" << QVariant(0);
        // An unparsable stream still leaves the record as after creation (print true, despite the
        // preset false).
        QTest::newRow("damaged stream") << QByteArray("TPF0\x19garbage") << "Vertreter_Print" << QVariant(true);
    }

    // The presets make a property that the load leaves untouched show a wrong value instead of the
    // expected one.
    void readingRules()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        TAdressExInfo info;
        info.VertreterID = 99;
        info.ZConditionIndex = 2;
        info.Vertreter_Print = false;
        info.Vertreter_Provision = 99;
        info.Vertreter_Provision_IsClose = true;
        info.SkontoDay = 3;
        info.LoadFromStream(stream);
        const QHash<QString, QVariant> actual = {
            {QStringLiteral("ZConditionIndex"), info.ZConditionIndex},
            {QStringLiteral("Vertreter_Print"), info.Vertreter_Print},
            {QStringLiteral("Vertreter_Provision_IsClose"), info.Vertreter_Provision_IsClose},
            {QStringLiteral("VertreterID"), info.VertreterID},
            {QStringLiteral("Vertreter_Provision"), info.Vertreter_Provision},
            {QStringLiteral("SkontoDay"), info.SkontoDay},
        };
        QCOMPARE(actual.value(property), expected);
    }

    // Line splitting accepts CRLF, lone CR and lone LF, and a trailing break adds no empty entry.
    void infoLinesReadBack()
    {
        TAdressExInfo info;
        info.LoadFromStream(item(20, QStringLiteral("A\r\nB\r\n")));
        QCOMPARE(info.ProvisionsInfo, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        info.LoadFromStream(item(20, QStringLiteral("A\rB\nC")));
        QCOMPARE(info.ProvisionsInfo, QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }

    void deliveryAddressCountry_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        const QList<QPair<QStringList, QString>> table = {
            {{"DE", "DE-", "D", "D-"}, QStringLiteral("DEUTSCHLAND")},
            {{"AT", "AT-", "A-", "A"}, QStringLiteral("ÖSTERREICH")},
            {{"CH", "CH-"}, QStringLiteral("SCHWEIZ")},
            {{"IT-", "IT", "I-", "I"}, QStringLiteral("ITALIEN")},
            {{"LU", "LU-"}, QStringLiteral("LUXEMBURG")},
            {{"LI", "LI-"}, QStringLiteral("LIECHTENSTEIN")},
        };
        for (const auto &[codes, country] : table) {
            for (const QString &code : codes)
                QTest::newRow(qPrintable(code)) << code << country;
        }
        QTest::newRow("unknown code kept") << QStringLiteral("F") << QStringLiteral("F");
        QTest::newRow("lower case is no code") << QStringLiteral("de") << QStringLiteral("de");
    }

    void deliveryAddressCountry()
    {
        QFETCH(QString, code);
        QFETCH(QString, country);
        const QString text = QStringLiteral("Name\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + code
            + QStringLiteral("\r\nLAND AUS ZEILE 10\r\n\r\n");
        TAdressExInfo info;
        info.LoadFromStream(item(1, text));
        QCOMPARE(info.Lieferanschrift.Country, country);
        QCOMPARE(info.Lieferanschrift.Lines.first(), QStringLiteral("Name"));
        QCOMPARE(info.Lieferanschrift.Flag, false);
        // Saved again unchanged, the order module's text stays as it was read; once the address is
        // changed, the code has become the country of line 10.
        QCOMPARE(textOfTag(ReadItemStream(info.SaveToStream(true)), 1), text);
        // Changing a line makes the record write its own form of the address instead of the text
        // it read.
        info.Lieferanschrift.Lines[1] = QStringLiteral("Strasse");
        QVERIFY(textOfTag(ReadItemStream(info.SaveToStream(true)), 1).endsWith(QStringLiteral("\r\n\r\n") + country
                                                                                 + QStringLiteral("\r\n\r\n")));
    }

    void deliveryAddressShortText()
    {
        TAdressExInfo info;
        info.LoadFromStream(item(1, QStringLiteral("Nur eine Zeile")));
        QCOMPARE(info.Lieferanschrift.Lines,
                 QStringList({QStringLiteral("Nur eine Zeile"), {}, {}, {}, {}, {}, {}, {}}));
        QCOMPARE(info.Lieferanschrift.Country, QString());
        QCOMPARE(info.Lieferanschrift.Flag, false);

        info.LoadFromStream(item(1, QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n\r\nSCHWEIZ\r\nx\r\n")));
        QCOMPARE(info.Lieferanschrift.Lines.last(), QStringLiteral("h"));
        QCOMPARE(info.Lieferanschrift.Country, QStringLiteral("SCHWEIZ"));
        QCOMPARE(info.Lieferanschrift.Flag, true);
    }

    // Expression parts are trimmed on saving, and missing parts read back as empty.
    void expressionTextForm()
    {
        TAdressExInfo info;
        info.Expression.Source = QStringLiteral("  a ");
        info.Expression.DestFormatB = QStringLiteral("b  ");
        QCOMPARE(textOfTag(ReadItemStream(info.SaveToStream(true)), 28), QStringLiteral("a\r\n\r\n\r\nb"));
        info.LoadFromStream(item(28, QStringLiteral("x\r\ny")));
        QCOMPARE(info.Expression.Source, QStringLiteral("x"));
        QCOMPARE(info.Expression.Dest, QStringLiteral("y"));
        QCOMPARE(info.Expression.DestFormatA, QString());
        QCOMPARE(info.Expression.DestFormatB, QString());
    }

    // Loading and saving again must reproduce the bytes exactly.
    void resaveIsByteIdentical()
    {
        TAdressExInfo info;
        fillRecord(info);
        const QByteArray first = info.SaveToStream(true);
        TAdressExInfo back;
        back.LoadFromStream(first);
        QCOMPARE(back.SaveToStream(true), first);

        // Changing the commission part leaves every other item's bytes as they were.
        back.Vertreter_Provision_IsClose = false;
        back.ProvisionsPayInfo = QStringLiteral("03.04.2009 ausgezahlt zurückgenommen");
        const TAdressExInfoDatas before = ReadItemStream(first);
        const TAdressExInfoDatas after = ReadItemStream(back.SaveToStream(true));
        // Changing items 17 and 21 keeps the item count and every other tag and text in its place.
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            if (before[i].DataType == 17 || before[i].DataType == 21)
                continue;
            QCOMPARE(after[i].DataType, before[i].DataType);
            QCOMPARE(after[i].SimpleData, before[i].SimpleData);
        }
    }

    // A payout or a booking changes a few items of a record the order module wrote; everything else
    // must be stored back as it was read, in its place.
    void rewriteKeepsWhatWasRead_data()
    {
        // Each row gives the stored items, the commission expected after loading, and the items
        // expected after setting paid-out and the pay note and saving.
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<TAdressExInfoDatas>("stored");
        QTest::addColumn<double>("provision");
        QTest::addColumn<TAdressExInfoDatas>("written");
        const TAdressExInfoData paid{QStringLiteral("1"), 17};
        const TAdressExInfoData note{QStringLiteral("01.02.2010 ausgezahlt"), 21};
        // Unknown and unread tags keep their places; changed tag 17 takes the place of the stored
        // one, and tag 21, which was absent, is appended at the end.
        QTest::newRow("unknown tags in their places")
            << false
            << TAdressExInfoDatas{{QStringLiteral("Mehr\r\n"), 100}, {QStringLiteral("Anna"), 6}, {QStringLiteral("fremd"), 999},
                                  {QStringLiteral("12,5"), 16}, {QStringLiteral("0"), 17}, {QStringLiteral("alt"), 7}}
            << 12.5
            << TAdressExInfoDatas{{QStringLiteral("Mehr\r\n"), 100}, {QStringLiteral("Anna"), 6}, {QStringLiteral("fremd"), 999},
                                  {QStringLiteral("12,5"), 16}, paid, {QStringLiteral("alt"), 7}, note};
        // In Swiss mode, "12,5" still reads as 12.5, and unchanged items keep their comma text
        // instead of being rewritten with a point.
        QTest::newRow("comma read in Swiss mode")
            << true << TAdressExInfoDatas{{QStringLiteral("12,5"), 16}, {QStringLiteral("3,25"), 14}, {QStringLiteral("40,1"), 9}}
            << 12.5 << TAdressExInfoDatas{{QStringLiteral("12,5"), 16}, {QStringLiteral("3,25"), 14}, {QStringLiteral("40,1"), 9}, paid, note};
        QTest::newRow("point read in euro mode")
            << false << TAdressExInfoDatas{{QStringLiteral("12.5"), 16}}
            << 12.5 << TAdressExInfoDatas{{QStringLiteral("12.5"), 16}, paid, note};
        // Unreadable texts give 0 and are written back exactly as read.
        QTest::newRow("unreadable number kept")
            << false << TAdressExInfoDatas{{QStringLiteral("zwölf"), 16}, {QStringLiteral("1,0,0"), 2}}
            << 0.0 << TAdressExInfoDatas{{QStringLiteral("zwölf"), 16}, {QStringLiteral("1,0,0"), 2}, paid, note};
        // With tag 16 twice, the later value (2) is the one read, and both items are kept.
        QTest::newRow("repeated tag kept as read")
            << false << TAdressExInfoDatas{{QStringLiteral("1"), 16}, {QStringLiteral("2"), 16}}
            << 2.0 << TAdressExInfoDatas{{QStringLiteral("1"), 16}, {QStringLiteral("2"), 16}, paid, note};
        // With tag 17 twice, the new value goes into the place of the first, and the second is
        // dropped.
        QTest::newRow("changed item in the place of the first")
            << false << TAdressExInfoDatas{{QStringLiteral("fremd"), 999}, {QStringLiteral("1"), 17}, {QStringLiteral("x"), 55}, {QStringLiteral("0"), 17}}
            << 0.0 << TAdressExInfoDatas{{QStringLiteral("fremd"), 999}, paid, {QStringLiteral("x"), 55}, note};
    }

    // Each row runs for the plain and the extended record, and both must keep the stored items the
    // same way.
    void rewriteKeepsWhatWasRead()
    {
        QFETCH(bool, swiss);
        QFETCH(TAdressExInfoDatas, stored);
        QFETCH(double, provision);
        QFETCH(TAdressExInfoDatas, written);
        if (swiss) {
            countrySettings().SwissMode = true;
            countrySettings().DecimalSeparator = QLatin1Char('.');
        }
        for (const bool derived : {false, true}) {
            std::unique_ptr<TAdressExInfo> info = derived ? std::make_unique<TAdressExInfo2>() : std::make_unique<TAdressExInfo>();
            QVERIFY(info->LoadFromStream(items(stored)));
            QCOMPARE(info->Vertreter_Provision, provision);
            info->Vertreter_Provision_IsClose = true;
            info->ProvisionsPayInfo = QStringLiteral("01.02.2010 ausgezahlt");
            const TAdressExInfoDatas back = ReadItemStream(info->SaveToStream(true));
            QCOMPARE(back.size(), written.size());
            for (int i = 0; i < written.size(); ++i) {
                QCOMPARE(back.at(i).DataType, written.at(i).DataType);
                QCOMPARE(back.at(i).SimpleData, written.at(i).SimpleData);
            }
            // A copy keeps what its source read.
            TAdressExInfo copy(*info);
            QCOMPARE(ReadItemStream(copy.SaveToStream(true)).size(), written.size());
        }
        // Restores the settings a Swiss row set, so the next row of this table starts from
        // defaults.
        countrySettings() = CountrySettings();
    }

    void defaultRecordRoundTrip()
    {
        TAdressExInfo info;
        const QByteArray first = info.SaveToStream(true);
        TAdressExInfo back;
        back.LoadFromStream(first);
        QCOMPARE(back.SaveToStream(true), first);
        QCOMPARE(back.Vertreter_Print, true);
        QCOMPARE(back.ZConditionIndex, -1);
    }

    // Clear takes the rate from the current money settings, as construction does, so the cleared
    // record must save the same bytes as a fresh one with that rate.
    void clearResetsEverything()
    {
        MoneySettings settings;
        settings.AlternateCurrency.Rate = 2.5;
        setCurrentMoneySettings(&settings);
        TAdressExInfo info;
        fillRecord(info);
        info.Clear();
        setCurrentMoneySettings(nullptr);
        TAdressExInfo fresh;
        fresh.CurrencyInfo_2EURO = 2.5;
        QCOMPARE(info.SaveToStream(true), fresh.SaveToStream(true));

        // Without settings the rate keeps its value.
        info.CurrencyInfo_2EURO = 1.25;
        // Without settings, Clear leaves the rate unchanged.
        info.Clear();
        QCOMPARE(info.CurrencyInfo_2EURO, 1.25);
    }

    // ClearOrderpart(false) keeps the representative, its ID, the pay note, the previous document,
    // the rate and skonto, and clears profit, commission, info lines and expression.
    void clearOrderpartKeepsRepresentative()
    {
        TAdressExInfo info;
        fillRecord(info);
        info.ClearOrderpart(false);
        QCOMPARE(info.Vertreter, QStringLiteral("Vertrieb Süd Hans Maier"));
        QCOMPARE(info.VertreterID, 4711);
        QCOMPARE(info.ProvisionsPayInfo, QStringLiteral("01.02.2008 ausgezahlt"));
        QCOMPARE(info.ForeDoc, QStringLiteral("Angebot 17"));
        QCOMPARE(info.CurrentGewinn, 0.0);
        QVERIFY(info.DetailGewinn.isEmpty());
        QCOMPARE(info.Vertreter_DirectProvsion, 0.0);
        QCOMPARE(info.Vertreter_Print, true);
        QCOMPARE(info.Vertreter_Provision, 0.0);
        QCOMPARE(info.Vertreter_Provision_IsClose, false);
        QVERIFY(info.ProvisionsInfo.isEmpty());
        QCOMPARE(info.Expression.Source, QString());
        QCOMPARE(info.CurrencyInfo_2EURO, 1.5583);
        QCOMPARE(info.SkontoDay, 10);
        // Passing true clears the previous document as well.
        info.ClearOrderpart(true);
        QCOMPARE(info.ForeDoc, QString());
    }

    // Assign and the copy constructor both copy every property, including the provider's text.
    void assignCopiesEveryProperty()
    {
        TAdressExInfo source;
        fillRecord(source);
        TAdressExInfo target;
        target.Assign(source);
        QCOMPARE(target.SaveToStream(true), source.SaveToStream(true));
        TAdressExInfo copy(source);
        QCOMPARE(copy.ExtraCalcProvider().Text(), QStringLiteral("extra"));
        QCOMPARE(copy.SaveToStream(true), source.SaveToStream(true));
    }

    void registeredExtraCalcProvider()
    {
        // Once this class is registered under the provider name, new records create a
        // CountingProvider; it is unregistered at the end so later tests get the default provider.
        ClassRegistry<TCustomExtraCalcProvider>::registerClass<CountingProvider>(QStringLiteral("TExtraCalcProvider"));
        {
            TAdressExInfo info;
            QVERIFY(dynamic_cast<CountingProvider *>(&info.ExtraCalcProvider()));
            const int before = CountingProvider::resets;
            // Loading tag 120 resets the provider once and then sets its text.
            info.LoadFromStream(item(120, QStringLiteral("wert")));
            QCOMPARE(CountingProvider::resets, before + 1);
            QCOMPARE(info.ExtraCalcProvider().Text(), QStringLiteral("wert"));
            // A record read after it does not inherit the provider's value.
            info.LoadFromStream(item(6, QStringLiteral("Maier")));
            QCOMPARE(info.ExtraCalcProvider().Text(), QString());
        }
        // The inner block destroys the record before the class is unregistered.
        ClassRegistry<TCustomExtraCalcProvider>::unregisterClass(QStringLiteral("TExtraCalcProvider"));
        TAdressExInfo plain;
        QVERIFY(!dynamic_cast<CountingProvider *>(&plain.ExtraCalcProvider()));
    }

    // The extended record writes MoreData as tag 100 before all other items, so the filled record
    // writes 26 + 1 = 27 items.
    void moreDataComesFirst()
    {
        TAdressExInfo2 info;
        fillRecord(info);
        info.MoreData = {QStringLiteral("eins"), QStringLiteral("zwei")};
        const QByteArray stream = info.SaveToStream(true);
        const TAdressExInfoDatas stored = ReadItemStream(stream);
        QCOMPARE(stored.first().DataType, 100);
        QCOMPARE(stored.first().SimpleData, QStringLiteral("eins\r\nzwei\r\n"));
        QCOMPARE(stored.size(), 27);

        TAdressExInfo2 back;
        back.LoadFromStream(stream);
        QCOMPARE(back.MoreData, info.MoreData);
        QCOMPARE(back.SaveToStream(true), stream);

        // The plain record skips tag 100 on reading but stores it back as it was read; the extended
        // one reads no lines from a record the plain one wrote anew.
        TAdressExInfo plain;
        plain.LoadFromStream(stream);
        QCOMPARE(plain.VertreterID, 4711);
        // Changing a value makes the plain record write the record again, but the tag 100 item it
        // skipped on reading is still written back.
        plain.Vertreter_Provision_IsClose = !plain.Vertreter_Provision_IsClose;
        back.LoadFromStream(plain.SaveToStream(true));
        QCOMPARE(back.MoreData, info.MoreData);
        TAdressExInfo fresh;
        // Clear also drops the items kept from reading, so this stream has no tag 100.
        fresh.Assign(plain);
        fresh.Clear();
        fresh.VertreterID = 4711;
        back.LoadFromStream(fresh.SaveToStream(true));
        QVERIFY(back.MoreData.isEmpty());
        QCOMPARE(back.VertreterID, 4711);

        // Assign copies MoreData into the extended record, and Clear empties it.
        TAdressExInfo2 assigned;
        assigned.Assign(info);
        QCOMPARE(assigned.MoreData, info.MoreData);
        assigned.Clear();
        QVERIFY(assigned.MoreData.isEmpty());
    }

    void orderBlob_data()
    {
        QTest::addColumn<bool>("packed");
        QTest::newRow("packed") << true;
        QTest::newRow("unpacked") << false;
    }

    // WriteOrderExInfo stores the deflated stream in EXTB, and ReadOrderExInfo reads both this
    // packed form and a raw stream.
    void orderBlob()
    {
        QFETCH(bool, packed);
        MemTable orders({{QStringLiteral("ID"), FieldType::Integer, 0}, {QStringLiteral("EXTB"), FieldType::Blob, 1}});
        orders.open();
        TAdressExInfo info;
        fillRecord(info);
        orders.append();
        if (packed)
            WriteOrderExInfo(orders, info);
        else
            orders.fieldByName(QStringLiteral("EXTB")).setBytes(info.SaveToStream(true));
        orders.post();
        if (packed)
            QCOMPARE(orders.fieldByName(QStringLiteral("EXTB")).asBytes(), deflateForStorage(info.SaveToStream(true)));

        TAdressExInfo back;
        ReadOrderExInfo(orders, back);
        QCOMPARE(back.SaveToStream(true), info.SaveToStream(true));
    }

    void damagedOrderBlobReadsCleared_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("readable");
        // Empty stored bytes count as readable, while the other rows return false; every row
        // leaves the record cleared.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("garbage") << QByteArray("\x78\x01garbage that is no stream") << false;
        QTest::newRow("truncated stream") << deflateForStorage(QByteArray("TPF0\x19TAdressExInfoDatasWrapper\x00", 31)) << false;
        TAdressExInfo record;
        fillRecord(record);
        // The data is padded with MaxInflatedBlobSize zero bytes, so it inflates past the limit
        // and must be rejected.
        QTest::newRow("packed bomb") << deflateForStorage(record.SaveToStream(true) + QByteArray(MaxInflatedBlobSize, '\0')) << false;
    }

    // The record is filled first, so every check below proves that the read cleared it.
    void damagedOrderBlobReadsCleared()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, readable);
        MemTable orders({{QStringLiteral("EXTB"), FieldType::Blob, 1}});
        orders.open();
        orders.append();
        orders.fieldByName(QStringLiteral("EXTB")).setBytes(stored);
        orders.post();
        TAdressExInfo info;
        fillRecord(info);
        QCOMPARE(ReadOrderExInfo(orders, info), readable);
        QCOMPARE(info.VertreterID, 0);
        QCOMPARE(info.Vertreter_Provision, 0.0);
        QCOMPARE(info.Vertreter_Provision_IsClose, false);
        QVERIFY(info.ProvisionsInfo.isEmpty());
    }

    // Without an EXTB field, reading clears the record, and writing leaves the table unchanged.
    void orderWithoutBlobField()
    {
        MemTable orders({{QStringLiteral("ID"), FieldType::Integer, 0}});
        orders.open();
        orders.append();
        orders.post();
        TAdressExInfo info;
        fillRecord(info);
        ReadOrderExInfo(orders, info);
        QCOMPARE(info.VertreterID, 0);
        orders.edit();
        WriteOrderExInfo(orders, info); // swallowed
        orders.post();
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestAdressExInfo)
#include "tst_adressexinfo.moc"
