// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/outputflags.h"
#include "settlement/settlementperiod.h"
#include "settlement/settlementtexts.h"
#include "settlement/statementoutput.h"
#include "store/memtable.h"
#include "store/settings.h"
#include "util/country.h"
#include "util/dates.h"

#include <QtTest>

using namespace prov;

class TestSettlementTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test function starts from a default-constructed CountrySettings and released global
    // settings, so currency names set by currencyTextsRemoved cannot leak into the amounts other
    // rows expect.
    void init()
    {
        countrySettings() = CountrySettings();
        ReleaseGlobalSettings();
    }
    void cleanup() { ReleaseGlobalSettings(); }

    // Each row pairs a year text and a period index with the filter text the built term must match
    // and the expected caption. Index 0 is the whole year, 1 to 4 the quarters and 5 to 16 the
    // months, so period 8 is April (8 - 4 = 4).
    void orderFilter_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("onlyPaidInvoices");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("periodText");

        // The row's onlyPaidInvoices value picks the status set: false keeps statuses 2 and 4,
        // true keeps 6 and 4. Both sets keep only POT 5 or 1.
        const QString unpaidAndPaid = QStringLiteral("((POT=5 OR POT=1) AND ( STATUS=2 OR  STATUS=4))");
        const QString paidAndCancelled = QStringLiteral("((POT=5 OR POT=1) AND ( STATUS=6 OR  STATUS=4))");
        // Builds the date clause with the upper bound first and the lower bound second, both
        // written as dd.MM.yyyy.
        auto dates = [](const char *upper, const char *lower) {
            return QStringLiteral(" AND (DATE<=\"%1\") and (DATE>=\"%2\")").arg(QLatin1String(upper), QLatin1String(lower));
        };
        // With the year "Ignorieren" the period index does not matter (3 here, 0 below). The
        // filter gets no date clause and the caption stays empty.
        QTest::newRow("ignored year, toggle up") << "Ignorieren" << 3 << false << unpaidAndPaid << QString();
        QTest::newRow("ignored year, toggle down") << "Ignorieren" << 0 << true << paidAndCancelled << QString();
        QTest::newRow("whole year") << "2008" << 0 << false << unpaidAndPaid + dates("31.12.2008", "01.01.2008")
                                    << "Bereich vom 01.01.2008 bis 31.12.2008";
        QTest::newRow("second quarter") << "2008" << 2 << false << unpaidAndPaid + dates("30.06.2008", "01.04.2008")
                                        << "Bereich vom 01.04.2008 bis 30.06.2008";
        QTest::newRow("first quarter, toggle down") << "2009" << 1 << true
                                                    << paidAndCancelled + dates("31.03.2009", "01.01.2009")
                                                    << "Bereich vom 01.01.2009 bis 31.03.2009";
        QTest::newRow("third quarter") << "2010" << 3 << false << unpaidAndPaid + dates("30.09.2010", "01.07.2010")
                                       << "Bereich vom 01.07.2010 bis 30.09.2010";
        QTest::newRow("fourth quarter") << "2010" << 4 << false << unpaidAndPaid + dates("31.12.2010", "01.10.2010")
                                        << "Bereich vom 01.10.2010 bis 31.12.2010";
        QTest::newRow("January") << "2011" << 5 << false << unpaidAndPaid + dates("31.01.2011", "01.01.2011")
                                 << "Bereich vom 01.01.2011 bis 31.01.2011";
        // The three February rows cover the leap-year rule: 2008 and 2000 end on the 29th, while
        // 2007 ends on the 28th.
        QTest::newRow("February of a leap year") << "2008" << 6 << false
                                                 << unpaidAndPaid + dates("29.02.2008", "01.02.2008")
                                                 << "Bereich vom 01.02.2008 bis 29.02.2008";
        QTest::newRow("February of another year") << "2007" << 6 << false
                                                  << unpaidAndPaid + dates("28.02.2007", "01.02.2007")
                                                  << "Bereich vom 01.02.2007 bis 28.02.2007";
        QTest::newRow("February 2000") << "2000" << 6 << true << paidAndCancelled + dates("29.02.2000", "01.02.2000")
                                       << "Bereich vom 01.02.2000 bis 29.02.2000";
        QTest::newRow("April") << "2012" << 8 << false << unpaidAndPaid + dates("30.04.2012", "01.04.2012")
                               << "Bereich vom 01.04.2012 bis 30.04.2012";
        QTest::newRow("December") << "2008" << 16 << false << unpaidAndPaid + dates("31.12.2008", "01.12.2008")
                                  << "Bereich vom 01.12.2008 bis 31.12.2008";
    }

    // Proves that the built term selects the same rows as the reference text on one table, instead
    // of comparing the two strings. Spacing and letter case in the filter therefore do not matter,
    // only which rows pass.
    void orderFilter()
    {
        QFETCH(QString, year);
        QFETCH(int, period);
        QFETCH(bool, onlyPaidInvoices);
        QFETCH(QString, filter);
        QFETCH(QString, periodText);
        const SettlementPeriod bounds = SettlementPeriodBounds(year, period);
        // The made filter finds the orders the text found: every document kind and state, on the
        // bounds' first and last moments and just outside them.
        MemTable orders({{QStringLiteral("ID"), FieldType::AutoInc, 0},
                         {QStringLiteral("POT"), FieldType::Integer, 0},
                         {QStringLiteral("STATUS"), FieldType::Integer, 0},
                         {QStringLiteral("DATE"), FieldType::DateTime, 0}});
        orders.open();
        // An ignored year has no bounds, so 2008 only gives the rows some dates. Because no date
        // clause applies, every date must pass both filters.
        const QDate lower = bounds.ignored ? QDate(2008, 1, 1) : toQDate(bounds.lower);
        const QDate upper = bounds.ignored ? QDate(2008, 12, 31) : toQDate(bounds.upper);
        const QList<QDateTime> moments = {QDateTime(lower.addDays(-1), QTime(23, 59)), QDateTime(lower, QTime(0, 0)),
                                          QDateTime(upper, QTime(23, 59)), QDateTime(upper.addDays(1), QTime(0, 0)),
                                          QDateTime()};
        // POT 3 and status 3 are in neither set, so those rows must be dropped by both filters.
        // The loops add 3 × 4 × 5 = 60 rows.
        for (int pot : {1, 3, 5}) {
            for (int status : {2, 3, 4, 6}) {
                for (const QDateTime &moment : moments) {
                    orders.append();
                    orders.fieldByName(QStringLiteral("POT")).setInteger(pot);
                    orders.fieldByName(QStringLiteral("STATUS")).setInteger(status);
                    if (moment.isValid())
                        orders.fieldByName(QStringLiteral("DATE")).setDateTime(toDateTime(moment));
                    orders.post();
                }
            }
        }
        // Filtering is switched on only while the IDs are collected and then switched off, so the
        // next setFilter starts from an unfiltered table. Auto-increment IDs keep the order the
        // same on both passes.
        const auto found = [&orders] {
            orders.setFiltered(true);
            QList<int> ids;
            for (orders.first(); !orders.eof(); orders.next())
                ids.append(orders.fieldByName(QStringLiteral("ID")).asInteger());
            orders.setFiltered(false);
            return ids;
        };
        orders.setFilter(filter);
        const QList<int> byText = found();
        orders.setFilter(SettlementOrderTerm(onlyPaidInvoices, bounds));
        QCOMPARE(found(), byText);
        // Without this check, two empty results would compare equal and the test would pass even
        // if neither filter matched anything.
        QVERIFY(!byText.isEmpty());
        QCOMPARE(SettlementPeriodText(bounds), periodText);
    }

    // The 17 periods are the whole year, four quarters and twelve months, so index 7 is March (7 -
    // 4 = 3).
    void lists()
    {
        const QStringList periods = SettlementPeriodTexts();
        QCOMPARE(periods.size(), 17);
        QCOMPARE(periods.first(), QStringLiteral("Ganzes Jahr"));
        QCOMPARE(periods.at(4), QStringLiteral("4. Quartal"));
        QCOMPARE(periods.at(7), QStringLiteral("März"));
        QCOMPARE(periods.last(), QStringLiteral("Dezember"));

        // From the first year with orders to the current year.
        QCOMPARE(SettlementYearTexts(2019, 2026),
                 QStringList({QStringLiteral("Ignorieren"), QStringLiteral("2019"), QStringLiteral("2020"), QStringLiteral("2021"),
                              QStringLiteral("2022"), QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2025"),
                              QStringLiteral("2026")}));
        // The list is "Ignorieren" plus every year from the first to the current one inclusive, so
        // 1998 to 2000 gives 1 + 3 = 4 entries.
        QCOMPARE(SettlementYearTexts(1998, 2000).size(), 4);
        // No orders, or only ahead of today: the current year alone.
        QCOMPARE(SettlementYearTexts(std::nullopt, 2026), QStringList({QStringLiteral("Ignorieren"), QStringLiteral("2026")}));
        // A first year later than the current year is treated like no orders at all: only the
        // current year is listed.
        QCOMPARE(SettlementYearTexts(2030, 2026), QStringList({QStringLiteral("Ignorieren"), QStringLiteral("2026")}));
    }

    // The direct column is the fixed provision amount passed alongside the value. forHint asks for
    // the full text instead of the grid text.
    void displayText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("direct");
        QTest::addColumn<bool>("forHint");
        QTest::addColumn<QString>("text");

        // In the grid only the text before the first CR LF is shown. The hint row below gets both
        // lines.
        QTest::newRow("info first line") << "ProvisionsInfo" << QVariant(QStringLiteral("Umsatz: 5 %\r\nZeile 2")) << 0.0
                                         << false << "Umsatz: 5 %";
        QTest::newRow("info hint") << "ProvisionsInfo" << QVariant(QStringLiteral("Umsatz: 5 %\r\nZeile 2")) << 0.0 << true
                                   << "Umsatz: 5 %\r\nZeile 2";
        QTest::newRow("info empty") << "ProvisionsInfo" << QVariant(QString()) << 0.0 << false << QString();
        QTest::newRow("provision") << "Vertreter_Provision" << QVariant(12.5) << 0.0 << false << "12,50 €";
        QTest::newRow("negative provision") << "Vertreter_Provision" << QVariant(-3.0) << 0.0 << false << "-3,00 €";
        QTest::newRow("fixed provision") << "Vertreter_Provision" << QVariant(12.0) << 12.0 << false << "Fest:  12,00 €";
        QTest::newRow("paid out") << "Vertreter_Provision_IsClose" << QVariant(true) << 0.0 << false << "bezahlt";
        QTest::newRow("open") << "Vertreter_Provision_IsClose" << QVariant(false) << 0.0 << false << "offen";
        QTest::newRow("unpaid") << "ORGSTATUS" << QVariant(2) << 0.0 << false << "unbezahlt";
        QTest::newRow("paid") << "ORGSTATUS" << QVariant(4) << 0.0 << false << "bezahlt";
        QTest::newRow("cancelled") << "ORGSTATUS" << QVariant(6) << 0.0 << false << "storniert";
        QTest::newRow("other state") << "ORGSTATUS" << QVariant(1) << 0.0 << false << "??";
        // Dates show as dd.MM.yyyy. Numbers and plain text pass through unchanged.
        QTest::newRow("date") << "DATE" << QVariant(toDateTime(QDate(2008, 2, 29))) << 0.0 << false << "29.02.2008";
        QTest::newRow("number") << "ID_ORDER" << QVariant(1001) << 0.0 << false << "1001";
        QTest::newRow("text") << "OrderAdress" << QVariant(QStringLiteral("Müller GmbH")) << 0.0 << false << "Müller GmbH";
    }

    void displayText()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(double, direct);
        QFETCH(bool, forHint);
        QFETCH(QString, text);
        QCOMPARE(SettlementDisplayText(field, value, direct, forHint), text);
    }

    // The header is the name in bold, then the invoice choice and the period text, then the payout
    // choice, with <br> between the parts. An empty period still leaves the blank before the first
    // <br>.
    void headerText_data()
    {
        QTest::addColumn<bool>("onlyPaid");
        QTest::addColumn<int>("payout");
        QTest::addColumn<QString>("periodText");
        QTest::addColumn<QString>("header");
        QTest::newRow("start settings") << false << int(PayoutFilter::Open) << QString()
                                        << "<B>Anna Alpha</b><br>Alle Rechnungen. <br>Unbezahlte Provisionen";
        QTest::newRow("paid") << true << int(PayoutFilter::Paid) << "Bereich vom 01.01.2008 bis 31.12.2008"
                              << "<B>Anna Alpha</b><br>Bezahlte Rechnungen. Bereich vom 01.01.2008 bis 31.12.2008<br>"
                                 "Bezahlte Provisionen";
        QTest::newRow("all") << false << int(PayoutFilter::All) << QString()
                             << "<B>Anna Alpha</b><br>Alle Rechnungen. <br>Unbezahlte und bezahlte Provisionen";
    }

    void headerText()
    {
        QFETCH(bool, onlyPaid);
        QFETCH(int, payout);
        QFETCH(QString, periodText);
        QFETCH(QString, header);
        QCOMPARE(SettlementHeaderText(QStringLiteral("Anna Alpha"), onlyPaid, periodText, PayoutFilter(payout)), header);
    }

    // The texts must match character for character, including the ": :" and the double blanks.
    // 14.875 gross shows as 14,88 €.
    void sumLines()
    {
        QCOMPARE(SettlementSumLines(12.5, 14.875, -3, 0),
                 (QStringList{QStringLiteral("Summe/bezahlt Netto: :   12,50 € -  Brutto:   14,88 €"),
                              QStringLiteral("Summe/Offen Netto:   -3,00 € - Brutto:   0,00 €")}));
        // The paid sum comes first and the open sum second. 1234.5 is written without a thousands
        // separator.
        QCOMPARE(PayoutSumLines(0, 1234.5),
                 (QStringList{QStringLiteral("Summe Netto - bezahlt:   0,00 €"),
                              QStringLiteral("Summe Netto - Offen:   1234,50 €")}));
    }

    // When the first argument is true the note reads "ausgezahlt" whatever the second is. Only
    // false with true gives "zurückgenommen", and false with false gives an empty note.
    void payoutTexts()
    {
        const QDate day(2024, 3, 5);
        QCOMPARE(PayoutNote(true, false, day), QStringLiteral("05.03.2024 ausgezahlt"));
        QCOMPARE(PayoutNote(true, true, day), QStringLiteral("05.03.2024 ausgezahlt"));
        QCOMPARE(PayoutNote(false, true, day), QStringLiteral("05.03.2024 ausgezahlt zurückgenommen"));
        QCOMPARE(PayoutNote(false, false, day), QString());
        QCOMPARE(PayoutButtonCaption(false), QStringLiteral("Auszahlen"));
        QCOMPARE(PayoutButtonCaption(true), QStringLiteral("Auszahlung löschen"));
    }

    // Euro signs, the alternate currency name and the country's currency text are all stripped
    // from amounts.
    void currencyTextsRemoved()
    {
        GlobalSettings().AlternateCurrency.Enabled = true;
        GlobalSettings().AlternateCurrency.Name = QStringLiteral(" CHF");
        QCOMPARE(WithoutCurrencyTexts(QStringLiteral("Fest:  12,00 €")), QStringLiteral("Fest:  12,00"));
        QCOMPARE(WithoutCurrencyTexts(QStringLiteral("3,00 chf")), QStringLiteral("3,00"));
        // The quote marks around the period in the configured text do not stop " SFr." from being
        // removed.
        countrySettings().CurrencyText = QStringLiteral(" SFr\".\"");
        QCOMPARE(WithoutCurrencyTexts(QStringLiteral("5,00 SFr.")), QStringLiteral("5,00"));
        // No currency configured: names keep their blanks.
        countrySettings().CurrencyText = QStringLiteral(" ");
        QCOMPARE(WithoutCurrencyTexts(QStringLiteral("Max Muster 5,00 ")), QStringLiteral("Max Muster 5,00 "));
    }

    // Each row gives an input flag word, the ticked boxes and the expected chosen word. Comparing
    // rows shows the effect of a hidden option: "print hidden" with print and pdf ticked yields
    // 0x0024, the same as pdf alone in "pdf without open, waits", so the hidden print tick is
    // dropped.
    void outputFlags_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("openPdf");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("openCsv");
        QTest::addColumn<int>("chosen");

        QTest::newRow("stored defaults, statement") << 0x01D6 << false << true << true << false << false << 0x000C;
        QTest::newRow("pdf without open, waits") << 0x0040 << false << true << false << false << false << 0x0024;
        QTest::newRow("pdf without open, never wait") << 0x01D6 << false << true << false << false << false << 0x0004;
        QTest::newRow("print replaces 0x0200") << 0x0240 << true << false << false << false << false << 0x0012;
        QTest::newRow("0x0200 kept without print") << 0x0240 << false << false << false << true << false << 0x0600;
        QTest::newRow("print and pdf") << 0x0040 << true << true << true << false << false << 0x001E;
        QTest::newRow("csv and open") << 0x0040 << false << false << false << true << true << 0x0C00;
        // Ticking "open CSV" without ticking CSV chooses nothing at all.
        QTest::newRow("csv open without csv") << 0x0040 << false << false << false << false << true << 0x0000;
        QTest::newRow("print hidden") << 0x1040 << true << true << false << false << false << 0x0024;
        QTest::newRow("pdf hidden") << 0x2040 << false << true << true << true << false << 0x0400;
        QTest::newRow("csv hidden") << 0x4040 << false << false << false << true << true << 0x0000;
        QTest::newRow("nothing ticked") << 0x0040 << false << false << false << false << false << 0x0000;
        QTest::newRow("everything") << 0x0340 << true << true << true << true << true << 0x0C1E;
    }

    // The visibility is derived from the same input word, so a single number sets both the start
    // flags and which options can take effect.
    void outputFlags()
    {
        QFETCH(int, input);
        QFETCH(bool, print);
        QFETCH(bool, pdf);
        QFETCH(bool, openPdf);
        QFETCH(bool, csv);
        QFETCH(bool, openCsv);
        QFETCH(int, chosen);
        const OutputOptions ticked{print, pdf, openPdf, csv, openCsv};
        const OutputFlags flags = OutputFlags(input);
        QCOMPARE(int(ChooseOutputFlags(flags, ticked, OutputVisibilityFromFlags(flags))), chosen);
    }

    void statementRequestFlags_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("flags");
        QTest::newRow("first statement") << true << 0x0C1E << 0x01D6;
        QTest::newRow("after printing") << false << 0x0012 << 0x0082;
        QTest::newRow("after everything") << false << 0x0C1E << 0x0C8E;
        QTest::newRow("drops dialog and no-wait") << false << 0x01D6 << 0x0086;
    }

    void statementRequestFlags()
    {
        QFETCH(bool, first);
        QFETCH(int, previous);
        QFETCH(int, flags);
        QCOMPARE(int(StatementRequestFlags(first, OutputFlags(previous))), flags);
    }

    // Line breaks become single blanks and forbidden or control characters become "_". The ends
    // lose blanks and dots, a name that ends up empty or ".." becomes "Liste", and the length is
    // capped at 120.
    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        // The colons of the time become underscores while the dots of the date stay.
        QTest::newRow("statement") << "Anna Alpha\nAlle Rechnungen. Bereich vom 01.01.2008 bis 31.12.2008\n"
                                      "Unbezahlte Provisionen-05.03.2024 14:30:00"
                                   << "Anna Alpha Alle Rechnungen. Bereich vom 01.01.2008 bis 31.12.2008 "
                                      "Unbezahlte Provisionen-05.03.2024 14_30_00";
        QTest::newRow("forbidden") << "a/b\\c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j";
        QTest::newRow("control characters") << QStringLiteral("a\tb\x01" "c") << "a_b_c";
        // The two CR LF pairs together collapse into one blank.
        QTest::newRow("collapsed breaks") << "a\r\n\r\nb" << "a b";
        QTest::newRow("trimmed ends") << " ..name.. " << "name";
        QTest::newRow("parent folder") << ".." << "Liste";
        QTest::newRow("empty") << "" << "Liste";
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(120, QLatin1Char('x'));
    }

    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SafeFileName(name), safe);
    }

    // Header lines are joined with one blank, also where a line already ends in a blank. Then "-"
    // and the moment as dd.MM.yyyy HH:mm:ss are appended, with colons kept until SafeFileName
    // replaces them.
    void pdfName()
    {
        const QDateTime moment(QDate(2024, 3, 5), QTime(14, 30, 7));
        QCOMPARE(StatementPdfName(QStringLiteral("Alle\nAlle Rechnungen. \nUnbezahlte Provisionen"), moment),
                 QStringLiteral("Alle Alle Rechnungen. Unbezahlte Provisionen-05.03.2024 14:30:07"));
        // A long header keeps the time in the file name.
        const QString name = SafeFileName(StatementPdfName(QString(200, QLatin1Char('h')), moment));
        QVERIFY(name.endsWith(QStringLiteral("-05.03.2024 14_30_07")));
        QVERIFY(name.size() <= 120);
    }
};

// The text functions need no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestSettlementTexts)
#include "tst_settlementtexts.moc"
