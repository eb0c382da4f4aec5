// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/suitemessage.h"

#include <QTest>

using prov::CopyDataRecord;
using prov::SuiteMessage;

namespace {

// Each incoming payload is a tag of 38 characters, then the suite's identity, then optional
// decimal digits of a target window.
const QByteArray kIdentity = "DB-4711-X";
const QByteArray kAddressTag = "{DBA3B09D-9437-46AF-8A26-3C4B5948B462}";
const QByteArray kArticleTag = "{AEBDB30C-9603-4BEC-919D-D0282F0207F3}";

} // namespace

class TestSuiteMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the kind column 2 is an address and 3 an article, 0 a known tag whose identity is not
    // ours, and 1 a tag that is not recognised; the id always comes from dwData, set to 815 in
    // parse().
    void parse_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("targetWindow");

        const QByteArray address = kAddressTag + kIdentity;
        QTest::newRow("address, no handle digits") << address << kIdentity << 2 << 815 << 0;
        QTest::newRow("address with handle") << address + "65537" << kIdentity << 2 << 815 << 65537;
        // Digits stop at the first zero byte, so a trailing zero, as counted in cbData, and
        // anything after it change nothing.
        QTest::newRow("cbData counts the zero byte") << address + "65537" + '\0' << kIdentity << 2 << 815 << 65537;
        QTest::newRow("zero byte ends the payload") << address + "12" + '\0' + "34" << kIdentity << 2 << 815 << 12;
        QTest::newRow("only the zero byte after the identity") << address + '\0' << kIdentity << 2 << 815 << 0;
        QTest::newRow("article with handle") << kArticleTag + kIdentity + "70000" << kIdentity << 3 << 815 << 70000;
        // Digits that are not a whole number, or do not fit 32 bits, give target window 0 while
        // the kind and id stay valid.
        QTest::newRow("handle not a number") << address + "12a" << kIdentity << 2 << 815 << 0;
        QTest::newRow("handle beyond 32 bits") << address + "99999999999" << kIdentity << 2 << 815 << 0;
        // The identity is compared byte for byte and case counts, so one differing character gives
        // kind 0.
        QTest::newRow("foreign identity of the same length") << kAddressTag + "DB-4712-X" + "65537" << kIdentity << 0 << 0 << 0;
        QTest::newRow("identity differs in case") << kAddressTag + "db-4711-x" << kIdentity << 0 << 0 << 0;
        QTest::newRow("payload ends inside the identity") << kAddressTag + "DB-47" << kIdentity << 0 << 0 << 0;
        // With an empty own identity no payload matches, even one with a valid tag and digits.
        QTest::newRow("empty own identity matches nothing") << kAddressTag + "65537" << QByteArray() << 0 << 0 << 0;
        QTest::newRow("unknown tag") << QByteArray("{00000000-0000-0000-0000-000000000000}") + kIdentity << kIdentity << 1 << 0 << 0;
        QTest::newRow("outgoing tag is not taken in") << QByteArray("{439D41D6-2304-4EE9-B1C7-18119CBD63B7}") + kIdentity << kIdentity << 1 << 0 << 0;
        QTest::newRow("tag cut short") << kAddressTag.left(37) << kIdentity << 1 << 0 << 0;
        QTest::newRow("empty payload") << QByteArray() << kIdentity << 1 << 0 << 0;
        // A zero byte before the tag ends the payload before any tag is read.
        QTest::newRow("zero byte before the tag") << QByteArray(1, '\0') + address << kIdentity << 1 << 0 << 0;

        // The handle text holds the 213 characters up to the 260th; "34" lies beyond and is never read.
        const QByteArray longHandle = QByteArray(211, '0') + "12" + "34";
        // 38 tag characters plus 9 of the identity leave 213 for the handle within 260: 211 zeros
        // then "12", so the target window is 12.
        QTest::newRow("payload cut to 260 characters") << address + longHandle << kIdentity << 2 << 815 << 12;
        const QByteArray longIdentity(230, 'L');
        // 38 + 230 = 268 characters, so the cut at 260 falls inside the identity and even our own
        // identity no longer matches.
        QTest::newRow("identity reaching past 260 characters") << kAddressTag + longIdentity << longIdentity << 0 << 0 << 0;
    }

    void parse()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, identity);
        QFETCH(int, kind);
        QFETCH(int, id);
        QFETCH(int, targetWindow);

        const CopyDataRecord record{815, payload};
        const SuiteMessage message = prov::ParseSuiteMessage(&record, identity);
        QCOMPARE(int(message.Kind), kind);
        QCOMPARE(message.ID, id);
        QCOMPARE(message.TargetWindow, targetWindow);
    }

    void noRecordIsUnrecognised()
    {
        // A null record parses as unrecognised with target window 0.
        const SuiteMessage message = prov::ParseSuiteMessage(nullptr, kIdentity);
        QCOMPARE(int(message.Kind), int(SuiteMessage::Unrecognised));
        QCOMPARE(message.TargetWindow, 0);
    }

    void identifierKeepsAllThirtyTwoBits()
    {
        const CopyDataRecord record{0xFFFFFFFFu, kAddressTag + kIdentity};
        // dwData 0xFFFFFFFF comes back as ID -1: the 32 bits are taken over as a signed value.
        QCOMPARE(prov::ParseSuiteMessage(&record, kIdentity).ID, -1);
    }

    void identityIsComparedAsTheSuiteStoresIt()
    {
        const QString identity = QStringLiteral("M\u00FCller-Datenbank");
        const CopyDataRecord record = prov::IncomingSuiteRecord(SuiteMessage::Article, 42, identity);
        // The identity is stored as one byte per character (ü becomes 0xFC), and a new incoming
        // record carries no handle digits.
        QCOMPARE(record.lpData, kArticleTag + QByteArray("M\xFCller-Datenbank"));
        const CopyDataRecord dropped = prov::WithTargetWindow(record, 65540);
        const SuiteMessage message = prov::ParseSuiteMessage(&dropped, identity);
        QCOMPARE(int(message.Kind), int(SuiteMessage::Article));
        QCOMPARE(message.ID, 42);
        QCOMPARE(message.TargetWindow, 65540);
    }

    void targetWindowFollowsTheTextBeforeAZeroByte()
    {
        const CopyDataRecord dropped = prov::WithTargetWindow(CopyDataRecord{7, kAddressTag + kIdentity + '\0' + "junk"}, 65541);
        // Everything from the first zero byte on is dropped before the decimal handle is appended;
        // dwData is not touched.
        QCOMPARE(dropped.lpData, kAddressTag + kIdentity + "65541");
        QCOMPARE(dropped.dwData, 7u);
    }

    void outgoingRecord_data()
    {
        QTest::addColumn<QString>("idText");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<quint32>("dwData");
        QTest::addColumn<QByteArray>("tag");

        // Kinds 0 to 2 each get their own tag and send a record; dwData is the identifier text as
        // a number, 0 when it is not one or is empty. Kinds 3 and -1 send nothing.
        QTest::newRow("address") << "1234" << 0 << true << 1234u << QByteArray("{439D41D6-2304-4EE9-B1C7-18119CBD63B7}");
        QTest::newRow("article") << "77" << 1 << true << 77u << QByteArray("{31297C33-7DC3-4B43-8E66-075E6909BE22}");
        QTest::newRow("order") << "900001" << 2 << true << 900001u << QByteArray("{85392F9B-4C53-4466-8B26-EB02E46B80F1}");
        QTest::newRow("identifier not a number") << "12x" << 0 << true << 0u << QByteArray("{439D41D6-2304-4EE9-B1C7-18119CBD63B7}");
        QTest::newRow("empty identifier") << "" << 2 << true << 0u << QByteArray("{85392F9B-4C53-4466-8B26-EB02E46B80F1}");
        QTest::newRow("kind 3 sends nothing") << "5" << 3 << false << 0u << QByteArray();
        QTest::newRow("negative kind sends nothing") << "5" << -1 << false << 0u << QByteArray();
    }

    void outgoingRecord()
    {
        QFETCH(QString, idText);
        QFETCH(int, kind);
        QFETCH(bool, sent);
        QFETCH(quint32, dwData);
        QFETCH(QByteArray, tag);

        const std::optional<CopyDataRecord> record = prov::OutgoingSuiteRecord(idText, kind);
        QCOMPARE(record.has_value(), sent);
        if (!sent)
            return;
        QCOMPARE(record->dwData, dwData);
        // The payload is the 38-character tag and a zero byte, so cbData is 39.
        QCOMPARE(record->cbData(), 39u);
        QCOMPARE(record->lpData, tag + '\0');
        // Reading the tag back gives the kind the record was built for.
        QCOMPARE(int(prov::OutgoingSuiteRecordKind(*record).value()), kind);
    }
};

QTEST_GUILESS_MAIN(TestSuiteMessage)
#include "tst_suitemessage.moc"
