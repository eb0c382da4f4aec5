// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/clirunner.h"
#include "settlementfixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::test;


// Drives the provisions-cli program end to end against a fixture database and checks its exit
// codes, its stdout and stderr, and the files it writes.
class TestSettlementCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Skips every test when cliProgram() finds no built program, so a build without the
    // command-line tool still passes.
    void initTestCase()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    // Runs the commands in sequence against one database, so the payout calls change what later
    // calls see: after the first payout, 501 of Anna is paid out, and the later totals and
    // statements depend on that.
    void commands()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        const int bert = f.addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
        // Both representatives are entitled, so settling over all addresses lists documents of
        // both.
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_none);
        f.addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
        using O = SettlementFixture::Order;
        // Anna's invoice 501 falls on 29.02.2008, the leap day, which the February query below
        // must reach.
        const int first = f.addOrder(O{501, QDate(2008, 2, 29), PotInvoice, StatusPaid, 0, QStringLiteral("Kunde"), anna,
                                       QStringLiteral("Anna Alpha"), 12.5, 0, false, false, {QStringLiteral("Umsatz")}});
        // The same number once more, as a credit note of another representative.
        f.addOrder(O{501, QDate(2008, 3, 1), PotCreditNote, StatusPaid, 0, QStringLiteral("Kunde"), bert,
                     QStringLiteral("Bert Beta"), -1.0, 0, false, false, {}});
        // Invoice 502 is dated in June, so the first-quarter query leaves it out, but the later
        // whole-range payout and statements see it.
        f.addOrder(O{502, QDate(2008, 6, 1), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde 2"), bert,
                     QStringLiteral("Bert Beta"), 3.0, 0, false, false, {}});
        // The database directory is the only thing the commands receive; they find all data
        // through it.
        const QString dir = f.database.location();
        f.connection.reset(); // the commands open it themselves

        // With --json the result is one JSON object with header, rows and sums, so fields can be
        // compared exactly rather than by matching text.
        CliResult result = runCli({QStringLiteral("settle"), dir, QStringLiteral("--year"), QStringLiteral("2008"),
                                QStringLiteral("--period"), QStringLiteral("q1"), QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        // The header has three lines: the selected address ("Alle"), the invoice selection with
        // the quarter's inclusive date range, and the payout filter.
        QCOMPARE(json.value(QStringLiteral("header")).toString(),
                 QStringLiteral("Alle\nAlle Rechnungen. Bereich vom 01.01.2008 bis 31.03.2008\nUnbezahlte Provisionen"));
        const QJsonArray rows = json.value(QStringLiteral("rows")).toArray();
        // Two rows: both documents numbered 501 fall in Q1, and invoice 502 lies outside it.
        QCOMPARE(rows.size(), 2);
        // Anna's invoice comes first because it is dated before Bert's credit note.
        const QJsonObject row = rows.first().toObject();
        QCOMPARE(row.value(QStringLiteral("ID_ORDER")).toInt(), 501);
        // ORGID carries the record id returned by addOrder, not the document number, which is what
        // tells the two 501 documents apart.
        QCOMPARE(row.value(QStringLiteral("ORGID")).toInt(), first);
        QCOMPARE(row.value(QStringLiteral("DATE")).toString(), QStringLiteral("29.02.2008"));
        QCOMPARE(row.value(QStringLiteral("Vertreter_Provision")).toDouble(), 12.5);
        // The paid flag of the commission is written as a JSON boolean, not as text.
        QVERIFY(row.value(QStringLiteral("Vertreter_Provision_IsClose")).isBool());
        const QJsonObject sums = json.value(QStringLiteral("sums")).toObject();
        // Open net is 12.50 from the invoice plus -1.00 from the credit note, giving 11.50. With
        // no tax, gross is equal to net.
        QCOMPARE(sums.value(QStringLiteral("open_net")).toDouble(), 11.5);
        QCOMPARE(sums.value(QStringLiteral("lines")).toArray().at(1).toString(),
                 QStringLiteral("Summe/Offen Netto:   11,50 € - Brutto:   11,50 €"));

        // Without --json the output is text rows separated by " | ". The period may be named by
        // month ("Februar"), and options may come in any order.
        result = runCli({QStringLiteral("settle"), dir, QStringLiteral("--period"), QStringLiteral("Februar"),
                         QStringLiteral("--year"), QStringLiteral("2008"), QStringLiteral("--address"), QString::number(anna)});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("501 | 29.02.2008 | Kunde | Anna Alpha | Umsatz | 12,50 € | offen | bezahlt | ")),
                 qPrintable(result.out));

        // Bad selections are refused with a message.
        result = runCli({QStringLiteral("settle"), dir, QStringLiteral("--address"), QStringLiteral("4711")});
        // Address 4711 is not an entitled representative, so the command exits with 1 and a
        // message on stderr.
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains(QStringLiteral("nicht provisionsberechtigt")));
        // Only periods the tool knows are accepted; "q5" is refused before anything is listed.
        result = runCli({QStringLiteral("settle"), dir, QStringLiteral("--period"), QStringLiteral("q5")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains(QStringLiteral("Unbekannter Zeitraum")));

        // A number listed twice is not guessed.
        result = runCli({QStringLiteral("payout"), dir, QStringLiteral("--order"), QStringLiteral("501")});
        // Document 501 exists for Anna and for Bert, so payout without an address cannot tell
        // which one is meant and refuses.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("mehrmals")), qPrintable(result.err));
        // Narrowing to Anna's address leaves a single match, and only her commission of 12.50 is
        // paid out.
        result = runCli({QStringLiteral("payout"), dir, QStringLiteral("--address"), QString::number(anna),
                         QStringLiteral("--order"), QStringLiteral("501")});
        QCOMPARE(result.exitCode, 0);
        // After that payout Anna has 12.50 paid and nothing open; the last line counts only what
        // this call paid out.
        QCOMPARE(result.out, QStringLiteral("Summe Netto - bezahlt:   12,50 €\nSumme Netto - Offen:   0,00 €\n"
                                            "In diesem Lauf ausgezahlt: 1 Auftrag, Netto:   12,50 € - Brutto:   12,50 €\n"));

        // All: the paid-invoices option leaves the unpaid invoice 502 alone; the report is this run's.
        result = runCli({QStringLiteral("payout"), dir, QStringLiteral("--all"), QStringLiteral("--only-paid-invoices"),
                         QStringLiteral("--payout"), QStringLiteral("all"), QStringLiteral("--json")});
        // --only-paid-invoices keeps the unpaid invoice 502 out, so only Bert's paid credit note
        // of -1.00 is still unpaid and gets paid out.
        QCOMPARE(result.exitCode, 0);
        const QJsonObject payout = QJsonDocument::fromJson(result.out.toUtf8()).object();
        const QJsonObject paidOut = payout.value(QStringLiteral("paid_out")).toObject();
        QCOMPARE(paidOut.value(QStringLiteral("orders")).toInt(), 1);
        // The credit note's commission is negative, so this run pays out -1.00 net and, with no
        // tax, -1.00 gross.
        QCOMPARE(paidOut.value(QStringLiteral("net")).toDouble(), -1.0);
        QCOMPARE(paidOut.value(QStringLiteral("gross")).toDouble(), -1.0);
        // No other records were changed, so the changed list is empty.
        QCOMPARE(payout.value(QStringLiteral("changed")).toArray(), QJsonArray());
        // Paid total: 12.50 + (-1.00) = 11.50. Open total: the 3.00 of invoice 502, which stays
        // unpaid.
        QCOMPARE(payout.value(QStringLiteral("sums")).toObject().value(QStringLiteral("lines")).toArray(),
                 QJsonArray::fromStringList({QStringLiteral("Summe Netto - bezahlt:   11,50 €"),
                                             QStringLiteral("Summe Netto - Offen:   3,00 €")}));

        // The temporary directory is removed when the test ends, so the PDF and CSV output never
        // outlives it.
        QTemporaryDir out;
        // The output subdirectories "pdf" and "csv" do not exist beforehand, so the command must
        // create them.
        result = runCli({QStringLiteral("statements"), dir, QStringLiteral("--payout"), QStringLiteral("all"),
                         QStringLiteral("--pdf-dir"), out.filePath(QStringLiteral("pdf")), QStringLiteral("--csv-dir"),
                         out.filePath(QStringLiteral("csv")), QStringLiteral("--with-invoices")});
        QCOMPARE(result.exitCode, 0);
        const QStringList pdfs = QDir(out.filePath(QStringLiteral("pdf"))).entryList({QStringLiteral("*.pdf")});
        // Anna and Bert each get a statement, and --with-invoices adds one PDF per listed
        // document.
        QCOMPARE(pdfs.size(), 2 + 3); // two statements, three documents
        // A credit note's file is named after its document type and number.
        QVERIFY(pdfs.contains(QStringLiteral("Gutschrift 501.pdf")));
        // There is one CSV per statement, the same count as the statement PDFs.
        QCOMPARE(QDir(out.filePath(QStringLiteral("csv"))).entryList({QStringLiteral("*.csv")}).size(), 2);
        // Every PDF written must be reported on stdout with its full path under the pdf directory.
        for (const QString &pdf : pdfs)
            QVERIFY2(result.out.contains(out.filePath(QStringLiteral("pdf/")) + pdf), qPrintable(result.out));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSettlementCommands)
#include "tst_settlementcommands.moc"
