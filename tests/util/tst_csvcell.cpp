// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/csvcell.h"

#include <QtTest>

using namespace prov;

class TestCsvCell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A text a spreadsheet would run as a formula shows as text; numbers stay numbers.
    void cell_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << QStringLiteral("Anna Alpha") << QStringLiteral("\"Anna Alpha\"");
        // A null string gives an empty quoted cell.
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        // Each quote inside the value is doubled, and the whole value is put in quotes.
        QTest::newRow("quotes doubled") << QStringLiteral("M\"B\"") << QStringLiteral("\"M\"\"B\"\"\"");
        // A value starting with =, +, -, @, tab or carriage return gets an apostrophe inside the
        // quotes, so a spreadsheet shows it as text.
        QTest::newRow("equals") << QStringLiteral("=HYPERLINK(\"http://x\";\"klick\")")
                                << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"klick\"\")\"");
        QTest::newRow("plus") << QStringLiteral("+1+2") << QStringLiteral("\"'+1+2\"");
        QTest::newRow("minus") << QStringLiteral("-2+3+cmd|' /C calc'!A0") << QStringLiteral("\"'-2+3+cmd|' /C calc'!A0\"");
        QTest::newRow("at") << QStringLiteral("@SUM(1+1)*cmd|' /C calc'!A0") << QStringLiteral("\"'@SUM(1+1)*cmd|' /C calc'!A0\"");
        QTest::newRow("tab") << QStringLiteral("\t=1+1") << QStringLiteral("\"'\t=1+1\"");
        QTest::newRow("carriage return") << QStringLiteral("\r=1+1") << QStringLiteral("\"'\r=1+1\"");
        // A lone minus is not a number, so it gets the apostrophe.
        QTest::newRow("minus alone") << QStringLiteral("-") << QStringLiteral("\"'-\"");
        // Signed amounts in German format, with comma decimals, point thousands and an optional
        // percent sign, count as numbers and keep their sign without a prefix.
        QTest::newRow("negative amount") << QStringLiteral("-7,62") << QStringLiteral("\"-7,62\"");
        QTest::newRow("negative thousands") << QStringLiteral("-1.234,56") << QStringLiteral("\"-1.234,56\"");
        QTest::newRow("signed whole number") << QStringLiteral("+3") << QStringLiteral("\"+3\"");
        QTest::newRow("negative percentage") << QStringLiteral("-5,00 %") << QStringLiteral("\"-5,00 %\"");
        // A value that starts like a number but goes on as a formula still gets the apostrophe.
        QTest::newRow("number then formula") << QStringLiteral("-1,5+A1") << QStringLiteral("\"'-1,5+A1\"");
        // A sign that is not the first character leaves the value unchanged.
        QTest::newRow("equals inside") << QStringLiteral("Fest:  -7,62") << QStringLiteral("\"Fest:  -7,62\"");
    }

    void cell()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        QCOMPARE(CsvCell(value), cell);
    }

    void line()
    {
        // CsvLine applies the same cell rules to each value, joins the cells with semicolons and
        // ends the line with CRLF.
        QCOMPARE(CsvLine({QStringLiteral("1001"), QStringLiteral("=1"), QStringLiteral("-7,62")}),
                 QStringLiteral("\"1001\";\"'=1\";\"-7,62\"\r\n"));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestCsvCell)
#include "tst_csvcell.moc"
