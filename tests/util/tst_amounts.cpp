// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/amounts.h"
#include "util/country.h"
#include "util/moneysettings.h"

#include <QTest>

using namespace prov;

namespace {
// Sets the mode and both separators together. Swiss mode uses a decimal point and an apostrophe,
// otherwise a decimal comma and a thousands point. Parsing and formatting tests depend on all
// three agreeing.
void useSwissMode(bool swiss)
{
    countrySettings().SwissMode = swiss;
    countrySettings().DecimalSeparator = swiss ? QLatin1Char('.') : QLatin1Char(',');
    countrySettings().ThousandSeparator = swiss ? QLatin1Char('\'') : QLatin1Char('.');
}
} // namespace

class TestAmounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Country settings are global, so they are reset here as well as in cleanup. m_settings is
        // installed by address, so later edits to it in a test take effect at once.
        countrySettings() = CountrySettings();
        m_settings = MoneySettings();
        setCurrentMoneySettings(&m_settings);
    }

    void cleanup()
    {
        // Removes the global pointer to m_settings before the next test installs a fresh one.
        setCurrentMoneySettings(nullptr);
        countrySettings() = CountrySettings();
    }

    void roundToFiveCents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // Steps of 0.05 with halves away from zero: 0.025 becomes 0.05, -0.025 becomes -0.05,
        // 1.124 becomes 1.10 and 1.125 becomes 1.15.
        QTest::newRow("half up") << 0.025 << 0.05;
        QTest::newRow("half negative") << -0.025 << -0.05;
        QTest::newRow("down") << 1.124 << 1.10;
        QTest::newRow("up") << 1.125 << 1.15;
        QTest::newRow("negative down") << -1.124 << -1.10;
        // This is 10.01 plus 7.6 percent. It lies between 10.75 and 10.80 and is nearer 10.75.
        QTest::newRow("commission") << 10.77076 << 10.75;
        QTest::newRow("exact") << 2.35 << 2.35;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("below half") << 0.0249 << 0.0;
        // Halves are judged on the decimal value: 1.025 is stored just below it.
        QTest::newRow("stored below a half") << 1.025 << 1.05;
        QTest::newRow("stored below a half 2") << 1.075 << 1.10;
        QTest::newRow("stored below a half, negative") << -1.025 << -1.05;
        QTest::newRow("just below a half") << 1.0249 << 1.00;
        QTest::newRow("just above a half") << 1.0251 << 1.05;
        QTest::newRow("large half") << 123456.725 << 123456.75;
        // 20.5 * 5 / 100 is 1.025 computed in floating point, and it must still round up to 1.05.
        QTest::newRow("product of a percentage") << 20.5 * 5 / 100 << 1.05;
        QTest::newRow("multiple of the step") << 1.05 << 1.05;
        QTest::newRow("multiple of the step 2") << 19.95 << 19.95;
        QTest::newRow("negative multiple") << -0.15 << -0.15;
        // Rounding must send tiny values to zero and leave 1e15 unchanged, without losing
        // precision on large values.
        QTest::newRow("tiny") << 1e-20 << 0.0;
        QTest::newRow("whole") << 1e15 << 1e15;
    }

    void addPercentSwissHalves_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("expected");
        // Rows are named after the exact intermediate value. For example, 1 plus 2.5 percent is
        // 1.025, which becomes 1.05 in Swiss mode.
        QTest::newRow("1.025") << 1.0 << 2.5 << 1.05;
        QTest::newRow("1.075") << 1.0 << 7.5 << 1.10;
        QTest::newRow("-1.025") << -1.0 << 2.5 << -1.05;
        QTest::newRow("1.0249") << 1.0 << 2.49 << 1.00;
        QTest::newRow("1.0251") << 1.0 << 2.51 << 1.05;
        QTest::newRow("0.025") << 0.02 << 25.0 << 0.05;
        QTest::newRow("multiple unchanged") << 1.0 << 5.0 << 1.05;
        // 20.5 * 1.077 = 22.0785, which lies between 22.05 and 22.10 and is nearer 22.10.
        QTest::newRow("gross of 20.50 at 7.7 %") << 20.5 << 7.7 << 22.10; // 22.0785
    }

    void addPercentSwissHalves()
    {
        QFETCH(double, amount);
        QFETCH(double, percent);
        QFETCH(double, expected);
        useSwissMode(true);
        QCOMPARE(AddPercent(true, amount, percent), expected);
    }

    void roundToFiveCents()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundToFiveCents(value), expected);
    }

    void addPercentWithoutRounding()
    {
        // Outside Swiss mode nothing is rounded. 100 plus 19 percent is exactly 119, but 10.77076
        // is only close in floating point, so it is compared with a tolerance.
        QCOMPARE(AddPercent(true, 100, 19), 119.0);
        QVERIFY(qAbs(AddPercent(true, 10.01, 7.6) - 10.77076) < 1e-12);
    }

    void addPercentSwiss()
    {
        useSwissMode(true);
        // In Swiss mode the result is rounded whatever the first argument is.
        QCOMPARE(AddPercent(true, 10.01, 7.6), 10.75);
        QCOMPARE(AddPercent(false, 10.01, 7.6), 10.75);
    }

    void secondCurrencyRoundingOnlyWithoutMainCurrencyFlag()
    {
        // Rounding for the alternate currency applies only when the first argument is false. With
        // true, 1.124 stays 1.124; with false, it becomes 1.10.
        m_settings.AlternateCurrency.RoundToFiveCents = true;
        QCOMPARE(AddPercent(false, 10.01, 7.6), 10.75);
        QVERIFY(AddPercent(true, 10.01, 7.6) != 10.75);
        QCOMPARE(ApplyCurrencyRounding(1.124, false), 1.10);
        QCOMPARE(ApplyCurrencyRounding(1.124, true), 1.124);
    }

    void noSettingsMeansNoSecondCurrencyRounding()
    {
        // With no settings installed there is no alternate rounding, the rate falls back to 1.5
        // and tax index 0 gives 0.
        setCurrentMoneySettings(nullptr);
        QCOMPARE(ApplyCurrencyRounding(1.124, false), 1.124);
        QCOMPARE(AlternateRate(), 1.5);
        QCOMPARE(TaxRateByIndex(0), 0.0);
    }

    void subtractAndRemovePercent()
    {
        // SubtractPercent takes a share off (100 becomes 90), while RemovePercent divides the
        // percentage back out (119 at 19 percent becomes 100).
        QCOMPARE(SubtractPercent(true, 100, 10), 90.0);
        QCOMPARE(RemovePercent(true, 119, 19), 100.0);
        useSwissMode(true);
        // 10.01 * 0.97 = 9.7097, which rounds to 9.70. 10.77 / 1.076 = 10.0093, which rounds to
        // 10.0.
        QCOMPARE(SubtractPercent(true, 10.01, 3), 9.70);  // 9.7097
        QCOMPARE(RemovePercent(true, 10.77, 7.6), 10.0);  // 10.0093
    }

    void taxRateByIndex_data()
    {
        QTest::addColumn<double>("rate1");
        QTest::addColumn<double>("rate2");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("expected");
        // Index 0 selects the first rate, 1 the second and 2 none. Any other index, negative ones
        // included, gives the lower of the two rates.
        QTest::newRow("high") << 19.0 << 7.0 << 0 << 19.0;
        QTest::newRow("low") << 19.0 << 7.0 << 1 << 7.0;
        QTest::newRow("none") << 19.0 << 7.0 << 2 << 0.0;
        QTest::newRow("other gives lower") << 19.0 << 7.0 << 3 << 7.0;
        QTest::newRow("other gives lower swapped") << 7.0 << 19.0 << 3 << 7.0;
        QTest::newRow("negative index") << 19.0 << 7.0 << -1 << 7.0;
        QTest::newRow("equal rates") << 8.0 << 8.0 << 5 << 8.0;
    }

    void taxRateByIndex()
    {
        QFETCH(double, rate1);
        QFETCH(double, rate2);
        QFETCH(int, index);
        QFETCH(double, expected);
        m_settings.TaxRate1 = rate1;
        m_settings.TaxRate2 = rate2;
        QCOMPARE(TaxRateByIndex(index), expected);
    }

    void alternateCurrency()
    {
        // Defaults apply while the alternate currency is disabled: rate 1.5 and the built-in
        // label.
        QCOMPARE(FromAlternateCurrency(100), 100 / 1.5);
        QCOMPARE(ToAlternateCurrency(100), 150.0);
        QCOMPARE(AlternateCurrencyText(), QStringLiteral(" 2.W."));

        m_settings.AlternateCurrency.Rate = 2;
        QCOMPARE(FromAlternateCurrency(100), 100 / 1.5);  // the rate counts only when enabled

        m_settings.AlternateCurrency.Enabled = true;
        m_settings.AlternateCurrency.Name = QStringLiteral(" USD");
        QCOMPARE(AlternateRate(), 2.0);
        QCOMPARE(FromAlternateCurrency(100), 50.0);
        QCOMPARE(ToAlternateCurrency(100), 200.0);
        QCOMPARE(AlternateCurrencyText(), QStringLiteral(" USD"));

        // A zero rate leaves the amount unconverted instead of dividing by zero.
        m_settings.AlternateCurrency.Rate = 0;
        QCOMPARE(FromAlternateCurrency(100), 100.0);

        m_settings.AlternateCurrency.Rate = 1.234;
        m_settings.AlternateCurrency.RoundToFiveCents = true;
        // 10 * 1.234 = 12.34. With the main-currency flag false it rounds to 12.35, the nearer
        // step. With true it stays unrounded.
        QCOMPARE(ToAlternateCurrencyRounded(false, 10), 12.35);
        QCOMPARE(ToAlternateCurrencyRounded(true, 10), 12.34);
    }

    void textToAmount_data()
    {
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Only the mode's decimal separator, surrounding blanks, a sign and an exponent are
        // accepted. Thousands separators, letters, empty text, inf and overflow all give 0 instead
        // of an error.
        QTest::newRow("whole") << false << "19" << 19.0;
        QTest::newRow("blanks") << false << " 19 " << 19.0;
        QTest::newRow("comma") << false << "12,5" << 12.5;
        QTest::newRow("leading comma") << false << ",5" << 0.5;
        QTest::newRow("negative") << false << "-3,25" << -3.25;
        QTest::newRow("exponent") << false << "1E3" << 1000.0;
        QTest::newRow("point is not the separator") << false << "12.5" << 0.0;
        QTest::newRow("thousands separator") << false << "1.234,5" << 0.0;
        QTest::newRow("two separators") << false << "1,2,3" << 0.0;
        QTest::newRow("letters") << false << "abc" << 0.0;
        QTest::newRow("trailing letters") << false << "12abc" << 0.0;
        QTest::newRow("empty") << false << "" << 0.0;
        QTest::newRow("infinity") << false << "inf" << 0.0;
        QTest::newRow("overflow") << false << "1E999" << 0.0;
        QTest::newRow("swiss point") << true << "12.5" << 12.5;
        QTest::newRow("swiss comma") << true << "12,5" << 0.0;
        QTest::newRow("swiss apostrophe") << true << "1'234.5" << 0.0;
    }

    void textToAmount()
    {
        QFETCH(bool, swiss);
        QFETCH(QString, text);
        QFETCH(double, expected);
        useSwissMode(swiss);
        QCOMPARE(TextToAmount(text), expected);
    }

    void normalizeNumberText()
    {
        // Blanks are trimmed and each point or comma is turned into the mode's decimal separator,
        // without treating any as a thousands separator, so "1.234,5" becomes "1,234,5".
        QCOMPARE(NormalizeNumberText(QStringLiteral(" 1.5 ")), QStringLiteral("1,5"));
        QCOMPARE(NormalizeNumberText(QStringLiteral("1.234,5")), QStringLiteral("1,234,5"));
        useSwissMode(true);
        QCOMPARE(NormalizeNumberText(QStringLiteral("1,5")), QStringLiteral("1.5"));
    }

    void roundAmountText_data()
    {
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<bool>("singleNot5Rappen");
        QTest::addColumn<bool>("alternateRounding");
        QTest::addColumn<bool>("alternateSingleUnrounded");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("singlePrice");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // Kind 1 is rounded only in Swiss mode, kind 0 only when alternate rounding is on, and
        // other kinds never. Single prices can be exempted, and a result of zero keeps the
        // original text, so "0.01" stays.
        QTest::newRow("main, not swiss") << false << false << false << false << "1,124" << false << 1 << "1,124";
        QTest::newRow("main, swiss") << true << false << false << false << "1.124" << false << 1 << "1.1";
        QTest::newRow("main, swiss up") << true << false << false << false << "1.125" << false << 1 << "1.15";
        QTest::newRow("main, single price exempt") << true << true << false << false << "1.124" << true << 1 << "1.124";
        QTest::newRow("main, exemption only for single prices") << true << true << false << false << "1.124" << false << 1 << "1.1";
        QTest::newRow("main, rounds to zero keeps text") << true << false << false << false << "0.01" << false << 1 << "0.01";
        QTest::newRow("second, off") << true << false << false << false << "1.124" << false << 0 << "1.124";
        QTest::newRow("second, on") << false << false << true << false << "1,124" << false << 0 << "1,1";
        QTest::newRow("second, single price exempt") << false << false << true << true << "1,124" << true << 0 << "1,124";
        QTest::newRow("other kind") << true << false << true << false << "1.124" << false << 2 << "1.124";
    }

    void roundAmountText()
    {
        QFETCH(bool, swiss);
        QFETCH(bool, singleNot5Rappen);
        QFETCH(bool, alternateRounding);
        QFETCH(bool, alternateSingleUnrounded);
        QFETCH(QString, text);
        QFETCH(bool, singlePrice);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        useSwissMode(swiss);
        countrySettings().SinglePricesNot5Rappen = singleNot5Rappen;
        m_settings.AlternateCurrency.RoundToFiveCents = alternateRounding;
        m_settings.AlternateCurrency.SinglePricesUnrounded = alternateSingleUnrounded;
        QCOMPARE(RoundAmountText(text, singlePrice, kind), expected);
    }

