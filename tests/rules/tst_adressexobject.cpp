// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "store/adressexobject.h"
#include "store/blob.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "util/cp1252.h"

#include <QtTest/QTest>
#include <memory>

using namespace prov;

namespace {

// prepare() returns false when no test database is available; otherwise it creates the suite
// tables and opens adressen.adt, which the tests write to and read from.
struct AddressFixture
{
    test::TestDatabase db;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Table> addresses;

    bool prepare()
    {
        if (!db.isAvailable())
            return false;
        connection = db.connect();
        createSuiteTables(*connection);
        addresses = std::make_unique<Table>(connection.get());
        addresses->setTableName(QStringLiteral("adressen.adt"));
        addresses->open();
        return true;
    }

    // One address with its captions and values numbered after the field and the memo text given.
    void addAddress(const QString &memo, bool compressed)
    {
        // All 12 captions and values are filled, "C1".."C12" and "W1".."W12", though the object is
        // expected to read only the first 10 of each; the memo is written as CP1252 bytes, either
        // compressed or stored as they are.
        addresses->append();
        for (int i = 1; i <= 12; ++i) {
            addresses->fieldByName(QStringLiteral("%1caption").arg(i)).setString(QStringLiteral("C%1").arg(i));
            addresses->fieldByName(QStringLiteral("Wert%1").arg(i)).setString(QStringLiteral("W%1").arg(i));
        }
        if (compressed)
            WriteCompressedBlob(*addresses, toCp1252(memo), QStringLiteral("Memo"));
        else
            addresses->fieldByName(QStringLiteral("Memo")).setBytes(toCp1252(memo));
        addresses->post();
    }
};

// The marker becomes the first line, followed by the given lines, all joined with CRLF.
QString markerMemo(const QStringList &lines)
{
    return (QStringList{TAdressExObject::MarkerLine()} + lines).join(QStringLiteral("\r\n"));
}

// The 21 texts expected from an address without the marker: captions 1 to 10, values 1 to 10, then
// the whole memo unchanged.
QStringList fieldTexts(const QString &memo)
{
    QStringList texts;
    for (int i = 1; i <= 10; ++i)
        texts.append(QStringLiteral("C%1").arg(i));
    for (int i = 1; i <= 10; ++i)
        texts.append(QStringLiteral("W%1").arg(i));
    texts.append(memo);
    return texts;
}

// count lines "Text from" up to "Text from+count-1"; with the defaults numbered(21) gives "Text
// 0".."Text 20".
QStringList numbered(int count, int from = 0)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines.append(QStringLiteral("Text %1").arg(i));
    return lines;
}

// Fills up with empty strings to TextCount, the 21 texts the object always holds.
QStringList padded(QStringList texts)
{
    while (texts.size() < TAdressExObject::TextCount)
        texts.append(QString());
    return texts;
}

} // namespace

class TestAdressExObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTexts_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QStringList>("texts");

        // 20 lines fill texts 0 to 19, and everything after them, CRLF included, goes into the
        // 21st text.
        QTest::newRow("marker with all lines") << markerMemo(numbered(20) + QStringList{"Rest 1", "Rest 2"}) << true
                                               << numbered(20) + QStringList{"Rest 1\r\nRest 2"};
        QTest::newRow("marker, uncompressed") << markerMemo(numbered(21)) << false << numbered(21);
        QTest::newRow("marker with fewer lines") << markerMemo(numbered(3)) << true << padded(numbered(3));
        QTest::newRow("marker alone") << TAdressExObject::MarkerLine() << true << padded({});
        QTest::newRow("marker with exactly 20 lines") << markerMemo(numbered(20)) << true << padded(numbered(20));
        // The umlaut and euro sign survive writing as CP1252 and reading back.
        QTest::newRow("marker with umlauts") << markerMemo({QStringLiteral("Müller €")}) << true << padded({QStringLiteral("Müller €")});
        QTest::newRow("ordinary memo") << QStringLiteral("Bitte nur vormittags anrufen.") << true
                                       << fieldTexts(QStringLiteral("Bitte nur vormittags anrufen."));
        // The marker counts only as the whole first line: on a later line, or with a trailing
        // blank, the memo is read as an ordinary memo.
        QTest::newRow("marker not on the first line") << QStringLiteral("x\r\n") + TAdressExObject::MarkerLine() << false
                                                      << fieldTexts(QStringLiteral("x\r\n") + TAdressExObject::MarkerLine());
        QTest::newRow("marker with trailing blank") << TAdressExObject::MarkerLine() + QStringLiteral(" \r\nA") << false
                                                    << fieldTexts(TAdressExObject::MarkerLine() + QStringLiteral(" \r\nA"));
        QTest::newRow("empty memo") << QString() << false << fieldTexts(QString());
    }

    void readsTexts()
    {
        QFETCH(QString, memo);
        QFETCH(bool, compressed);
        QFETCH(QStringList, texts);
        AddressFixture f;
        PROV_REQUIRE_DATABASE(f.db);
        QVERIFY(f.prepare());
        f.addAddress(memo, compressed);
        f.addresses->first();
        TAdressExObject object;
        object.read(*f.addresses);
        QStringList read;
        for (int i = 0; i < TAdressExObject::TextCount; ++i)
            read.append(object.text(i));
        QCOMPARE(read, texts);
        // Indexes outside 0 to 20 give an empty text instead of failing.
        QVERIFY(object.text(-1).isEmpty());
        QVERIFY(object.text(21).isEmpty());
    }

    void failureGivesEmptyTexts()
    {
        // A table without the caption fields: the fallback raises, every text is empty.
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        auto connection = db.connect();
        CreateTableIfMissing(*connection, QStringLiteral("Adressen"),
                             {{QStringLiteral("ID"), FieldType::AutoInc, 0}, {QStringLiteral("Memo"), FieldType::Memo, 1},
                              {QStringLiteral("1caption"), FieldType::String, 40}},
                             {{QStringLiteral("ID"), QStringLiteral("ID"), true}});
        Table table(connection.get());
        table.setTableName(QStringLiteral("Adressen.ADT"));
        table.open();
        table.append();
        table.fieldByName(QStringLiteral("1caption")).setString(QStringLiteral("da"));
        table.fieldByName(QStringLiteral("Memo")).setBytes("Notiz");
        table.post();
        table.first();
        TAdressExObject object;
        object.read(table);
        for (int i = 0; i < TAdressExObject::TextCount; ++i)
            QVERIFY(object.text(i).isEmpty());
    }

    void rereadReplacesEarlierTexts()
    {
        AddressFixture f;
        PROV_REQUIRE_DATABASE(f.db);
        QVERIFY(f.prepare());
        f.addAddress(markerMemo(numbered(21)), true);
        f.addAddress(markerMemo({QStringLiteral("nur eins")}), true);
        TAdressExObject object;
        f.addresses->first();
        object.read(*f.addresses);
        QCOMPARE(object.text(20), QStringLiteral("Text 20"));
        f.addresses->next();
        object.read(*f.addresses);
        QCOMPARE(object.text(0), QStringLiteral("nur eins"));
        // A second read of an address with one line leaves text 20 empty, so nothing of the
        // earlier address is kept.
        QVERIFY(object.text(20).isEmpty());
    }

    void timeStamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        // The text is eight date digits, one character of any kind, then hours, minutes, seconds
        // and milliseconds as nine digits; text after that is ignored.
        QTest::newRow("example") << "20071231 235959999" << QDateTime(QDate(2007, 12, 31), QTime(23, 59, 59, 999));
        QTest::newRow("any separator") << "20240229T081500123" << QDateTime(QDate(2024, 2, 29), QTime(8, 15, 0, 123));
        QTest::newRow("longer text") << "20071231 235959999xyz" << QDateTime(QDate(2007, 12, 31), QTime(23, 59, 59, 999));
        QTest::newRow("midnight") << "19991231 000000000" << QDateTime(QDate(1999, 12, 31), QTime(0, 0));
        QTest::newRow("empty") << "" << QDateTime();
        // Each invalid row, whether too short, not a real date or time, non-digits, a sign or year
        // 0, gives 0.0.
        QTest::newRow("too short") << "20071231 23595999" << QDateTime();
        QTest::newRow("month 13") << "20071331 235959999" << QDateTime();
        QTest::newRow("30 February") << "20070230 120000000" << QDateTime();
        QTest::newRow("hour 24") << "20071231 240000000" << QDateTime();
        QTest::newRow("letters") << "2007I231 235959999" << QDateTime();
        QTest::newRow("signs") << "+0071231 235959999" << QDateTime();
        QTest::newRow("year 0") << "00000101 000000000" << QDateTime();
    }

    void timeStamp()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const DateTime value = ReadAdr47TimeStamp(text);
        if (!moment.isValid()) {
            QCOMPARE(value, 0.0);
            return;
        }
        // The expected value is the day number plus the fraction of a day: 23:59:59.999 is
        // 86399999 ms, which is 86399999 / 86400000 of a day.
        const double expected = toDateTime(moment.date()) + moment.time().msecsSinceStartOfDay() / 86400000.0;
        QCOMPARE(value, expected);
        // Converting back must land on the same calendar day.
        QCOMPARE(toQDateTime(value).date(), moment.date());
    }
};

QTEST_GUILESS_MAIN(TestAdressExObject)
#include "tst_adressexobject.moc"
