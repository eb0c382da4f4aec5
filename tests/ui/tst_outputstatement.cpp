// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "outputtesting.h"
#include "settlement/layoutstore.h"
#include "ui/output/announcepdf.h"
#include "util/inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

using namespace prov;
using namespace prov::test;

namespace {

// The PDF files in the folder, sorted by name and with full paths, so they can be compared with
// the paths the scripted dialogs recorded as opened.
QStringList pdfFiles(const QString &folder)
{
    QStringList files;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files.append(QDir(folder).filePath(name));
    return files;
}

// Sets only the three output options; the "open" options keep their current state.
void tickOnly(ui::TFGridPrinterClass &dialog, bool print, bool pdf, bool csv)
{
    dialog.printOption()->setChecked(print);
    dialog.pdfOption()->setChecked(pdf);
    dialog.csvOption()->setChecked(csv);
}

// The user ticks only "Drucken" and presses F3.
void printOnly(ui::TFGridPrinterClass &dialog)
{
    tickOnly(dialog, true, false, false);
    QTest::keyClick(&dialog, Qt::Key_F3);
}

// The statement of one list and those of all addresses.
void addModes()
{
    QTest::addColumn<bool>("allAddresses");
    QTest::newRow("one list") << false;
    QTest::newRow("all addresses") << true;
}

} // namespace

class TestOutputStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without answerOutput the dialog's default choices are used. They must give one dialog, one
    // folder question and one PDF holding Anna's orders 1001 and 1002 but not 1003.
    void defaultChoicesGiveOnePdf()
    {
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(s.anna);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        // The answered folder does not exist yet; the PDF found there shows the output creates it.
        dialogs.folderAnswer = dir.filePath(QStringLiteral("pdf"));

        ui::PrintSettlementStatements(s.screen(false));

        QCOMPARE(dialogs.outputDialogs, 1);
        QCOMPARE(dialogs.folderQuestions, 1);
        const QStringList files = pdfFiles(dialogs.folderAnswer);
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(files.first());
        QVERIFY2(text.contains(QStringLiteral("Anna Alpha")) && text.contains(QStringLiteral("1001"))
                     && text.contains(QStringLiteral("1002")) && !text.contains(QStringLiteral("1003")),
                 qPrintable(text));
        // The total line uses a decimal comma and the euro sign.
        QVERIFY2(text.contains(QStringLiteral("Summe/Offen Netto: 14,50 € - Brutto: 17,26 €")), qPrintable(text));
        // One list: the representative's column is left out.
        QVERIFY(!text.contains(QStringLiteral("Provsionsberechtigter")));
        // The clipboard holds the file's URL as the file is named; the PDF is opened afterwards.
        const QString url = QApplication::clipboard()->text();
        QCOMPARE(url, ui::FileUrl(files.first()));
        QCOMPARE(QUrl(url).toLocalFile(), files.first());
        QCOMPARE(dialogs.opened, files);
        QVERIFY(messages.shown.isEmpty());
        // The folder is the PDF folder from now on.
        const IniFile tovik(QDir(s.f.database.programDir()).filePath(QStringLiteral("TOVIK.INI")));
        // Both sides are made absolute, since the INI entry may hold the path in another form.
        QCOMPARE(QDir(tovik.readString(QStringLiteral("PDF"), QStringLiteral("BackupDir"))).absolutePath(),
                 QDir(dialogs.folderAnswer).absolutePath());
    }

    // For all addresses and printing only, the dialog comes once for the whole run, and the chosen
    // 3 copies are passed to every print job.
    void allAddressesPrintedWithOneDialog()
    {
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(s.bert);
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        dialogs.printFolder = dir.path();
        dialogs.chosenCopies = 3;
        dialogs.answerOutput = printOnly;

        ui::PrintSettlementStatements(s.screen(true, true));

        QCOMPARE(dialogs.outputDialogs, 1);
        QCOMPARE(dialogs.printerQuestions, 1);
        // Each statement is followed by the documents of its orders; Carl has nothing to print.
        QStringList titles;
        for (const ScriptedOutputDialogs::PrintJob &job : dialogs.printed) {
            titles.append(job.title);
            QCOMPARE(job.copies, 3);
        }
        const QString statement = QStringLiteral("PROVISIONEN");
        const QString document = QStringLiteral("Provisionsnachweis");
        // Five jobs: Anna's statement with her two documents (1001, 1002), then Bert's statement
        // with one document (1003).
        QCOMPARE(titles, (QStringList{statement, document, document, statement, document}));
        const QString anna = pdfText(dialogs.printed.at(0).file);
        QVERIFY2(anna.contains(QStringLiteral("Anna Alpha")) && anna.contains(QStringLiteral("Provsionsberechtigter")),
                 qPrintable(anna));
        QVERIFY(pdfText(dialogs.printed.at(1).file).contains(QStringLiteral("1001")));
        QVERIFY(pdfText(dialogs.printed.at(3).file).contains(QStringLiteral("Bert Beta")));
        QVERIFY(pdfText(dialogs.printed.at(4).file).contains(QStringLiteral("1003")));
        // The chosen printer becomes the default printer in the global settings.
        QCOMPARE(GlobalSettings().PrinterDefaults.PrinterName, QStringLiteral("Testdrucker"));
    }

    // For all addresses with the default PDF choice, the dialog comes once per address, twice
    // here. The folder is not asked because a PDF folder is already set; both PDFs are opened and
    // nothing is printed.
    void pdfOnlyAsksForEveryAddress()
    {
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(0);
        QTemporaryDir dir;
        GlobalSettings().PrinterDefaults.PdfFolder = dir.path();
        ScriptedOutputDialogs dialogs;

        ui::PrintSettlementStatements(s.screen(true));

        QCOMPARE(dialogs.outputDialogs, 2);
        QCOMPARE(dialogs.folderQuestions, 0);
        const QStringList files = pdfFiles(dir.path());
        QCOMPARE(files.size(), 2);
        QCOMPARE(dialogs.opened.size(), 2);
        QVERIFY(dialogs.printed.isEmpty());
    }

    void backEndsTheStatements_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Zurück") << false;
        QTest::newRow("Esc") << true;
    }

    // Both "Zurück" and Esc end the run after the first dialog, before any PDF is written.
    void backEndsTheStatements()
    {
        QFETCH(bool, byKey);
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(0);
        QTemporaryDir dir;
        GlobalSettings().PrinterDefaults.PdfFolder = dir.path();
        ScriptedOutputDialogs dialogs;
        dialogs.answerOutput = [byKey](ui::TFGridPrinterClass &dialog) {
            if (byKey)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
        };

        ui::PrintSettlementStatements(s.screen(true));

        QCOMPARE(dialogs.outputDialogs, 1);
        QVERIFY(pdfFiles(dir.path()).isEmpty());
    }

    // The stored layout "Kurz" holds columns 5, 0 and 6, in that order. The dialog opens with it,
    // so the CSV header and the PDF show only those three.
    void chosenLayoutDecidesTheColumns()
    {
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(s.anna);
        const GridColumns all = SettlementGridColumns();
        LayoutStore store;
        store.load();
        store.add(s.grid->objectName() + StatementScreenFixture::LayoutKey, QStringLiteral("Kurz"),
                  {all.at(5), all.at(0), all.at(6)});
        const QByteArray gridBefore = s.grid->horizontalHeader()->saveState();
        QTemporaryDir dir;
        GlobalSettings().PrinterDefaults.PdfFolder = dir.path();
        ScriptedOutputDialogs dialogs;
        dialogs.csvPath = dir.filePath(QStringLiteral("liste.csv"));
        GridColumns shownInDialog;
        dialogs.answerOutput = [&](ui::TFGridPrinterClass &dialog) {
            shownInDialog = dialog.columns();
            tickOnly(dialog, false, true, true);
            QTest::keyClick(&dialog, Qt::Key_Return);
        };

        ui::PrintSettlementStatements(s.screen(false));

        // The first stored layout is chosen when the dialog opens.
        QCOMPARE(VisibleColumns(shownInDialog).size(), 3);
        QFile csv(dialogs.csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // CSV cells are quoted and separated by semicolons, and each line ends in CRLF.
        QCOMPARE(csv.readLine(), QByteArray("\"Provision\";\"Nummer\";\"Ausgezahlt\"\r\n"));
        const QStringList files = pdfFiles(dir.path());
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(files.first());
        QVERIFY2(text.contains(QStringLiteral("Provision Nummer Ausgezahlt")) && !text.contains(QStringLiteral("Zahlinfo"))
                     && !text.contains(QStringLiteral("Datum")),
                 qPrintable(text));
        // The screen's grid shows its own layout again.
        QCOMPARE(s.grid->horizontalHeader()->saveState(), gridBefore);
    }

    // The window's CSV holds a name that begins like a formula as text; the amounts stay numbers.
    void csvFormulasAreText()
    {
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        const QString hostile = QStringLiteral("=HYPERLINK(\"http://example.com\";\"klick\")");
        // Order 1004 has a name starting with "=" and an info starting with "@", both read as
        // formulas by spreadsheet programs.
        s.f.addOrder({1004, QDate(2008, 4, 1), PotCreditNote, StatusUnpaid, s.customer, hostile, s.anna,
                      QStringLiteral("Anna Alpha"), -7.62, 0, false, false, {QStringLiteral("@SUM(1+1)*cmd|' /C calc'!A0")}});
        s.runFor(s.anna);
        QTemporaryDir dir;
        ScriptedOutputDialogs dialogs;
        dialogs.csvPath = dir.filePath(QStringLiteral("liste.csv"));
        dialogs.answerOutput = [](ui::TFGridPrinterClass &dialog) {
            tickOnly(dialog, false, false, true);
            QTest::keyClick(&dialog, Qt::Key_F3);
        };

        ui::PrintSettlementStatements(s.screen(false));

        QFile csv(dialogs.csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        const QByteArray row = lines.at(3);
        // Text cells that start with "=" or "@" get an apostrophe in front and their inner quotes
        // doubled. The amount -7,62 starts with "-" but stays an unprefixed number.
        QVERIFY2(row.startsWith("\"1004\";\"01.04.2008\";\"'=HYPERLINK(\"\"http://example.com\"\";\"\"klick\"\")\";"),
                 row.constData());
        QVERIFY2(row.contains(";\"'@SUM(1+1)*cmd|' /C calc'!A0\";\"-7,62\";"), row.constData());
    }

    void screenIsBackAfterTheOutput_data()
    {
        addModes();
    }

    // The user's own header arrangement must be the same after the output. The representative's
    // column (section 3) is shown during the dialog only when all addresses are printed.
    void screenIsBackAfterTheOutput()
    {
        QFETCH(bool, allAddresses);
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(s.bert);
        // The user's own arrangement: "Zahlinfo" first, "Infos" hidden, "Vertreter" narrow.
        QHeaderView *header = s.grid->horizontalHeader();
        header->moveSection(8, 0);
        header->setSectionHidden(4, true);
        header->resizeSection(3, 40);
        const QByteArray before = header->saveState();
        QTemporaryDir dir;
        GlobalSettings().PrinterDefaults.PdfFolder = dir.path();
        ScriptedOutputDialogs dialogs;
        // Starts at -1, so a hook that never runs fails the comparison with both 0 and 1.
        int vertreterShown = -1;
        dialogs.answerOutput = [&](ui::TFGridPrinterClass &dialog) {
            vertreterShown = !header->isSectionHidden(3);
            QTest::keyClick(&dialog, Qt::Key_F3);
        };

        ui::PrintSettlementStatements(s.screen(allAddresses));

        QCOMPARE(vertreterShown, int(allAddresses));
        QCOMPARE(header->saveState(), before);
        // The screen is set back to Bert's list: only his order is listed, and the progress bar is
        // hidden.
        QCOMPARE(s.engine.selectedAdressID(), s.bert);
        QCOMPARE(s.engine.ListedOrderIDs(), QList<int>{s.orders.at(2)});
        QVERIFY(!s.progress->isVisible());
    }

    void withoutPrinterTheUserIsTold()
    {
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(0);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        // An empty printer list makes printing impossible. The user gets one message saying no
        // printer is set up, and no job is sent.
        dialogs.printers = QStringList();
        dialogs.answerOutput = printOnly;

        ui::PrintSettlementStatements(s.screen(true));

        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(QStringLiteral("kein Drucker eingerichtet")), qPrintable(messages.shown.first()));
        QVERIFY(dialogs.printed.isEmpty());
    }

    void cancelledPrinterQuestionPrintsNothing_data()
    {
        addModes();
    }

    // Cancelling the printer question prints nothing in either mode. The output dialog and the
    // printer question each come exactly once.
    void cancelledPrinterQuestionPrintsNothing()
    {
        QFETCH(bool, allAddresses);
        StatementScreenFixture s;
        PROV_REQUIRE_DATABASE(s.f.database);
        s.runFor(s.anna);
        ScriptedOutputDialogs dialogs;
        dialogs.printerAnswer = false;
        QTemporaryDir dir;
        dialogs.printFolder = dir.path();
        dialogs.answerOutput = printOnly;

        ui::PrintSettlementStatements(s.screen(allAddresses, true));

        QCOMPARE(dialogs.outputDialogs, 1);
        QCOMPARE(dialogs.printerQuestions, 1);
        QVERIFY(dialogs.printed.isEmpty());
    }
};

QTEST_MAIN(TestOutputStatement)
#include "tst_outputstatement.moc"
