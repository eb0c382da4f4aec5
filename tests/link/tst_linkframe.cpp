// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/linkframe.h"
#include "link/linkmime.h"

#include <QMimeData>
#include <QTest>
#include <QtEndian>

#include <memory>

using prov::LinkFrame;
using prov::LinkFrameReader;
using Status = prov::LinkFrameReader::Status;

namespace {

// The payload is built with an explicit length of 41, so the zero byte at its end is part of the
// record and is counted in the encoded size below.
LinkFrame sampleFrame()
{
    return LinkFrame{65537, prov::CopyDataRecord{815, QByteArray("{DBA3B09D-9437-46AF-8A26-3C4B5948B462}DB\0", 41)}};
}

// Writes the payload length as four little-endian bytes at offsets 14 to 17 of an encoded frame,
// leaving the payload as it is, so the reader meets a header that promises a length the bytes do
// not match.
QByteArray withLength(QByteArray frame, quint32 length)
{
    qToLittleEndian(length, frame.data() + 14);
    return frame;
}

} // namespace

Q_DECLARE_METATYPE(Status)

class TestLinkFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeFrameReadsBack()
    {
        const QByteArray bytes = prov::EncodeLinkFrame(sampleFrame());
        // The encoding adds nothing beyond the fixed header: 41 payload bytes give exactly
        // LinkFrameHeaderSize + 41 bytes.
        QCOMPARE(bytes.size(), prov::LinkFrameHeaderSize + 41);
        QCOMPARE(prov::DecodeLinkFrame(bytes), std::optional<LinkFrame>(sampleFrame()));
    }

    void frameArrivingByteByByte()
    {
        const QByteArray bytes = prov::EncodeLinkFrame(sampleFrame());
        LinkFrameReader reader;
        // Every byte but the last must leave the reader Incomplete, so it neither completes early
        // nor refuses a header or payload that is only partly in.
        for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
            QCOMPARE(reader.feed(bytes.sliced(i, 1)), Status::Incomplete);
        QCOMPARE(reader.feed(bytes.sliced(bytes.size() - 1)), Status::Complete);
        QCOMPARE(reader.frame(), sampleFrame());
    }

    void emptyPayloadIsAWholeFrame()
    {
        // A record with dwData 3 and no payload bytes still encodes and decodes as a whole frame.
        const LinkFrame empty{0, prov::CopyDataRecord{3, {}}};
        QCOMPARE(prov::DecodeLinkFrame(prov::EncodeLinkFrame(empty)), std::optional<LinkFrame>(empty));
    }

    // Each bad frame is refused as soon as its bad part has arrived, before the rest is read.
    void badFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("refusedAfter");

        const QByteArray good = prov::EncodeLinkFrame(sampleFrame());
        QByteArray badMagic = good;
        // The magic takes the first four bytes: a wrong first byte is refused at once, a wrong
        // fourth byte only when that byte arrives.
        badMagic[0] = 'X';
        QTest::newRow("bad magic, first byte") << badMagic << 1;
        QByteArray lateMagic = good;
        lateMagic[3] = 'x';
        QTest::newRow("bad magic, last byte") << lateMagic << 4;
        QByteArray badVersion = good;
        // Byte 4 carries the version, yet the reader judges it only after the sixth byte is in, so
        // refusedAfter is 6.
        badVersion[4] = 2;
        QTest::newRow("other version") << badVersion << 6;
        // The length is judged when the header is complete, before any payload is read: one byte
        // over the limit and 0xFFFFFFFF are both refused at byte LinkFrameHeaderSize.
        QTest::newRow("payload over the limit") << withLength(good, prov::LinkFramePayloadLimit + 1) << prov::LinkFrameHeaderSize;
        QTest::newRow("length of 4 GiB") << withLength(good, 0xFFFFFFFFu) << prov::LinkFrameHeaderSize;
        // One byte past a complete frame makes the reader Invalid, so a reader takes exactly one
        // frame.
        QTest::newRow("bytes after the frame") << good + "!" << int(good.size()) + 1;
        // The acknowledgement's first byte passes the reader and its second byte is refused, so it
        // is never taken for a frame.
        QTest::newRow("acknowledgement is no frame") << prov::LinkAcknowledgement() << 2;
    }

    void badFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedAfter);

        LinkFrameReader reader;
        // Bytes before the bad one go in one at a time and none may be refused; the failure
        // message names the index of the byte that was.
        for (int i = 0; i < refusedAfter - 1; ++i)
            QVERIFY2(reader.feed(bytes.sliced(i, 1)) != Status::Invalid, qPrintable(QString::number(i)));
        // The rest, from the bad byte on, goes in as one piece and must be refused.
        QCOMPARE(reader.feed(bytes.sliced(refusedAfter - 1)), Status::Invalid);
        // An Invalid reader stays Invalid whatever else is fed.
        QCOMPARE(reader.feed("more"), Status::Invalid);
        QVERIFY(!prov::DecodeLinkFrame(bytes));
    }

    void payloadAtTheLimitIsTaken()
    {
        // A payload of exactly LinkFramePayloadLimit bytes is taken, so the limit is inclusive.
        const LinkFrame big{1, prov::CopyDataRecord{2, QByteArray(prov::LinkFramePayloadLimit, 'a')}};
        QCOMPARE(prov::DecodeLinkFrame(prov::EncodeLinkFrame(big)), std::optional<LinkFrame>(big));
    }

    void shortFrameIsNoFrame()
    {
        const QByteArray bytes = prov::EncodeLinkFrame(sampleFrame());
        // One byte short of a frame, and an empty buffer, both decode to no frame.
        QVERIFY(!prov::DecodeLinkFrame(bytes.chopped(1)));
        QVERIFY(!prov::DecodeLinkFrame(QByteArray()));
    }

    void dragDataCarriesFrameAndText()
    {
        const std::unique_ptr<QMimeData> data(prov::LinkFrameMimeData(sampleFrame(), QStringLiteral("815")));
        QCOMPARE(data->text(), QStringLiteral("815"));
        QCOMPARE(prov::LinkFrameFromMimeData(data.get()), std::optional<LinkFrame>(sampleFrame()));

        QMimeData damaged;
        // Data under the link MIME type counts as present for HasLinkFrame even when it cannot be
        // decoded; LinkFrameFromMimeData still returns no frame for it.
        damaged.setData(QString::fromLatin1(prov::LinkFrameMimeType), "ZLNK");
        QVERIFY(prov::HasLinkFrame(&damaged));
        QVERIFY(!prov::LinkFrameFromMimeData(&damaged));
        QMimeData textOnly;
        textOnly.setText(QStringLiteral("815"));
        QVERIFY(!prov::LinkFrameFromMimeData(&textOnly));
        QVERIFY(!prov::LinkFrameFromMimeData(nullptr));
    }
};

QTEST_GUILESS_MAIN(TestLinkFrame)
#include "tst_linkframe.moc"
