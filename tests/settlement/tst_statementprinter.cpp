// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/journal.h"
#include "settlement/settlementengine.h"
#include "settlement/statementprinter.h"
#include "settlementfixture.h"
#include "suite/orderdocument.h"
#include "suite/printengine.h"

#include <QCryptographicHash>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// Runs pdftotext in layout mode with the text sent to standard output ("-") and waits up to 60 s.
// On a timeout or a nonzero exit it returns an error message instead of the page text. Any later
// contains() check then fails, and QVERIFY2 prints that message.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    // Runs of blanks as one: the positions on the page decide the gaps.
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Scripted dialog side of the statement printer. It counts each options dialog, can force the
// column layout, returns the preset options and never offers a PDF folder. CSV files go into
// csvFolder under the suggested name.
class FixedUser : public ListOutputUser
{
public:
    // Five flags with only the second set. The tests that keep this default check for a PDF file
    // only.
    std::optional<OutputOptions> options = OutputOptions{false, true, false, false, false};
    QString csvFolder;
    int dialogs = 0;
    std::optional<GridColumns> pickedLayout; ///< the layout the user picks in the dialog
    std::optional<OutputOptions> chooseOptions(OutputFlags, ListPrintJob &job) override
    {
        // Counts every call, so tests can assert how often the dialog appeared, for example 2 for
        // three addresses when one has nothing to list.
        ++dialogs;
        // job.columns is overwritten only when a layout is set. Otherwise the job keeps the
        // columns the printer put in.
        if (pickedLayout)
            job.columns = *pickedLayout;
        // An empty optional here is how cancelledDialogStops makes the dialog look cancelled.
        return options;
    }
    QString askPdfFolder(bool &remember) override
    {
        // No folder and no remembering. Tests that write PDFs give the printer a folder or a file
        // beforehand.
        remember = false;
        return {};
    }
    // With csvFolder left empty the path becomes "/" plus the name, so CSV tests set it to the
    // temporary directory.
    QString csvFileName(const QString &suggestedName) override { return csvFolder + QLatin1Char('/') + suggestedName; }
    void pdfWritten(const QString &, bool, bool) override {}
    void csvWritten(const QString &, bool) override {}
};

