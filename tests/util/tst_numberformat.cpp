// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/country.h"
#include "util/numberformat.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace prov;

namespace {
// Tests number formatting against the shared global countrySettings(). useSeparators resets those
// settings, then picks either comma decimals with point grouping or, in Swiss mode, point decimals
// with apostrophe grouping. FormatFloat applies a pattern built from 0 (required digit), #
// (optional digit), comma (grouping), point (decimal) and quoted literals. The pattern can have
// extra sections for negatives and zero. FloatToText writes a short readable form. The amount
// helpers derive patterns from DecimalsMode, and TextToInteger parses decimal or hexadecimal text
// into an optional int.
void useSeparators(bool swiss)
{
    countrySettings() = CountrySettings();
    countrySettings().SwissMode = swiss;
    countrySettings().DecimalSeparator = swiss ? QLatin1Char('.') : QLatin1Char(',');
    countrySettings().ThousandSeparator = swiss ? QLatin1Char('\'') : QLatin1Char('.');
}
} // namespace

class TestNumberFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // countrySettings() is one shared object, so a test that changes DecimalsMode or CurrencyText
    // would otherwise leak into the next test.
    void cleanup() { countrySettings() = CountrySettings(); }

    void formatFloat_data()
    {
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        // Fourteen integer positions of which only the last is required, plus two required
        // decimals. Extra digits beyond the placeholders are still printed, as the 1e20 row shows.
        const QString wide = QStringLiteral("#############0.00");
        QTest::newRow("wide") << false << wide << 1234.5 << "1234,50";
        QTest::newRow("wide zero") << false << wide << 0.0 << "0,00";
        // Halves round away from zero on the decimal value as written: 0.125 gives 0,13 and -0.125
        // gives -0,13. 2.675 and 1.005 also round up, although their doubles lie slightly below
        // the half.
        QTest::newRow("wide half up") << false << wide << 0.125 << "0,13";
        QTest::newRow("wide half negative") << false << wide << -0.125 << "-0,13";
        QTest::newRow("wide 2.675") << false << wide << 2.675 << "2,68";
        QTest::newRow("wide 1.005") << false << wide << 1.005 << "1,01";
        QTest::newRow("wide below half") << false << wide << 1.0049 << "1,00";
        QTest::newRow("wide carry") << false << wide << 9.995 << "10,00";
        // -0.001 rounds to zero and prints without a minus sign.
        QTest::newRow("wide negative to zero") << false << wide << -0.001 << "0,00";
        QTest::newRow("wide negative") << false << wide << -1234.5 << "-1234,50";
        QTest::newRow("wide large") << false << wide << 1e15 << "1000000000000000,00";
        QTest::newRow("wide huge") << false << wide << 1e20 << "100000000000000000000,00";

        const QString sparseLeading = QStringLiteral("#######.00");
        // With no required integer digit, a value below one prints only the decimal separator and
        // the decimals.
        QTest::newRow("optional integer digits") << false << sparseLeading << 0.5 << ",50";
        QTest::newRow("optional integer digits zero") << false << sparseLeading << 0.0 << ",00";
        QTest::newRow("optional integer digits value") << false << sparseLeading << 12.345 << "12,35";
        QTest::newRow("more digits than placeholders") << false << sparseLeading << 123456789.0 << "123456789,00";

        // Literal text such as " %" is copied through and the value is not multiplied by 100. A
        // third integer digit is added when the value needs it.
        QTest::newRow("percent") << false << QStringLiteral("00.00 %") << 5.5 << "05,50 %";
        QTest::newRow("percent three digits") << false << QStringLiteral("00.00 %") << 123.456 << "123,46 %";

        const QString sparse = QStringLiteral("##################.##");
        // With only optional decimals, trailing zeros vanish and a whole number loses its
        // separator. Zero prints as an empty string.
        QTest::newRow("sparse whole") << false << sparse << 12.0 << "12";
        QTest::newRow("sparse one decimal") << false << sparse << 12.5 << "12,5";
        QTest::newRow("sparse zero") << false << sparse << 0.0 << "";
        QTest::newRow("sparse fraction") << false << sparse << 0.125 << ",13";

        const QString grouped = QStringLiteral("#,##0.00");
        // A comma in the integer part groups every three digits, using the thousands separator
        // from the settings.
        QTest::newRow("thousands") << false << grouped << 1234567.891 << "1.234.567,89";
        QTest::newRow("thousands four digits") << false << grouped << 1234.0 << "1.234,00";
        QTest::newRow("thousands three digits") << false << grouped << 100.0 << "100,00";
        QTest::newRow("thousands negative") << false << grouped << -1234.0 << "-1.234,00";
        QTest::newRow("thousands below one") << false << grouped << 0.5 << "0,50";
        // Rounding can carry into a new group: 999.995 becomes 1000,00 and then gets its
        // separator.
        QTest::newRow("thousands carry") << false << grouped << 999.995 << "1.000,00";

        // With no decimals, halves still round away from zero: 0.5 gives 1 and -0.5 gives -1.
        QTest::newRow("integer half") << false << QStringLiteral("0") << 0.5 << "1";
        QTest::newRow("integer half negative") << false << QStringLiteral("0") << -0.5 << "-1";
        QTest::newRow("integer") << false << QStringLiteral("0") << 1234.0 << "1234";
        QTest::newRow("only optional") << false << QStringLiteral("#.##") << 0.5 << ",5";
        // The second section is used for negatives and prints the absolute value, so the
        // parentheses take the place of the minus sign.
        QTest::newRow("negative section") << false << QStringLiteral("#,##0.00;(#,##0.00)") << -1234.0 << "(1.234,00)";
        QTest::newRow("negative section positive") << false << QStringLiteral("#,##0.00;(#,##0.00)") << 1234.0 << "1.234,00";
        // An empty second section leaves negatives to the first pattern with a minus. The third
        // section is used for exactly zero.
        QTest::newRow("zero section") << false << QStringLiteral("#,##0.00;;Zero") << 0.0 << "Zero";
        QTest::newRow("zero section negative") << false << QStringLiteral("#,##0.00;;Zero") << -2.0 << "-2,00";
        // An empty pattern gives the plain short form, here 12,5.
        QTest::newRow("empty pattern") << false << QString() << 12.5 << "12,5";

        QTest::newRow("euro text") << false << wide + QStringLiteral(" \u20AC") << 19.99 << "19,99 \u20AC";
        // Single and double quotes both mark literal text. An unquoted point after the decimal
        // part is dropped, as the "second point vanishes" row shows.
        QTest::newRow("single-quoted literal") << false << QStringLiteral("'Summe: '0.00") << 3.0 << "Summe: 3,00";
        QTest::newRow("quoted point") << false << wide + QStringLiteral(" SFr\".\"") << 2.5 << "2,50 SFr.";
        QTest::newRow("second point vanishes") << false << wide + QStringLiteral(" SFr.") << 2.5 << "2,50 SFr";
        // Swiss mode changes only the separators, not how the pattern is applied.
        QTest::newRow("swiss currency") << true << wide + QStringLiteral(" SFr\".\"") << 1234.5 << "1234.50 SFr.";
        QTest::newRow("swiss thousands") << true << grouped << 1234567.5 << "1'234'567.50";
        QTest::newRow("swiss sparse") << true << sparseLeading << 0.5 << ".50";
        QTest::newRow("swiss negative") << true << wide << -0.125 << "-0.13";
    }

    void formatFloat()
    {
        QFETCH(bool, swiss);
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, expected);
        useSeparators(swiss);
        QCOMPARE(FormatFloat(pattern, value), expected);
    }

    void formatFloatSpecialValues()
    {
        // NaN and infinities bypass the pattern and print as NAN and -INF.
        QCOMPARE(FormatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
        QCOMPARE(FormatFloat(QStringLiteral("0.00"), -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
    }

    void floatToText_data()
    {
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << false << 12.5 << "12,5";
        QTest::newRow("tenth") << false << 0.1 << "0,1";
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it prints as 0,3. The rows fit a form that
        // keeps 15 significant digits.
        QTest::newRow("sum of tenths") << false << 0.1 + 0.2 << "0,3";
        // Below 0.0001 the output switches to exponent notation, with an upper-case E and no plus
        // sign or leading zeros in the exponent.
        QTest::newRow("tiny") << false << 1e-7 << "1E-7";
        QTest::newRow("tiny with digits") << false << 1.5e-5 << "1,5E-5";
        QTest::newRow("smallest plain") << false << 0.0001 << "0,0001";
        // Sixteen or more integer digits also switch to exponent notation; fifteen digits still
        // print in full.
        QTest::newRow("huge") << false << 1e20 << "1E20";
        QTest::newRow("sixteen digits") << false << 1e15 << "1E15";
        QTest::newRow("fifteen digits") << false << 123456789012345.0 << "123456789012345";
        QTest::newRow("whole") << false << 100.0 << "100";
        QTest::newRow("zero") << false << 0.0 << "0";
        // Negative zero prints as plain 0.
        QTest::newRow("negative zero") << false << -0.0 << "0";
        QTest::newRow("negative") << false << -2.5 << "-2,5";
        QTest::newRow("swiss") << true << 12.5 << "12.5";
    }

    void floatToText()
    {
        QFETCH(bool, swiss);
        QFETCH(double, value);
        QFETCH(QString, expected);
        useSeparators(swiss);
        QCOMPARE(FloatToText(value), expected);
    }

    void amountFormats_data()
    {
        QTest::addColumn<int>("decimalsMode");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("wide");
        // DecimalsMode 0 gives 2 amount decimals, 1 gives 3 and 4 gives 4. The narrow format keeps
        // all integer digits optional, while the wide one requires one.
        QTest::newRow("two") << 0 << 2 << "#######.00" << "#############0.00";
        QTest::newRow("three") << 1 << 3 << "#######.000" << "#############0.000";
        QTest::newRow("four") << 4 << 4 << "#######.0000" << "#############0.0000";
    }

    void amountFormats()
    {
        QFETCH(int, decimalsMode);
        QFETCH(int, decimals);
        QFETCH(QString, format);
        QFETCH(QString, wide);
        countrySettings().DecimalsMode = decimalsMode;
        QCOMPARE(AmountDecimals(), decimals);
        QCOMPARE(AmountFormat(), format);
        QCOMPARE(AmountFormatWide(), wide);
        // The two-decimal wide format and the sparse format do not depend on DecimalsMode.
        QCOMPARE(AmountFormatWide2(), QStringLiteral("#############0.00"));
        QCOMPARE(SparseAmountFormat(), QStringLiteral("##################.##"));
    }

    void amountWithCurrency()
    {
        useSeparators(false);
        // 1234.567 rounds to 1234,57. After a reset, the currency text is a blank and the euro
        // sign.
        QCOMPARE(FormatAmountWithCurrency(1234.567), QStringLiteral("1234,57 \u20AC"));
        useSeparators(true);
        // The double-quoted point survives formatting as a literal.
        countrySettings().CurrencyText = QStringLiteral(" SFr\".\"");
        QCOMPARE(FormatAmountWithCurrency(-3.5), QStringLiteral("-3.50 SFr."));
        countrySettings().DecimalsMode = 4;
        // Even with DecimalsMode 4 the amount shows two decimals, so the currency form does not
        // follow AmountDecimals.
        QCOMPARE(FormatAmountWithCurrency(0.12345), QStringLiteral("0.12 SFr."));
    }

    void textToInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        // Blanks around the number and a leading sign are accepted; 0x and $ mark hexadecimal.
        QTest::newRow("decimal") << "12340" << true << 12340;
        QTest::newRow("blanks") << " 12 " << true << 12;
        QTest::newRow("negative") << "-5" << true << -5;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("hex 0x") << "0x1F" << true << 31;
        QTest::newRow("hex dollar") << "$10" << true << 16;
        // The range is that of a 32-bit int. 2147483648 is one past it and gives no value instead
        // of wrapping.
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        // A leftover character, a decimal comma, empty text or a prefix with no digits gives no
        // value.
        QTest::newRow("trailing letters") << "12a" << false << 0;
        QTest::newRow("fraction") << "1,5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("prefix only") << "0x" << false << 0;
    }

    void textToInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const std::optional<int> result = TextToInteger(text);
        QCOMPARE(result.has_value(), valid);
        // The value is read only when present, because dereferencing an empty optional is
        // undefined.
        if (valid)
            QCOMPARE(*result, value);
    }
};

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