private:
    // The settings init installs as current, so each test edits them directly.
    MoneySettings m_settings;

    void amountLimit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("ordinary") << QStringLiteral("12,34") << true;
        QTest::newRow("no number reads as 0") << QStringLiteral("abc") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("just below") << QStringLiteral("999999999999.99") << true;
        QTest::newRow("negative just below") << QStringLiteral("-999999999999,99") << true;
        QTest::newRow("the limit") << QStringLiteral("1e12") << false;
        QTest::newRow("1e308") << QStringLiteral("1e308") << false;
        QTest::newRow("overflowing") << QStringLiteral("1e400") << false;
        QTest::newRow("inf") << QStringLiteral("inf") << false;
        QTest::newRow("-infinity") << QStringLiteral("-infinity") << false;
        QTest::newRow("nan") << QStringLiteral("nan") << false;
    }

    void amountLimit()
    {
        QFETCH(QString, stored);
        QFETCH(bool, inRange);
        QCOMPARE(StoredAmountInRange(stored), inRange);
        if (inRange)
            QVERIFY(IsAmountInRange(StoredTextToAmount(stored)));
    }

    void roundToCents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("half cent judged on the decimal form") << 1.005 << 1.01;
        QTest::newRow("negative half") << -1.005 << -1.01;
        QTest::newRow("binary half") << 0.125 << 0.13;
        QTest::newRow("converted commission") << 31.29 / 1.95583 << 16.0;
        QTest::newRow("below a half") << 2.00499 << 2.0;
        QTest::newRow("large") << 123456789.125 << 123456789.13;
    }

    void roundToCents()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(RoundToCents(value), rounded);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestAmounts)
#include "tst_amounts.moc"
