// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "store/blob.h"
#include "store/connection.h"
#include "store/table.h"

#include <QtTest>
#include <zlib.h>

using namespace prov;

namespace {

// Sample data: a fixed header followed by 500 short records. They compress well, and the appended
// char(i % 256) puts every byte value, NUL included, into the data.
QByteArray sample()
{
    QByteArray bytes("TPF0\x0eTAdressExInfo");
    for (int i = 0; i < 500; ++i)
        bytes += "Vertreter " + QByteArray::number(i % 17) + char(i % 256);
    return bytes;
}

// Compresses with zlib's window-bits choice of container: 15 gives a zlib header, 31 a gzip
// wrapper, -15 raw deflate. The buffer is deflateBound plus 32, so a single Z_FINISH completes,
// and the output is then cut to total_out.
QByteArray compressWith(const QByteArray &bytes, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

class TestBlob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 0x78 0x01 is a zlib header whose level flags mark the fastest level. Plain uncompress must
    // restore the sample byte for byte.
    void storageFormatIsZlibLevelOne()
    {
        const QByteArray packed = deflateForStorage(sample());
        QCOMPARE(quint8(packed.at(0)), quint8(0x78));
        QCOMPARE(quint8(packed.at(1)), quint8(0x01)); // FLEVEL 0: the fastest level
        QVERIFY(packed.size() < sample().size());
        uLongf size = uLongf(sample().size());
        QByteArray unpacked(qsizetype(size), Qt::Uninitialized);
        QCOMPARE(uncompress(reinterpret_cast<Bytef *>(unpacked.data()), &size, reinterpret_cast<const Bytef *>(packed.constData()),
                            uLong(packed.size())),
                 Z_OK);
        QCOMPARE(unpacked, sample());
    }

    // Inflation cases: every container is unpacked, while anything that is not a complete valid
    // stream comes back unchanged.
    void inflates_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("zlib") << compressWith(sample(), 15) << sample();
        QTest::newRow("gzip") << compressWith(sample(), 31) << sample();
        QTest::newRow("raw deflate") << compressWith(sample(), -15) << sample();
        QTest::newRow("own format") << deflateForStorage(sample()) << sample();
        QTest::newRow("plain text stays") << QByteArray("TPF0 nicht gepackt") << QByteArray("TPF0 nicht gepackt");
        // Starts like a zlib stream but is damaged, so it is returned as is. The explicit length
        // 12 is needed because the literal contains a NUL.
        QTest::newRow("garbage stays") << QByteArray("\x78\x9c\xff\xff\x00garbage", 12) << QByteArray("\x78\x9c\xff\xff\x00garbage", 12);
        const QByteArray truncated = deflateForStorage(sample()).left(20);
        QTest::newRow("truncated stays") << truncated << truncated;
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Packing empty input still yields bytes, and these must inflate back to empty.
        QTest::newRow("empty packed") << deflateForStorage(QByteArray()) << QByteArray();
        // Around the first step of the output buffer, and over many steps.
        for (const int size : {1023, 1024, 1025, 4096, 200000}) {
            QByteArray text;
            // i × 7919 % 10007 gives varied numbers, so the text does not shrink to almost
            // nothing. It is then cut to the exact size.
            for (int i = 0; text.size() < size; ++i)
                text += QByteArray::number(i * 7919 % 10007) + ' ';
            text.truncate(size);
            QTest::addRow("%d bytes", size) << deflateForStorage(text) << text;
        }
        // Exactly MaxInflatedBlobSize bytes still inflate. One byte more makes the stored bytes
        // come back untouched.
        const QByteArray atTheCap(MaxInflatedBlobSize, 'a');
        QTest::newRow("at the cap") << compressWith(atTheCap, 15) << atTheCap;
        // A packed bomb: a few kilobytes that would grow past the cap are damaged, given up early.
        const QByteArray bomb = compressWith(QByteArray(MaxInflatedBlobSize + 1, 'a'), 15);
        QTest::newRow("one byte past the cap") << bomb << bomb;
        // Four times the cap of zero bytes in a gzip wrapper must also be refused and returned
        // unchanged.
        const QByteArray gzipBomb = compressWith(QByteArray(4 * MaxInflatedBlobSize, '\0'), 31);
        QTest::newRow("gzip bomb") << gzipBomb << gzipBomb;
    }
    void inflates()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expected);
        QCOMPARE(inflateStoredBytes(stored), expected);
    }

    void tableFieldsRoundTrip()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        auto connection = database.connect();
        // A table with one blob field and one memo field, both used for packed and unpacked
        // contents.
        CreateTableIfMissing(*connection, QStringLiteral("Packed"),
                             {{QStringLiteral("ID"), FieldType::AutoInc, 0},
                              {QStringLiteral("EXTB"), FieldType::Blob, 1},
                              {QStringLiteral("MEMO"), FieldType::Memo, 1}},
                             {});
        Table table(connection.get());
        table.setTableName(QStringLiteral("Packed"));
        table.open();
        // With no current record, reading gives empty bytes.
        QVERIFY(ReadCompressedBlob(table, QStringLiteral("EXTB")).isEmpty()); // no record
        table.append();
        WriteCompressedBlob(table, sample(), QStringLiteral("EXTB"));
        table.post();
        // The field is read under a lowercase name, so the lookup ignores case.
        QCOMPARE(ReadCompressedBlob(table, QStringLiteral("extb")), sample());
        // The stored bytes differ from the input, which shows they were written packed.
        QVERIFY(table.fieldByName(QStringLiteral("EXTB")).asBytes() != sample());
        QVERIFY(ReadCompressedBlob(table, QStringLiteral("NOFIELD")).isEmpty());

        // Contents written before packing was introduced read as they are.
        table.edit();
        table.fieldByName(QStringLiteral("MEMO")).setLines({QStringLiteral("@@@TAdressExObject@@@##||//$75176"), QStringLiteral("Zeile")});
        table.post();
        // Memo lines are read back joined by CRLF, with one after the last line too.
        QCOMPARE(ReadCompressedBlob(table, QStringLiteral("MEMO")), QByteArray("@@@TAdressExObject@@@##||//$75176\r\nZeile\r\n"));
        table.edit();
        table.fieldByName(QStringLiteral("EXTB")).clear();
        table.post();
        QVERIFY(ReadCompressedBlob(table, QStringLiteral("EXTB")).isEmpty());

        // Packed bytes (NUL included) in a memo field survive on both engines.
        table.edit();
        WriteCompressedBlob(table, sample(), QStringLiteral("MEMO"));
        table.post();
        QVERIFY(table.fieldByName(QStringLiteral("MEMO")).asBytes().contains('\0'));
        Table again(connection.get());
        // A second table object, opened under the uppercase name, reads the packed memo back from
        // the database.
        again.setTableName(QStringLiteral("PACKED"));
        again.open();
        QCOMPARE(ReadCompressedBlob(again, QStringLiteral("memo")), sample());
    }
};

QTEST_GUILESS_MAIN(TestBlob)
#include "tst_blob.moc"
