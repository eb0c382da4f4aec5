// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/bookingrules.h"
#include "datev/extfwriter.h"
#include "rules/provisionstypes.h"
#include "store/settings.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;
using namespace prov::datev;

namespace {

// Builds the batch header for April 2026. The created time includes 234 milliseconds, so the
// header line expects the timestamp 20260430120001234. Any booking dated outside 1 to 30 April is
// rejected, as the refusal rows show.
ExtfHeader header()
{
    ExtfHeader h;
    h.created = QDateTime(QDate(2026, 4, 30), QTime(12, 0, 1, 234));
    h.beraternummer = 29098;
    h.mandantennummer = 55003;
    h.fiscalYearStart = QDate(2026, 1, 1);
    h.from = QDate(2026, 4, 1);
    h.to = QDate(2026, 4, 30);
    h.description = QStringLiteral("Provisionen");
    h.chart = QStringLiteral("03");
    return h;
}

// Builds a booking that the writer accepts: a four-digit account, a five-digit contra account and
// a date inside the header period. The umlauts in the text check the CP1252 encoding of the
// written bytes.
ExtfBooking booking()
{
    ExtfBooking b;
    b.amount = 119;
    b.account = 4760;
    b.contraAccount = 70000;
    b.taxKey = QStringLiteral("9");
    b.documentDate = QDate(2026, 4, 10);
    b.document1 = QStringLiteral("AZ-20260410-V3");
    b.text = QStringLiteral("Provision Jörg Müller 01/2026-03/2026");
    return b;
}

} // namespace

class TestExtfWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before every test function. Resetting the settings and setting the 19 and 7
    // rates keeps each test independent of the ones before it. The rates also match the 0.19 and
    // 0.07 used for regularGross in bookingCases.
    void init()
    {
        ReleaseGlobalSettings();
        GlobalSettings().TaxRate1 = 19;
        GlobalSettings().TaxRate2 = 7;
    }

    // The batch is three CRLF-terminated lines: the header, the column headings and one booking.
    // Splitting on '\n' leaves a '\r' at the end of each element and an empty fourth element, so
    // every expected line ends in '\r'.
    void bookingLineIsWrittenAsTheFormatWants()
    {
        const QByteArray bytes = WriteExtfBatch(header(), {booking()});
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), 3);
        // Equal counts of "\r\n" and '\n' prove that every line feed follows a carriage return.
        QCOMPARE(bytes.count('\n'), 3); // no bare line feed
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.at(0),
                 QByteArray("\"EXTF\";700;21;\"Buchungsstapel\";13;20260430120001234;;\"RE\";\"\";\"\";29098;55003;20260101;4;"
                            "20260401;20260430;\"Provisionen\";\"\";1;0;0;\"EUR\";;\"\";;;\"03\";;;;\"\"\r"));
        // A row of N columns holds N - 1 separators, so the headings line spans every column.
        QCOMPARE(lines.at(1).count(';'), ExtfBookingColumnCount - 1);
        QVERIFY(lines.at(1).startsWith("Umsatz (ohne Soll/Haben-Kz);Soll/Haben-Kennzeichen;WKZ Umsatz;"));
        QVERIFY(lines.at(1).contains(";Belegfeld 1;"));
        QVERIFY(lines.at(1).endsWith(";Abw. Skontokonto\r"));
        // The amount uses a decimal comma and "S" for the debit side. 1004 is the document date as
        // day and month (10 April). Under CP1252, ö is written as \xF6 and ü as \xFC.
        QByteArray expected = "119,00;\"S\";\"EUR\";;;;4760;70000;\"9\";1004;\"AZ-20260410-V3\";;;\"Provision J"
                              "\xF6rg M\xFCller 01/2026-03/2026\"";
        // The expected fields run from amount at index 0 to text at index 13, which is 14 fields
        // and 13 separators. Adding ExtfBookingColumnCount - 14 semicolons leaves the remaining
        // columns empty and brings the total to ExtfBookingColumnCount - 1.
        expected += QByteArray(ExtfBookingColumnCount - 14, ';') + '\r';
        QCOMPARE(lines.at(2), expected);
    }

    void headingsAreTheFormatsColumns()
    {
        const QStringList &headings = ExtfColumnHeadings();
        QCOMPARE(headings.size(), ExtfBookingColumnCount);
        // Indexes 9 and 13 are where the booking line puts the document date and the text.
        QCOMPARE(headings.at(9), QStringLiteral("Belegdatum"));
        QCOMPARE(headings.at(13), QStringLiteral("Buchungstext"));
        QCOMPARE(headings.at(36), QStringLiteral("KOST1 - Kostenstelle"));
        QCOMPARE(headings.at(114), QStringLiteral("Leistungsdatum"));
        QCOMPARE(headings.last(), QStringLiteral("Abw. Skontokonto"));
        // Building a set and comparing its size proves that no heading appears twice.
        QCOMPARE(QSet<QString>(headings.cbegin(), headings.cend()).size(), headings.size());
    }

    void refusesWhatTheFormatCannotCarry_data()
    {
        QTest::addColumn<ExtfBooking>("line");
        // b is reset from booking() before each row, so each row breaks exactly one rule: a
        // non-positive amount, a date just outside April, a three-digit account or a seven-digit
        // contra account.
        ExtfBooking b = booking();
        b.amount = -5;
        QTest::newRow("negative amount") << b;
        b = booking();
        b.amount = 0;
        QTest::newRow("zero amount") << b;
        b = booking();
        b.documentDate = QDate(2026, 5, 1);
        QTest::newRow("date after the batch") << b;
        b = booking();
        b.documentDate = QDate(2026, 3, 31);
        QTest::newRow("date before the batch") << b;
        b = booking();
        b.account = 476;
        QTest::newRow("account too short") << b;
        b = booking();
        b.contraAccount = 7000000;
        QTest::newRow("contra account too long") << b;
    }

    void refusesWhatTheFormatCannotCarry()
    {
        QFETCH(ExtfBooking, line);
        // A single invalid booking makes the whole batch throw prov's Error.
        QVERIFY_THROWS_EXCEPTION(Error, WriteExtfBatch(header(), {line}));
    }

    void textsAreQuotedAndCut()
    {
        ExtfBooking b = booking();
        // The text holds a quote, a separator, CR LF and 80 'x'. Document1 holds dots, spaces and
        // umlauts followed by 40 '9'.
        b.text = QStringLiteral("Provision \"Max\"; Meier\r\n") + QString(80, QLatin1Char('x'));
        b.document1 = QStringLiteral("14.04.2026 ausgezahlt / Nr. 7 äöü") + QString(40, QLatin1Char('9'));
        const QList<QByteArray> lines = WriteExtfBatch(header(), {b}).split('\n');
        // The line is decoded back from CP1252 so that it can be compared with QString literals.
        const QString line = fromCp1252(lines.at(2));
        // Document1 keeps only letters, digits and '/', and is cut to 36 characters. The 22
        // surviving leading characters plus 14 '9' make those 36.
        QVERIFY2(line.contains(QStringLiteral(";\"14042026ausgezahlt/Nr7") + QString(14, QLatin1Char('9')) + QStringLiteral("\";")),
                 qPrintable(line));
        // 60 characters of text, its quote doubled inside the quotes; the separator stays inside.
        const QString text = QStringLiteral("Provision \"Max\"; Meier  ") + QString(60 - 24, QLatin1Char('x'));
        QCOMPARE(text.size(), 60);
        // The quote is doubled only in the written form. The 60-character limit counts it once.
        QVERIFY2(line.contains(QStringLiteral(";\"") + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QStringLiteral("\";")),
                 qPrintable(line));
        // The file name embeds both dates as yyyyMMdd.
        QCOMPARE(ExtfFileName(QDate(2026, 1, 1), QDate(2026, 3, 31)), QStringLiteral("EXTF_Buchungsstapel_20260101_20260331.csv"));
        // ExtfAmount always writes two decimals with a comma and no thousands separator. 0.005
        // rounds up to 0,01.
        QCOMPARE(ExtfAmount(1234567.5), QStringLiteral("1234567,50"));
        QCOMPARE(ExtfAmount(0.005), QStringLiteral("0,01"));
    }

    // The expected amount is the gross for a regular case (key 9 at 19 %, 8 at 7 %, empty without
    // tax). It is the net for § 19 (empty key) and for reverse charge (key 46). A negative net
    // gives the same positive amount with credit set. A creditor of 0 leaves the contra account at
    // 70000 under default DatevSettings; a nonzero creditor becomes the contra account.
    void bookingCases_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<int>("taxIndex");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("creditor");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<QString>("taxKey");
        QTest::addColumn<qint64>("contra");

        const int regular = int(TaxStatus::Regular);
        const int smallBusiness = int(TaxStatus::SmallBusiness);
        const int reverseCharge = int(TaxStatus::ReverseCharge);
        QTest::newRow("regular 19 %") << 100.0 << int(st_high) << regular << qint64(0) << "119,00" << false << "9" << qint64(70000);
        QTest::newRow("regular 7 %, own creditor") << 100.0 << int(st_low) << regular << qint64(70123) << "107,00" << false << "8"
                                                 << qint64(70123);
        QTest::newRow("regular without tax") << 100.0 << int(st_none) << regular << qint64(0) << "100,00" << false << "" << qint64(70000);
        QTest::newRow("§ 19") << 100.0 << int(st_high) << smallBusiness << qint64(70200) << "100,00" << false << "" << qint64(70200);
        QTest::newRow("reverse charge") << 100.0 << int(st_high) << reverseCharge << qint64(70300) << "100,00" << false << "46"
                                        << qint64(70300);
        QTest::newRow("take-back regular") << -100.0 << int(st_high) << regular << qint64(0) << "119,00" << true << "9" << qint64(70000);
        QTest::newRow("Storno § 19") << -80.0 << int(st_high) << smallBusiness << qint64(0) << "80,00" << true << "" << qint64(70000);
        QTest::newRow("Storno reverse charge") << -80.0 << int(st_low) << reverseCharge << qint64(0) << "80,00" << true << "46"
                                               << qint64(70000);
    }

    void bookingCases()
    {
        QFETCH(double, net);
        QFETCH(int, taxIndex);
        QFETCH(int, status);
        QFETCH(qint64, creditor);
        QFETCH(QString, amount);
        QFETCH(bool, credit);
        QFETCH(QString, taxKey);
        QFETCH(qint64, contra);

        DatevSettings settings;
        CommissionBooking commission;
        commission.net = net;
        // The gross is derived here rather than by the code under test. For example, 100 at
        // st_high gives 119, and -100 gives -119, which the writer must print as 119,00 on the
        // credit side.
        commission.regularGross = net * (1 + (taxIndex == st_high ? 0.19 : taxIndex == st_low ? 0.07 : 0));
        commission.taxIndex = taxIndex;
        commission.documentDate = QDate(2026, 4, 10);
        commission.document = QStringLiteral("GS-2026-00017");
        commission.text = QStringLiteral("Provision");
        // The brace pair supplies the tax status and the creditor number that decide the key and
        // the contra account.
        const ExtfBooking line = CommissionLine(commission, {TaxStatus(status), creditor}, settings);
        QCOMPARE(ExtfAmount(line.amount), amount);
        // The sign never reaches the amount. It moves into the credit flag.
        QVERIFY(line.amount > 0);
        QCOMPARE(line.credit, credit);
        QCOMPARE(line.taxKey, taxKey);
        QCOMPARE(line.account, qint64(4760));
        QCOMPARE(line.contraAccount, contra);
        // Written, the side is the only difference between a booking and its reversal.
        const QList<QByteArray> lines = WriteExtfBatch(header(), {line}).split('\n');
        // The amount is column 0 and the side is column 1, so this prefix checks both at once. "H"
        // marks a credit and "S" a debit.
        QVERIFY(lines.at(2).startsWith((amount + (credit ? QStringLiteral(";\"H\"") : QStringLiteral(";\"S\""))).toLatin1()));
    }

    void bookingTextNamesRepresentativeAndPeriod()
    {
        // The doubled space in the name collapses to one. A period inside one month prints as a
        // single MM/yyyy.
        QCOMPARE(CommissionText(QStringLiteral("Anna  Alpha"), QDate(2026, 1, 5), QDate(2026, 1, 30), false),
                 QStringLiteral("Provision Anna Alpha 01/2026"));
        // A period spanning months prints as MM/yyyy-MM/yyyy, and a reversal is prefixed with
        // "Rücknahme".
        QCOMPARE(CommissionText(QStringLiteral("Anna Alpha"), QDate(2025, 11, 5), QDate(2026, 1, 30), true),
                 QStringLiteral("Rücknahme Provision Anna Alpha 11/2025-01/2026"));
        // With a 70-character name, the result is cut to ExtfTextLength while the period suffix
        // survives. Only the name is shortened.
        const QString longText = CommissionText(QString(70, QLatin1Char('N')), QDate(2025, 11, 5), QDate(2026, 1, 30), false);
        QCOMPARE(longText.size(), ExtfTextLength);
        QVERIFY(longText.endsWith(QStringLiteral(" 11/2025-01/2026")));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestExtfWriter)
#include "tst_extfwriter.moc"