// Test data. Anna (st_high) gets invoice 1001, and Bert (st_none) gets credit note 1002; both
// orders are for the customer address. Carl is entitled but has no orders, so his statement has
// nothing to list.
struct StatementData
{
    explicit StatementData(SettlementFixture &f)
    {
        customer = f.addAddress(QStringLiteral("Karl"), QStringLiteral("Kunde"), QStringLiteral("Kunde GmbH"));
        anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        bert = f.addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
        const int carl = f.addAddress(QStringLiteral("Carl"), QStringLiteral("Ceta"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        f.addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
        f.addEntitled(carl, QStringLiteral("Carl Ceta"), st_none); // no orders
        using O = SettlementFixture::Order;
        // Anna's amount of 10.0 shows up in her statement as "Summe/Offen Netto: 10,00 €", with
        // 11,90 € gross, which is 10,00 plus 19 %.
        invoice = f.addOrder(O{1001, QDate(2008, 1, 15), PotInvoice, StatusUnpaid, customer, QStringLiteral("Kunde GmbH"),
                               anna, QStringLiteral("Anna Alpha"), 10.0, 0, false, false, {QStringLiteral("Umsatz")}});
        credit = f.addOrder(O{1002, QDate(2008, 2, 1), PotCreditNote, StatusPaid, customer, QStringLiteral("Kunde GmbH"),
                              bert, QStringLiteral("Bert Beta"), -2.0, 0, false, false, {}});
        // The order lines are written straight into AuftragsPositionen through the table API, one
        // record per line.
        Table lines(f.connection.get());
        lines.setTableName(QStringLiteral("AuftragsPositionen"));
        lines.open();
        // Every line is stored with a VAT rate of 19.
        auto addLine = [&lines](int order, int pos, const QString &text, double quantity, double price) {
            lines.append();
            lines.fieldByName(QStringLiteral("AUFTRAG_ID")).setInteger(order);
            lines.fieldByName(QStringLiteral("POS")).setInteger(pos);
            lines.fieldByName(QStringLiteral("BZ")).setString(text);
            lines.fieldByName(QStringLiteral("MENGE")).setFloat(quantity);
            lines.fieldByName(QStringLiteral("PREIS")).setFloat(price);
            lines.fieldByName(QStringLiteral("MWST")).setFloat(19);
            lines.post();
        };
        // Position 2 is inserted before position 1. The document must still list "Bohrmaschine"
        // first, which proves lines come out sorted by POS and not by insertion.
        addLine(invoice, 2, QStringLiteral("Schrauben M6"), 100, 0.5);
        addLine(invoice, 1, QStringLiteral("Bohrmaschine"), 1, 150);
        // The credit note line has a negative quantity, -4 × 1, and is only checked for its text
        // in the PDF.
        addLine(credit, 1, QStringLiteral("Rücknahme Dübel"), -4, 1);
        // The invoice totals are set by hand to match its lines: net 200 = 150 + 100 × 0.5, VAT 38
        // = 19 % of 200, gross 238. The document test expects all three amounts.
        Table orders(f.connection.get());
        orders.setTableName(QStringLiteral("Auftraege"));
        orders.open();
        orders.setIndexName(QStringLiteral("ID"));
        QVERIFY(SeekKey(orders, QString::number(invoice), true));
        orders.edit();
        orders.fieldByName(QStringLiteral("WW_NETTO")).setFloat(200);
        orders.fieldByName(QStringLiteral("MWST_BETRAG")).setFloat(38);
        orders.fieldByName(QStringLiteral("BRUTTO")).setFloat(238);
        orders.post();
    }
    int customer, anna, bert, invoice, credit;
};

} // namespace

class TestStatementPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Loads and prints order documents. The title follows the order type, the address lines hold
    // the company, and unknown IDs yield no document.
    void orderDocument()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        StatementData data(f);
        const std::optional<OrderDocumentData> document = OrderDocumentPrinter::LoadOrderDocument(*f.connection, data.invoice);
        QVERIFY(document);
        QCOMPARE(document->number, 1001);
        QCOMPARE(document->title, QStringLiteral("Rechnung"));
        QCOMPARE(document->lines.size(), 2);
        QCOMPARE(document->lines.first().text, QStringLiteral("Bohrmaschine"));
        QVERIFY(document->addressLines.contains(QStringLiteral("Kunde GmbH")));
        // No fixture row has ID 4711, so loading it gives an empty optional.
        QVERIFY(!OrderDocumentPrinter::LoadOrderDocument(*f.connection, 4711));

