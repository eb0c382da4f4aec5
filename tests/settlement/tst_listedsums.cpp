// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The printed lines of a settlement add up to its printed sums: every listed amount is rounded to
// the cent before it is listed and summed, on the screen, in the CSV, on the command line and in
// the PDF.

#include "common/clirunner.h"
#include "settlement/csvexport.h"
#include "settlement/settlementtexts.h"
#include "settlementfixture.h"
#include "suite/demogenerator.h"
#include "util/cp1252.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// The amounts in \p text ("12,34 €", "-0,05 SFr."), in cents.
QList<qint64> centsIn(const QString &text)
{
    // Matches an optional minus, digits, a comma or dot and exactly two digits not followed by a
    // third, so "12,34 €" and "-0,05 SFr." both match. A date such as 10.01.2020 also yields a
    // match (10,01), which is why callers pick matches by position.
    static const QRegularExpression amount(QStringLiteral("(-?\\d+)[,.](\\d\\d)(?!\\d)"));
    QList<qint64> cents;
    for (auto match = amount.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        // For "-0,05" the whole part parses to 0 and loses its sign, so the sign is read from the
        // captured text: 0 * 100 - 5 = -5, and "-12,34" gives -1200 - 34 = -1234.
        const qint64 whole = m.captured(1).toLongLong();
        const qint64 fraction = m.captured(2).toLongLong();
        cents.append(m.captured(1).startsWith(QLatin1Char('-')) ? whole * 100 - fraction : whole * 100 + fraction);
    }
    return cents;
}

// The net amounts of the two sum lines of a run: paid, open.
QPair<qint64, qint64> printedNetSums(const QStringList &sumLines)
{
    // Each sum line's first amount is its net. A missing line, or one without an amount, yields -1
    // rather than 0.
    return {centsIn(sumLines.value(0)).value(0, -1), centsIn(sumLines.value(1)).value(0, -1)};
}

// The screen: the grid's text of every row's commission, added up by its payout state.
QPair<qint64, qint64> screenLineSums(SettlementEngine &engine)
{
    // Walks the work table from first to eof, so the table's cursor is left at the end.
    qint64 paid = 0;
    qint64 open = 0;
    Table &rows = engine.workTable();
    for (rows.first(); !rows.eof(); rows.next()) {
        // Reads the commission as the grid formats it, not the stored double, so the screen's
        // rounding is what gets summed; a cell without an amount counts 0.
        const qint64 cents = centsIn(engine.DisplayText(rows, QStringLiteral("Vertreter_Provision"), false)).value(0);
        (rows.fieldByName(QStringLiteral("Vertreter_Provision_IsClose")).asBoolean() ? paid : open) += cents;
    }
    return {paid, open};
}

// The CSV: the commission column of every line, added up.
qint64 csvLineSum(SettlementEngine &engine)
{
    // An export that yields nothing returns -1, which cannot equal a sum built only from listed
    // rows by chance of an empty file.
    const std::optional<QByteArray> csv = CsvExportBytes(engine.workTable(), SettlementGridColumns(), engine);
    if (!csv)
        return -1;
    // The export is CP-1252 text with CRLF line ends; the first line holds the quoted column
    // titles.
    const QStringList lines = fromCp1252(*csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList titles = lines.value(0).split(QLatin1Char(';'));
    // The commission column is found by its quoted title, not by a fixed index, so reordering the
    // grid's columns does not shift it.
    const qsizetype column = titles.indexOf(QStringLiteral("\"Provision\""));
    qint64 sum = 0;
    for (const QString &line : lines.mid(1))
        sum += centsIn(line.split(QLatin1Char(';')).value(column)).value(0);
    return sum;
}

} // namespace

