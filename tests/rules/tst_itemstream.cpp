// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/itemstream.h"

#include <QtTest/QTest>
#include <climits>

using namespace prov;

namespace {

// The stream of one wrapper around the settings of method 2, tax index 2, address 17, value 5.
const QByteArray SettingsExample = QByteArray::fromHex(
    "5450463019544164726573734578496e666f44617461735772617070657200114164726573734578496e666f4461"
    "7461730e010a53696d706c6544617461060132084461746154797065026400010a53696d706c6544617461060132"
    "084461746154797065026500010a53696d706c654461746106023137084461746154797065026600010a53696d70"
    "6c6544617461060135084461746154797065026700000000");

QByteArray header()
{
    // The literal is split before "AdressExInfoDatas" because a hex escape runs on through every
    // hex digit, so "\x11A" would become a single character. QByteArrayLiteral keeps the embedded
    // zero byte.
    return QByteArrayLiteral("TPF0\x19TAdressExInfoDatasWrapper\x00\x11" "AdressExInfoDatas\x0e");
}

// The items end with three zero bytes. The "child component" rejection row shows that the third of
// them must stay zero.
QByteArray trailer()
{
    return QByteArray(3, '\0');
}

// Puts the property name SimpleData in front of a value; 0x0a is the name's length, 10.
QByteArray simpleData(const QByteArray &value)
{
    return QByteArrayLiteral("\x0aSimpleData") + value;
}

// Does the same for DataType, whose length is 8. The literal is split because 'D' is a hex digit
// and would otherwise join the escape.
QByteArray dataType(const QByteArray &value)
{
    return QByteArrayLiteral("\x08" "DataType") + value;
}

// Puts one item's properties between 0x01, which opens an item, and 0x00, which closes it. The
// rejection row "item marker not a list" replaces the 0x01 with 0x05.
QByteArray item(const QByteArray &properties)
{
    return QByteArrayLiteral("\x01") + properties + QByteArrayLiteral("\x00");
}

// Builds the short text form: marker 0x06, one length byte, then the bytes. char(text.size()) only
// holds lengths up to 255, so the rows with 256 and 300 characters spell out the long form by
// hand.
QByteArray shortText(const QByteArray &text)
{
    return QByteArrayLiteral("\x06") + char(text.size()) + text;
}

} // namespace

Q_DECLARE_METATYPE(prov::TAdressExInfoDatas)

class TestItemStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the writer against the known stream of four items with tags 100 to 103. It then reads
    // the same bytes back and spot-checks the third text and the fourth tag.
    void writesTheSettingsExampleByteForByte()
    {
        const TAdressExInfoDatas items = {{"2", 100}, {"2", 101}, {"17", 102}, {"5", 103}};
        // Compares as hex so that a mismatch prints the differing bytes in readable form.
        QCOMPARE(WriteItemStream(items).toHex(), SettingsExample.toHex());
        const TAdressExInfoDatas read = ReadItemStream(SettingsExample);
        QCOMPARE(read.size(), 4);
        QCOMPARE(read.at(2).SimpleData, QStringLiteral("17"));
        QCOMPARE(read.at(3).DataType, 103);
    }

    // Each row pairs one item with the exact bytes the writer must put between header() and
    // trailer(). The tag rows show how the writer picks the integer width: 0x02 plus one byte for
    // -128..127, 0x03 plus two little-endian bytes within the 16-bit range, and otherwise 0x04
    // plus four bytes. For example, 128 becomes 03 80 00 and -129 becomes 03 7f ff.
    void writesEachItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QByteArray>("itemBytes");

        QTest::newRow("tag 0") << "a" << 0 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("0200")));
        QTest::newRow("tag 127") << "a" << 127 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("027f")));
        QTest::newRow("tag 128") << "a" << 128 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("038000")));
        QTest::newRow("tag 140") << "x" << 140 << item(simpleData(shortText("x")) + dataType(QByteArray::fromHex("038c00")));
        QTest::newRow("tag 141") << "x" << 141 << item(simpleData(shortText("x")) + dataType(QByteArray::fromHex("038d00")));
        QTest::newRow("tag -1") << "a" << -1 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("02ff")));
        QTest::newRow("tag -128") << "a" << -128 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("0280")));
        QTest::newRow("tag -129") << "a" << -129 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("037fff")));
        QTest::newRow("tag 32767") << "a" << 32767 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("03ff7f")));
        QTest::newRow("tag -32768") << "a" << -32768 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("030080")));
        QTest::newRow("tag 32768") << "a" << 32768 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("0400800000")));
        QTest::newRow("tag -32769") << "a" << -32769 << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("04ff7fffff")));
        QTest::newRow("tag INT_MIN") << "a" << INT_MIN << item(simpleData(shortText("a")) + dataType(QByteArray::fromHex("0400000080")));
        // An empty text drops the SimpleData property entirely, so the item holds only DataType.
        QTest::newRow("empty text: tag only") << "" << 101 << item(dataType(QByteArray::fromHex("0265")));
        // Text is stored as single Windows-1252 bytes: ä becomes e4 and € becomes 80, behind the
        // length 2.
        QTest::newRow("umlaut and euro as Windows-1252") << QStringLiteral("ä€") << 7
                                                         << item(simpleData(QByteArray::fromHex("0602e480")) + dataType(QByteArray::fromHex("0207")));
        // 255 is the largest length the one-byte short form can hold. From 256 on, the writer
        // switches to marker 0x0c with a four-byte little-endian length: 00 01 00 00 is 256 and 2c
        // 01 00 00 is 300.
        QTest::newRow("255 characters: short form") << QString(255, 'b') << 1
                                                    << item(simpleData("\x06\xff" + QByteArray(255, 'b')) + dataType(QByteArray::fromHex("0201")));
        QTest::newRow("256 characters: long form") << QString(256, 'b') << 1
                                                   << item(simpleData(QByteArray::fromHex("0c00010000") + QByteArray(256, 'b'))
                                                           + dataType(QByteArray::fromHex("0201")));
        QTest::newRow("300 characters: long form") << QString(300, 'c') << 1
                                                   << item(simpleData(QByteArray::fromHex("0c2c010000") + QByteArray(300, 'c'))
                                                           + dataType(QByteArray::fromHex("0201")));
    }

    // Writes one item and checks the whole stream against header() + row bytes + trailer(). It
    // then reads the stream back, so each row tests both the writer and the reader.
    void writesEachItem()
    {
        QFETCH(QString, text);
        QFETCH(int, tag);
        QFETCH(QByteArray, itemBytes);
        const QByteArray written = WriteItemStream({{text, tag}});
        QCOMPARE(written.toHex(), (header() + itemBytes + trailer()).toHex());
        const TAdressExInfoDatas read = ReadItemStream(written);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().SimpleData, text);
        QCOMPARE(read.first().DataType, tag);
    }

    // An empty list still gives a complete stream, the header followed straight by the trailer.
    // Reading it back yields no items.
    void writesAnEmptyList()
    {
        QCOMPARE(WriteItemStream({}).toHex(), (header() + trailer()).toHex());
        QVERIFY(ReadItemStream(WriteItemStream({})).isEmpty());
    }

    // Items come back in the order written and none are merged, even with a repeated tag 100, an
    // empty text and an embedded CR LF.
    void keepsOrderAndDuplicates()
    {
        const TAdressExInfoDatas items = {{"1", 100}, {"", 5}, {"b", 100}, {"Zeile\r\nZwei", 140}};
        const TAdressExInfoDatas read = ReadItemStream(WriteItemStream(items));
        QCOMPARE(read.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(read.at(i).SimpleData, items.at(i).SimpleData);
            QCOMPARE(read.at(i).DataType, items.at(i).DataType);
        }
    }

    // Every proper prefix of the example, from one byte up to all but the last, must read as an
    // empty list. The reader returns nothing rather than the items it got through before the cut.
    void rejectsEveryTruncation()
    {
        for (int length = 1; length < SettingsExample.size(); ++length)
            QVERIFY2(ReadItemStream(SettingsExample.left(length)).isEmpty(), qPrintable(QString::number(length)));
    }

    void rejects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // One valid item, the text "7" with tag 100, reused inside the damaged streams below.
        const QByteArray good = item(simpleData(shortText("7")) + dataType("\x02\x64"));
        QTest::newRow("empty") << QByteArray();
        // Only the fourth signature byte differs; mid(4) keeps the rest of the header as it is.
        QTest::newRow("wrong signature") << QByteArray("TPF1" + header().mid(4) + good + trailer());
        // The component's property must be named AdressExInfoDatas. Here the property is "Name",
        // behind an empty component name.
        QTest::newRow("other property") << QByteArray(QByteArrayLiteral("TPF0\x19TAdressExInfoDatasWrapper\x00\x04Name\x0e") + good + trailer());
        // chopped(1) drops the 0x0e collection marker, so the property holds the short text "x"
        // instead of a collection.
        QTest::newRow("property not a collection") << QByteArray(header().chopped(1) + "\x06\x01x" + trailer());
        // header() is 50 bytes, and mid(31) starts at the property name's length byte. So after
        // the zero that closes the first collection, a second property of the same name opens a
        // second collection, which must be refused.
        QTest::newRow("collection twice") << QByteArray(header() + good + QByteArray(1, '\0') + header().mid(31) + good + trailer());
        // Each item property must have its own value type, text for SimpleData and an integer for
        // DataType. The "unknown item property" row shows that any other name is refused as well.
        QTest::newRow("SimpleData as integer") << QByteArray(header() + item(simpleData("\x02\x05") + dataType("\x02\x64")) + trailer());
        QTest::newRow("DataType as text") << QByteArray(header() + item(simpleData(shortText("7")) + dataType(shortText("1"))) + trailer());
        QTest::newRow("unknown item property") << QByteArray(header() + item(QByteArrayLiteral("\x05Other") + shortText("1")) + trailer());
        QTest::newRow("item marker not a list") << QByteArray(header() + QByteArrayLiteral("\x05") + good.mid(1) + trailer());
        // A long-text length of 0x7fffffff and one of ffffffff, read as a signed -1, both point
        // past the three bytes that remain. The short-text row does the same with length 255, and
        // its trailer is left off.
        QTest::newRow("long text longer than the stream") << QByteArray(header() + item(simpleData(QByteArray::fromHex("0cffffff7f") + "abc")) + trailer());
        QTest::newRow("negative long text length") << QByteArray(header() + item(simpleData(QByteArray::fromHex("0cffffffff") + "abc")) + trailer());
        QTest::newRow("short text longer than the stream") << QByteArray(header() + item(simpleData("\x06\xff" "abc")));
        // After the items, 01 where the third zero of the trailer belongs reads as a child
        // component, which is refused.
        QTest::newRow("child component") << QByteArray(header() + good + QByteArrayLiteral("\x00\x00\x01"));
        QTest::newRow("only the signature") << QByteArray("TPF0");
        QTest::newRow("text garbage") << QByteArray("Kunden\r\nInteressenten");
        // These bytes are no component stream at all and do not start with the signature.
        QTest::newRow("compressed bytes") << QByteArray::fromHex("789c0b0971730000025b0131");
    }

    void rejects()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(ReadItemStream(bytes).isEmpty());
    }

    // What older writers of the format produce, and the component reader accepts.
    void accepts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        // An integer written before the item's 0x01, here 02 00, is skipped.
        QTest::newRow("item index before the item") << QByteArray(header() + QByteArray::fromHex("0200") + item(simpleData(shortText("7")) + dataType("\x02\x64")) + trailer()) << "7" << 100;
        // A length of 1 in the long form, a small tag stored in four bytes, and DataType before
        // SimpleData are all read like the writer's own forms.
        QTest::newRow("short text in the long form") << QByteArray(header() + item(simpleData(QByteArray::fromHex("0c01000000") + "7") + dataType("\x02\x64")) + trailer()) << "7" << 100;
        QTest::newRow("small tag as 32-bit") << QByteArray(header() + item(simpleData(shortText("7")) + dataType(QByteArray::fromHex("0464000000"))) + trailer()) << "7" << 100;
        QTest::newRow("DataType before SimpleData") << QByteArray(header() + item(dataType("\x02\x64") + simpleData(shortText("7"))) + trailer()) << "7" << 100;
        // Bytes after the trailer are ignored.
        QTest::newRow("bytes after the end") << QByteArray(header() + item(simpleData(shortText("7")) + dataType("\x02\x64")) + trailer() + "xyz") << "7" << 100;
        // The class and component names are not checked, only the property name. This item has no
        // SimpleData, so its text reads as empty.
        QTest::newRow("other class and component name") << QByteArray(QByteArrayLiteral("TPF0\x03TXy\x04Name\x11" "AdressExInfoDatas\x0e") + item(dataType("\x02\x05")) + trailer()) << "" << 5;
        // 0x81 has no Windows-1252 character, yet it reads as U+0081 instead of failing.
        QTest::newRow("undefined Windows-1252 byte") << QByteArray(header() + item(simpleData(shortText("\x81")) + dataType("\x02\x01")) + trailer()) << QStringLiteral("\u0081") << 1;
    }

    void accepts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, tag);
        const TAdressExInfoDatas read = ReadItemStream(bytes);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().SimpleData, text);
        QCOMPARE(read.first().DataType, tag);
        // Written back in the writer's own form, the bytes read the same.
        const TAdressExInfoDatas again = ReadItemStream(WriteItemStream(read));
        QCOMPARE(again.first().SimpleData, text);
        QCOMPARE(again.first().DataType, tag);
    }

    // LinesToItemText ends every line with CR LF, including the last, and an empty list gives "".
    // ItemTextToLines turns that back into the same list.
    void linesAsItemText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("one line") << "a\r\n" << QStringList{"a"};
        QTest::newRow("two lines") << "a\r\nb\r\n" << QStringList{"a", "b"};
        // A leading empty line survives in both directions.
        QTest::newRow("empty line kept") << "\r\nb\r\n" << QStringList{"", "b"};
    }

    void linesAsItemText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(LinesToItemText(lines), text);
        QCOMPARE(ItemTextToLines(text), lines);
    }

    // CR LF, a lone LF and a lone CR each count as one break. A missing final break still ends the
    // last line, and a final break adds no empty line after it.
    void splitsItemTextAtEveryBreak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no final break") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("LF") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
        // LF followed by CR is read as two breaks, with an empty line between them.
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        // A text made of one break is one empty line, while "" gives no lines.
        QTest::newRow("only a break") << "\r\n" << QStringList{""};
    }

    void splitsItemTextAtEveryBreak()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(ItemTextToLines(text), lines);
    }
};

// Runs the test slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestItemStream)
#include "tst_itemstream.moc"