        QTemporaryDir dir;
        PrintEngine engine;
        OrderDocumentPrinter printer(engine);
        // The unknown ID 4711 comes first and is skipped silently. The result holds exactly two
        // paths, named "<title> <number>.pdf", in the order of the remaining IDs.
        const QStringList files = printer.PrintOrderDocuments(*f.connection, {4711, data.invoice, data.credit},
                                                              OutputFlag::Pdf, QStringLiteral("Provisionsnachweis"), dir.path());
        QCOMPARE(files, (QStringList{dir.filePath(QStringLiteral("Rechnung 1001.pdf")),
                                     dir.filePath(QStringLiteral("Gutschrift 1002.pdf"))}));
        // Amounts are expected in German format, with a decimal comma and a trailing euro sign.
        // For example 100 × 0,50 prints as "50,00 €".
        const QString invoiceText = pdfText(files.first());
        for (const QString &expected :
             {QStringLiteral("Rechnung Nr. 1001"), QStringLiteral("Datum: 15.01.2008"), QStringLiteral("Kunde GmbH"),
              QStringLiteral("Karl Kunde"), QStringLiteral("12345 Musterstadt"), QStringLiteral("Bohrmaschine"),
              QStringLiteral("150,00 €"), QStringLiteral("Schrauben M6"), QStringLiteral("50,00 €"),
              QStringLiteral("200,00 €"), QStringLiteral("38,00 €"), QStringLiteral("238,00 €"), QStringLiteral("Brutto")}) {
            QVERIFY2(invoiceText.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + invoiceText));
        }
        // The position with POS 1 must come before POS 2 in the text, even though it was inserted
        // later.
        QVERIFY(invoiceText.indexOf(QStringLiteral("Bohrmaschine")) < invoiceText.indexOf(QStringLiteral("Schrauben")));
        QVERIFY(pdfText(files.at(1)).contains(QStringLiteral("Rücknahme Dübel")));

        // Without the PDF bit or a folder nothing is written.
        QVERIFY(printer.PrintOrderDocuments(*f.connection, {data.invoice}, OutputFlag::Csv, QString(), dir.path()).isEmpty());
        QVERIFY(printer.PrintOrderDocuments(*f.connection, {data.invoice}, OutputFlag::Pdf, QString(), QString()).isEmpty());
    }

    // Prints one statement per entitled address. Bert's list is opened first so the test can check
    // afterwards that it is restored.
    void statementsOfAllAddresses()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        StatementData data(f);
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.address = data.bert, .payout = PayoutFilter::All}));

        QTemporaryDir dir;
        PrintEngine printEngine;
        OrderDocumentPrinter documents(printEngine);
        FixedUser user;
        // The second and fourth flags are set. The checks below expect a PDF and a CSV file per
        // listed statement.
        user.options = OutputOptions{false, true, false, true, false};
        user.csvFolder = dir.path();
        StatementPrinter printer(engine, printEngine, user);
        printer.setPdfFolder(dir.path());
        // With the document printer attached, each statement also writes the documents of the
        // orders it lists. They are reported as the third callback argument.
        printer.setOrderDocuments(&documents);
        QStringList addresses;
        QList<GridOutputResult> results;
        QList<QStringList> documentFiles;
        // The callback is called once per address, in print order, with the display name, the
        // output result and the document files.
        printer.setStatementDone([&](const QString &address, const GridOutputResult &result, const QStringList &files) {
            addresses.append(address);
            results.append(result);
            documentFiles.append(files);
        });
        QList<int> progress;
        // Progress is packed as done × 100 + count, so 103 means one of three addresses is done.
        printer.setProgress([&progress](int done, int count) { progress.append(done * 100 + count); });
        printer.print(true);

        QCOMPARE(addresses, (QStringList{QStringLiteral("Anna Alpha"), QStringLiteral("Bert Beta"), QStringLiteral("Carl Ceta")}));
        // One progress step per entitled address, Carl included, though he has nothing to print.
        QCOMPARE(progress, (QList<int>{103, 203, 303}));
        // PDF only: the dialog is shown for every address with a list.
        QCOMPARE(user.dialogs, 2);
        // Carl has no orders, so he gets the "nothing" code, no PDF file and no dialog. That is
        // why the dialog count above is 2 and not 3.
        QCOMPARE(results.at(2).code, GridOutputNothing);
        QVERIFY(results.at(2).pdfFile.isEmpty());

        const QString anna = pdfText(results.at(0).pdfFile);
        // Anna's statement lists only her own invoice 1001 and not Bert's credit note 1002.
        QVERIFY2(anna.contains(QStringLiteral("Anna Alpha")) && anna.contains(QStringLiteral("1001"))
                     && !anna.contains(QStringLiteral("1002")),
                 qPrintable(anna));
        // The representative's column is shown in this mode.
        QVERIFY(anna.contains(QStringLiteral("Provsionsberechtigter")));
        QVERIFY(anna.contains(QStringLiteral("Summe/Offen Netto: 10,00 € - Brutto: 11,90 €")));
        // Only the start of the file name is fixed, the name plus "Alle Rechnungen. ". The rest is
        // not checked.
        QVERIFY(QFileInfo(results.at(0).pdfFile).fileName().startsWith(QStringLiteral("Anna Alpha Alle Rechnungen. ")));
        QCOMPARE(documentFiles.at(0), QStringList{dir.filePath(QStringLiteral("Rechnung 1001.pdf"))});
        QCOMPARE(documentFiles.at(1), QStringList{dir.filePath(QStringLiteral("Gutschrift 1002.pdf"))});
        QVERIFY(QFileInfo::exists(results.at(1).csvFile));
        QFile csv(results.at(1).csvFile);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The CSV holds quoted fields separated by semicolons, with the date as dd.MM.yyyy.
        QVERIFY(csv.readAll().contains("\"1002\";\"01.02.2008\";\"Kunde GmbH\";\"Bert Beta\""));

        // The list of the address selected before is shown again.
        QCOMPARE(engine.selectedAdressID(), data.bert);
        QCOMPARE(engine.ListedOrderIDs(), QList<int>{data.credit});
    }

    // Printing to a printer. The provider is called each time a printer is needed: it records
    // whether the user should be asked, sets 2 copies and returns a PDF writer standing in for the
    // device.
    void printedStatementsGoOutWithoutDialog()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        StatementData data(f);
        SettlementEngine engine;
        f.openSettlement(engine, {.payout = PayoutFilter::All});

        QTemporaryDir dir;
        PrintEngine printEngine;
        // The writers stay owned by this list, because the provider hands out raw pointers that
        // must stay valid until printing ends.
        QList<std::shared_ptr<QPdfWriter>> printers;
        QList<bool> asked;
        printEngine.setPrinterProvider([&](bool askForPrinter, int &copies, const QString &) -> QPagedPaintDevice * {
            asked.append(askForPrinter);
            copies = 2;
            // The files are named druck0.pdf, druck1.pdf and so on, numbered by how many writers
            // exist before the append.
            printers.append(std::make_shared<QPdfWriter>(dir.filePath(QStringLiteral("druck%1.pdf").arg(printers.size()))));
            return printers.last().get();
        });
        FixedUser user;
        user.options = OutputOptions{true, false, false, false, false};
        const GridColumns all = SettlementGridColumns();
        // The layout picked is columns 0 and 5 of the settlement grid. The dialog runs only once,
        // yet the callback checks that Bert's statement uses the same columns.
        user.pickedLayout = GridColumns{all.at(0), all.at(5)};
        StatementPrinter printer(engine, printEngine, user);
        printer.setRestoreList(false);
        QList<int> codes;
        printer.setStatementDone([&](const QString &, const GridOutputResult &result, const QStringList &) {
            codes.append(result.code);
            // The layout picked for the first statement stays for the ones without dialog.
            if (result.code != GridOutputNothing)
                QCOMPARE(result.columns, *user.pickedLayout);
        });
        printer.print(true);
        QCOMPARE(user.dialogs, 1);
        // Anna (asked for the printer), Bert (not asked again), Carl (nothing to print).
        QCOMPARE(codes, (QList<int>{2, 2, GridOutputNothing}));
        // The printer is asked for only on the first statement. Carl causes no provider call,
        // since nothing is printed for him.
        QCOMPARE(asked, (QList<bool>{true, false}));
        // The copy count set by the provider is expected to end up in the global printer defaults.
        QCOMPARE(GlobalSettings().PrinterDefaults.Copies, 2);
    }

    // A cancelled options dialog ends the whole run. After the single dialog no statement is
    // reported, not even Carl's empty one.
    void cancelledDialogStops()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        StatementData data(f);
        SettlementEngine engine;
        engine.open(*f.connection);
        PrintEngine printEngine;
        FixedUser user;
        user.options.reset();
        StatementPrinter printer(engine, printEngine, user);
        int statements = 0;
        printer.setStatementDone([&](const QString &, const GridOutputResult &, const QStringList &) { ++statements; });
        printer.print(true);
        QCOMPARE(user.dialogs, 1);
        QCOMPARE(statements, 0);
    }

    // print(false) makes one statement of the current unfiltered list. It holds both orders,
    // writes to the file given by setPdfFile, has no representative column and carries "Alle" in
    // its text.
    void singleStatementHidesRepresentative()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        StatementData data(f);
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        QTemporaryDir dir;
        PrintEngine printEngine;
        FixedUser user;
        StatementPrinter printer(engine, printEngine, user);
        printer.setPdfFile(dir.filePath(QStringLiteral("nachweis.pdf")));
        GridOutputResult result;
        printer.setStatementDone([&](const QString &, const GridOutputResult &r, const QStringList &) { result = r; });
        printer.print(false);
        QCOMPARE(result.pdfFile, dir.filePath(QStringLiteral("nachweis.pdf")));
        const QString text = pdfText(result.pdfFile);
        QVERIFY(text.contains(QStringLiteral("1001")) && text.contains(QStringLiteral("1002")));
        QVERIFY(!text.contains(QStringLiteral("Provsionsberechtigter")));
        QVERIFY(text.contains(QStringLiteral("Alle")));
    }

    // The statement saved and the list exported are journalled with their files' SHA-256.
    void outputsAreJournalled()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        StatementData data(f);
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        QTemporaryDir dir;
        PrintEngine printEngine;
        FixedUser user;
        user.options = OutputOptions{false, true, false, true, false};
        user.csvFolder = dir.path();
        StatementPrinter printer(engine, printEngine, user);
        printer.setPdfFile(dir.filePath(QStringLiteral("nachweis.pdf")));
        GridOutputResult result;
        printer.setStatementDone([&](const QString &, const GridOutputResult &r, const QStringList &) { result = r; });
        printer.print(false);
        QVERIFY(!result.pdfFile.isEmpty() && !result.csvFile.isEmpty());

        const QList<JournalEntry> entries = readJournal(*f.connection);
        // There are exactly two journal entries, the saved PDF first and the CSV export second.
        // Both name the statement with the key "Alle".
        QCOMPARE(entries.size(), 2);
        const QList<std::pair<QString, QString>> expected{{JournalAction::StatementIssued, result.pdfFile},
                                                          {JournalAction::ExportWritten, result.csvFile}};
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const JournalChange &change = entries.at(i).change;
            QCOMPARE(change.action, expected.at(i).first);
            QCOMPARE(change.objectKind, JournalObject::Statement);
            QCOMPARE(change.objectKey, QStringLiteral("Alle"));
            QFile file(expected.at(i).second);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The hash is recomputed from the file on disk. toHex() gives lowercase hex, so the
            // journalled value must be lowercase as well.
            QCOMPARE(change.after.value(QStringLiteral("SHA256")).toString(),
                     QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
            // The journal stores the absolute path, so the test compares against QFileInfo's
            // absolute form of the returned path.
            QCOMPARE(change.after.value(QStringLiteral("Datei")).toString(), QFileInfo(expected.at(i).second).absoluteFilePath());
        }
    }

    // The chart asked for goes on a page of its own after the list, counted in the page numbers.
    void appendixIsTheLastPage()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        StatementData data(f);
        SettlementEngine engine;
        QVERIFY(f.runSettlement(engine, {.payout = PayoutFilter::All}));
        QTemporaryDir dir;
        PrintEngine printEngine;
        FixedUser user;
        StatementPrinter printer(engine, printEngine, user);
        printer.setPdfFile(dir.filePath(QStringLiteral("nachweis.pdf")));
        int listedRows = -1;
        // The appendix callback runs while the work table still holds the listed rows, so it sees
        // both orders (2). It returns a 400 × 200 image filled with blue.
        printer.setAppendix([&] {
            listedRows = engine.workTable().recordCount();
            QImage chart(400, 200, QImage::Format_RGB32);
            chart.fill(Qt::blue);
            return chart;
        });
        printer.print(false);
        QCOMPARE(listedRows, 2);
        const QString text = pdfText(dir.filePath(QStringLiteral("nachweis.pdf")));
        // The list fits on page 1 and the chart takes page 2. Both footers must count 2 pages in
        // total.
        QVERIFY2(text.contains(QStringLiteral("Seite 1 von 2")) && text.contains(QStringLiteral("Seite 2 von 2")), qPrintable(text));
        // The last listed order comes before the footer of page 2, so the list is printed ahead of
        // the chart.
        QVERIFY(text.indexOf(QStringLiteral("1002")) < text.indexOf(QStringLiteral("Seite 2 von 2")));
    }
};

// Text on PDF pages needs the font database of a QGuiApplication (offscreen).
QTEST_MAIN(TestStatementPrinter)
#include "tst_statementprinter.moc"