// Compares the commission lines a settlement lists with the net sums it prints, in every output.
// init and cleanup both reset the process-wide country settings, so a Swiss row cannot leave its
// separator behind for the next test.
class TestListedSums : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { countrySettings() = CountrySettings(); }
    void cleanup() { countrySettings() = CountrySettings(); }

    void linesAddUpToSums_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("swiss");
        QTest::addColumn<QList<double>>("provisions"); // stored commissions; a credit note's negative
        QTest::addColumn<bool>("secondCurrency");
        QTest::addColumn<qint64>("openCents");
        // 10,00 at 1,95583 is 5,1129…: three lines of 5,11 print 15,33, not 15,34.
        QTest::newRow("rate, three invoices") << 1.95583 << false << QList<double>{10, 10, 10} << true << qint64(1533);
        // The same rounding with credit notes: each -10,00 lists as -5,11, so the open sum is
        // -15,33.
        QTest::newRow("rate, three credit notes") << 1.95583 << false << QList<double>{-10, -10, -10} << true << qint64(-1533);
        // At 1,5583, 7,77 is 4,986… (4,99), -3,01 is -1,9316… (-1,93) and 1,01 is 0,648… (0,65),
        // so the open sum is 499 + 499 - 193 + 65 = 870 cents.
        QTest::newRow("rate, invoices and a credit note")
            << 1.5583 << false << QList<double>{7.77, 7.77, -3.01, 1.01} << true << qint64(499 + 499 - 193 + 65);
        // In the main currency's five-cent rounding 5,1129… is 5,10.
        QTest::newRow("five-cent rounding") << 1.95583 << true << QList<double>{10, 10, 10} << true << qint64(1530);
        // Orders not in the second currency list in the main currency: each 3,333 lists as 3,33,
        // so the sum is 9,99 and not the 10,00 that rounding 9,999 would give.
        QTest::newRow("main currency, stored past the cent") << 1.5 << false << QList<double>{3.333, 3.333, 3.333} << false
                                                             << qint64(999);
    }

    void linesAddUpToSums()
    {
        QFETCH(double, rate);
        QFETCH(bool, swiss);
        QFETCH(QList<double>, provisions);
        QFETCH(bool, secondCurrency);
        QFETCH(qint64, openCents);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // Swiss mode also switches the decimal separator to a dot, which centsIn accepts as well.
        if (swiss) {
            countrySettings().SwissMode = true;
            countrySettings().DecimalSeparator = QLatin1Char('.');
        }
        // The alternate currency is enabled for every row; only the order's own flag decides
        // whether its amount is converted.
        GlobalSettings().AlternateCurrency.Enabled = true;
        GlobalSettings().AlternateCurrency.Rate = rate;
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        int number = 100;
        for (double provision : std::as_const(provisions)) {
            // A negative commission is booked as a credit note, any other as an invoice; all are
            // paid, and the order numbers run from 101.
            f.addOrder({++number, QDate(2020, 5, 1), provision < 0 ? PotCreditNote : PotInvoice, StatusPaid, 0,
                        QStringLiteral("Kunde"), anna, QStringLiteral("Anna Alpha"), provision, 0, false, secondCurrency});
        }
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.address = anna}));
        // Nothing has been paid out yet, so every view must show 0 paid and the whole expected
        // amount open.
        QCOMPARE(screenLineSums(engine), qMakePair(qint64(0), openCents));
        QCOMPARE(printedNetSums(engine.sumLines()), qMakePair(qint64(0), openCents));
        QCOMPARE(csvLineSum(engine), openCents);
        // The engine's own double sum must round to the same cents as the listed lines.
        QCOMPARE(qRound64(engine.sums().openNet * 100), openCents);
    }

    // Every representative-year of a demo directory: screen, CSV, command line and PDF.
    void demoDirectory()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // The demo data is generated into the fixture's database so that the engine and the
        // command-line program read the same orders.
        GenerateDemoData(*f.connection, {2000, 1});
        loadSettingsFromConnection(*f.connection);
        SettlementEngine engine;
        engine.open(*f.connection);
        // Both paid and open rows are listed, so both sum lines carry amounts.
        engine.setPayoutFilter(PayoutFilter::All);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("nachweis.pdf"));
        int checked = 0;
        const int thisYear = QDate::currentDate().year();
        // Every entitled address is settled for each of the last four years, including the current
        // one.
        for (int year = thisYear - 3; year <= thisYear; ++year) {
            for (int representative : engine.EntitledAdressIDs()) {
                QVERIFY(engine.selectAddress(representative));
                engine.setYearText(QString::number(year));
                QVERIFY(engine.run());
                // Runs without rows are skipped and not counted toward the minimum below.
                if (engine.workTable().isEmpty())
                    continue;
                ++checked;
                const QString what = QStringLiteral("Vertreter %1, %2").arg(representative).arg(year);
                const QPair<qint64, qint64> sums = printedNetSums(engine.sumLines());
                QVERIFY2(screenLineSums(engine) == sums, qPrintable(what));
                // The CSV carries no payout state, so only its total is compared with paid plus
                // open.
                QVERIFY2(csvLineSum(engine) == sums.first + sums.second, qPrintable(what));

                // The command line settles the same address, year and payout filter from the
                // database file and writes the PDF that is read below.
                const CliResult result = runCli({QStringLiteral("settle"), f.database.location(), QStringLiteral("--year"),
                                                 QString::number(year), QStringLiteral("--address"), QString::number(representative),
                                                 QStringLiteral("--payout"), QStringLiteral("all"), QStringLiteral("--pdf"), pdf});
                QVERIFY2(result.exitCode == 0, qPrintable(result.err));
                // Plain lines: "… | commission | bezahlt/offen | …", then the two sum lines.
                qint64 paid = 0;
                qint64 open = 0;
                QStringList sumLines;
                // A listed row has more than six " | " cells, with its commission in cell 5 and
                // its state in cell 6; the sum lines begin with "Summe".
                for (const QString &line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    const QStringList cells = line.split(QStringLiteral(" | "));
                    if (line.startsWith(QLatin1String("Summe")))
                        sumLines.append(line);
                    else if (cells.size() > 6)
                        (cells.at(6) == QLatin1String("bezahlt") ? paid : open) += centsIn(cells.at(5)).value(0);
                }
                // The command line's own lines must add up to its sum lines, and those must equal
                // the engine's.
                QVERIFY2(qMakePair(paid, open) == printedNetSums(sumLines) && printedNetSums(sumLines) == sums,
                         qPrintable(what + QLatin1Char('\n') + result.out));

                QProcess text;
                // The -layout option keeps the PDF's columns aligned in the text, so the header's
                // column offset holds for the rows below it.
                text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
                QVERIFY(text.waitForFinished(30000));
                // A row's commission ends where the column "Ausgezahlt" begins; its text may hold amounts too.
                qint64 printed = 0;
                QStringList pdfSums;
                qsizetype paidColumn = -1;
                // A row starts with a number and a date in dd.mm.yyyy form; lines that wrap a
                // row's text do not.
                static const QRegularExpression rowStart(QStringLiteral("^\\s*\\d+\\s+\\d\\d\\.\\d\\d\\.\\d{4}"));
                for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'))) {
                    if (line.contains(QLatin1String("Summe")))
                        pdfSums.append(line);
                    else if (line.contains(QLatin1String("Provision Ausgezahlt")))
                        paidColumn = line.indexOf(QLatin1String("Ausgezahlt"));
                    else if (paidColumn > 0 && line.contains(rowStart))
                        printed += centsIn(line.left(paidColumn)).value(-1 + centsIn(line.left(paidColumn)).size());
                }
                QVERIFY2(printedNetSums(pdfSums) == sums && printed == sums.first + sums.second,
                         qPrintable(what + QLatin1Char('\n') + pdfSums.join(QLatin1Char('\n'))));
            }
        }
        // At least five non-empty runs are required, so a demo set that lists almost nothing
        // cannot pass without checking.
        QVERIFY(checked >= 5);
    }
};

QTEST_GUILESS_MAIN(TestListedSums)
#include "tst_listedsums.moc"
