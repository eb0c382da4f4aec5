// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settlement/csvexport.h"
#include "settlement/layoutstore.h"
#include "settlement/outputsettings.h"
#include "settlement/provisionstempinfo.h"
#include "settlement/settlementengine.h"
#include "settlement/statementoutput.h"
#include "store/memtable.h"
#include "store/settings.h"
#include "suite/printengine.h"
#include "util/country.h"
#include "util/dates.h"
#include "util/error.h"
#include "util/usermode.h"

#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;

namespace {

// The working table's fields in memory, with rows as a run writes them.
std::unique_ptr<MemTable> commissionList(int rowCount = 2)
{
    auto table = std::make_unique<MemTable>(TProvisionsTempInfo::Fields());
    table->open();
    // Writes a field by name on the row being appended.
    auto set = [&table](const char *field, const QVariant &value) {
        table->fieldByName(QString::fromLatin1(field)).setValue(value);
    };
    for (int i = 0; i < rowCount; ++i) {
        // The samples hold a quote, umlauts and CR LF, so quoting, byte encoding and line joining
        // are all exercised.
        const bool second = i % 2 == 1;
        table->append();
        set("ID_ORDER", 1001 + i);
        set("DATE", toDateTime(second ? QDate(2008, 2, 29) : QDate(2008, 1, 15)));
        set("OrderAdress", second ? QStringLiteral("Café Süd") : QStringLiteral("Müller \"Bau\" GmbH"));
        set("Vertreter", second ? QStringLiteral("Bert Beta") : QStringLiteral("Anna Alpha"));
        set("ProvisionsInfo", second ? QStringLiteral("Fest") : QStringLiteral("Umsatz: 5 %\r\nZeile 2"));
        set("Vertreter_Provision", second ? 12.0 : 10.5);
        set("Vertreter_DirectProvsion", second ? 12.0 : 0.0);
        set("Vertreter_Provision_IsClose", second);
        set("ORGSTATUS", second ? 4 : 2);
        set("ProvisionsPayInfo", second ? QStringLiteral("05.03.2024 ausgezahlt") : QStringLiteral("Notiz\r\nzwei"));
        table->post();
    }
    // Returns the table on its first row. csvBytes moves on from here to check that the export
    // restores the row.
    table->first();
    return table;
}

// Runs pdftotext with -layout and takes its output from stdout. On a timeout after 60 s or a
// non-zero exit it returns a message with stderr, so the failing check prints that message instead
// of stopping the run. Pages in the output are separated by form feeds.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The dialog as a test answers it.
class ScriptedUser : public ListOutputUser
{
public:
    std::optional<OutputOptions> options = OutputOptions{};
    QString folderAnswer;
    bool rememberAnswer = false;
    QString csvPath;
    // Records each flag word the dialog was opened with, in order.
    QList<OutputFlags> shownWith;
    QStringList pdfs;
    QStringList csvs;
    int folderQuestions = 0;
    std::optional<GridColumns> pickedLayout; ///< the layout the user picks in the dialog
    bool cancelOutput = false;               ///< "&Abbrechen" while the output runs
    int outputsEnded = 0;

    // Besides answering, the dialog can swap the job's columns, as a layout pick would, before the
    // output uses them.
    std::optional<OutputOptions> chooseOptions(OutputFlags inputFlags, ListPrintJob &job) override
    {
        shownWith.append(inputFlags);
        if (pickedLayout)
            job.columns = *pickedLayout;
        return options;
    }
    bool outputCancelled() override { return cancelOutput; }
    void outputEnded(const GridOutputResult &) override { ++outputsEnded; }
    QString askPdfFolder(bool &remember) override
    {
        ++folderQuestions;
        remember = rememberAnswer;
        return folderAnswer;
    }
    QString csvFileName(const QString &) override { return csvPath; }
    void pdfWritten(const QString &path, bool, bool) override { pdfs.append(path); }
    void csvWritten(const QString &path, bool) override { csvs.append(path); }
};

/// A print job of the commission grid's columns over \p list, with \p layout's texts.
ListPrintJob commissionJob(DataSet &list, GridTextLayout &layout, const QString &header)
{
    // The job points at the list and the layout without owning them, so both must outlive the
    // output.
    ListPrintJob job;
    job.headerText = header;
    job.columns = SettlementGridColumns();
    job.dataSet = &list;
    job.layout = &layout;
    return job;
}

} // namespace

class TestStatementOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Also points ZONTU_HOME at m_programDir, a folder created once for the whole test object.
    void init()
    {
        countrySettings() = CountrySettings();
        ReleaseGlobalSettings();
        qputenv("ZONTU_HOME", m_programDir.path().toLocal8Bit());
    }
    void cleanup() { ReleaseGlobalSettings(); }

    void csvBytes()
    {
        auto list = commissionList();
        list->next(); // the export returns to this row
        SettlementEngine layout;
        const std::optional<QByteArray> bytes = CsvExportBytes(*list, SettlementGridColumns(), layout);
        QVERIFY(bytes);
        // Every cell is quoted and separated by ";", and lines end in CR LF. Quotes are doubled
        // and the euro sign is dropped. The info keeps only its first line, the pay info's CR LF
        // becomes a blank, and ü and é are single bytes, not UTF-8.
        const QByteArray expected =
            "\"Nummer\";\"Datum\";\"Auftrag/Adresse\";\"Provsionsberechtigter\";\"Infos\";\"Provision\";\"Ausgezahlt\";"
            "\"Rechnungsstatus\";\"Zahlinfo\"\r\n"
            "\"1001\";\"15.01.2008\";\"M\xFCller \"\"Bau\"\" GmbH\";\"Anna Alpha\";\"Umsatz: 5 %\";\"10,50\";\"offen\";"
            "\"unbezahlt\";\"Notiz zwei\"\r\n"
            "\"1002\";\"29.02.2008\";\"Caf\xE9 S\xFC" "d\";\"Bert Beta\";\"Fest\";\"Fest:  12,00\";\"bezahlt\";\"bezahlt\";"
            "\"05.03.2024 ausgezahlt\"\r\n";
        QCOMPARE(*bytes, expected);
        QCOMPARE(list->fieldByName(QStringLiteral("ID_ORDER")).asInteger(), 1002);
    }

    // The zero-width column is left out. Titles lose "/b" and "+", so "/bNum+mer" becomes
    // "Nummer".
    void csvVisibleColumnsAndTitles()
    {
        auto list = commissionList(1);
        SettlementEngine layout;
        const GridColumns columns = {{QStringLiteral("ID_ORDER"), QStringLiteral("/bNum+mer"), 40, false},
                                     {QStringLiteral("Vertreter"), QStringLiteral("Provsionsberechtigter"), 0, false},
                                     {QStringLiteral("Vertreter_Provision"), QStringLiteral("Provision+"), 59, true}};
        QCOMPARE(*CsvExportBytes(*list, columns, layout), QByteArray("\"Nummer\";\"Provision\"\r\n\"1001\";\"10,50\"\r\n"));
    }

    // The check counts its calls and cancels on the second. With a cancel, the byte export returns
    // nothing and the file export returns false without leaving a file.
    void csvCancelledWritesNothing()
    {
        auto list = commissionList(3);
        SettlementEngine layout;
        int asked = 0;
        const CancelCheck cancelAtSecondRow = [&asked] { return ++asked == 2; };
        QVERIFY(!CsvExportBytes(*list, SettlementGridColumns(), layout, cancelAtSecondRow));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.csv"));
        // Resets the counter so the file export is cancelled at the same point as the byte export.
        asked = 0;
        QVERIFY(!ExportCsvFile(path, *list, SettlementGridColumns(), layout, cancelAtSecondRow));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(ExportCsvFile(path, *list, SettlementGridColumns(), layout));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The uncancelled export has a header line plus three rows, so 4 CR LF.
        QCOMPARE(file.readAll().count("\r\n"), 4);
    }

    void pdfHoldsHeaderRowsAndSums()
    {
        auto list = commissionList();
        SettlementEngine layout;
        ListPrintJob job = commissionJob(*list, layout,
                                         QStringLiteral("Anna Alpha\nAlle Rechnungen. Bereich vom 01.01.2008 bis 31.12.2008\nUnbezahlte Provisionen"));
        job.jobTitle = QStringLiteral("PROVISIONEN");
        job.footerText = QStringLiteral("Summe/bezahlt Netto: :   12,00 € -  Brutto:   12,00 €\nSumme/Offen Netto:   10,50 € - Brutto:   12,50 €");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.pdf"));
        PrintEngine engine;
        engine.saveListAsPdf(job, path);
        // The text of the PDF with runs of blanks as one: positions decide the gaps.
        const QString text = pdfText(path).simplified();
        for (const QString &rawExpected :
             {QStringLiteral("Anna Alpha"), QStringLiteral("Bereich vom 01.01.2008 bis 31.12.2008"),
              QStringLiteral("Unbezahlte Provisionen"), QStringLiteral("Nummer"), QStringLiteral("Rechnungsstatus"),
              QStringLiteral("1001"), QStringLiteral("15.01.2008"), QStringLiteral("Umsatz: 5 %"), QStringLiteral("10,50 €"),
              QStringLiteral("Fest:  12,00 €"), QStringLiteral("unbezahlt"), QStringLiteral("05.03.2024 ausgezahlt"),
              QStringLiteral("Café Süd"), QStringLiteral("Summe/bezahlt Netto: :   12,00 € -  Brutto:   12,00 €"),
              QStringLiteral("Summe/Offen Netto:   10,50 € - Brutto:   12,50 €"), QStringLiteral("Seite 1 von 1")}) {
            // Expected texts such as "Fest:  12,00 €" contain double blanks, so they are
            // simplified the same way.
            const QString expected = rawExpected.simplified();
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        }
    }

    // 150 rows are enough to fill several pages.
    void pdfRepeatsTitlesOnEveryPage()
    {
        auto list = commissionList(150);
        SettlementEngine layout;
        ListPrintJob job = commissionJob(*list, layout, QStringLiteral("Alle"));
        job.footerText = QStringLiteral("Summe/Offen Netto:   1,00 € - Brutto:   1,00 €");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lang.pdf"));
        PrintEngine().saveListAsPdf(job, path);
        const QString text = pdfText(path);
        // The page count is the number of form feeds, one per page in pdftotext's output.
        const int pages = int(text.count(QLatin1Char('\f')));
        QVERIFY2(pages > 1, qPrintable(text.left(500)));
        QCOMPARE(int(text.count(QStringLiteral("Rechnungsstatus"))), pages);
        QVERIFY(text.contains(QStringLiteral("Seite %1 von %1").arg(pages)));
        QVERIFY(text.contains(QStringLiteral("1150")));
        QCOMPARE(int(text.count(QStringLiteral("Summe/Offen Netto"))), 1);
    }

    // One user and one request are carried through the stages in order. Later stages depend on
    // earlier flags, files and counters, so the stages cannot be reordered.
    void printGridList()
    {
        QTemporaryDir dir;
        SettlementEngine layout;
        PrintEngine engine;
        ScriptedUser user;
        GridOutputRequest request;
        request.job.columns = SettlementGridColumns();
        request.job.layout = &layout;
        request.flags = 0x01D6;
        request.pdfName = QStringLiteral("Anna Alpha\nUnbezahlte Provisionen-05.03.2024 14:30:00");

        // Nothing to output.
        MemTable empty(TProvisionsTempInfo::Fields());
        empty.open();
        request.job.dataSet = &empty;
        // An empty table ends at once with GridOutputNothing and flags 0, before the dialog opens.
        GridOutputResult result = PrintGridList(request, user, engine);
        QCOMPARE(result.code, GridOutputNothing);
        QCOMPARE(int(result.flags), 0);
        QVERIFY(user.shownWith.isEmpty());

        // "Zurück".
        auto list = commissionList();
        request.job.dataSet = list.get();
        user.options.reset();
        // The dialog returns nothing, so the run is cancelled with flags 0 after showing the
        // dialog once with the request's flags.
        result = PrintGridList(request, user, engine);
        QCOMPARE(result.code, GridOutputCancelled);
        QCOMPARE(int(result.flags), 0);
        QCOMPARE(user.shownWith, QList<OutputFlags>{0x01D6});

        // PDF and CSV: the PDF folder is asked for, the PDF named after the header.
        user.options = OutputOptions{false, true, true, true, false};
        user.folderAnswer = dir.filePath(QStringLiteral("pdf"));
        user.csvPath = dir.filePath(QStringLiteral("liste.csv"));
        result = PrintGridList(request, user, engine);
        QCOMPARE(result.code, GridOutputNoPrintout);
        QCOMPARE(int(result.flags), 0x040C);
        QCOMPARE(result.pdfFile, dir.filePath(QStringLiteral("pdf/Anna Alpha Unbezahlte Provisionen-05.03.2024 14_30_00.pdf")));
        QVERIFY(QFileInfo::exists(result.pdfFile));
        QCOMPARE(result.csvFile, user.csvPath);
        QVERIFY(QFileInfo::exists(result.csvFile));
        QCOMPARE(user.folderQuestions, 1);
        QVERIFY(GlobalSettings().PrinterDefaults.PdfFolder.isEmpty());

        // The next statement runs at once with the previous choice and never overwrites a PDF.
        request.flags = StatementRequestFlags(false, result.flags);
        result = PrintGridList(request, user, engine);
        QCOMPARE(user.shownWith.size(), 2);
        QCOMPARE(int(result.flags), 0x048C);
        QCOMPARE(result.pdfFile, dir.filePath(QStringLiteral("pdf/Anna Alpha Unbezahlte Provisionen-05.03.2024 14_30_00 (2).pdf")));

        // A PDF folder of the printer defaults needs no question.
        GlobalSettings().PrinterDefaults.PdfFolder = dir.path();
        request.flags = OutputFlag::Pdf;
        result = PrintGridList(request, user, engine);
        QCOMPARE(user.folderQuestions, 2);
        QCOMPARE(QFileInfo(result.pdfFile).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());

        // Printing without a printer: the error ends the output and is reported.
        request.flags = OutputFlag::Print | OutputFlag::Pdf;
        result = PrintGridList(request, user, engine);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.pdfFile.isEmpty());
    }

    // The layout picked in the dialog sets both the reported columns and the CSV's column order.
    // outputEnded is called once per run, including a cancelled one.
    void layoutPickedInTheDialogIsOutput()
    {
        QTemporaryDir dir;
        auto list = commissionList();
        SettlementEngine layout;
        PrintEngine engine;
        ScriptedUser user;
        user.options = OutputOptions{false, false, false, true, false};
        user.csvPath = dir.filePath(QStringLiteral("liste.csv"));
        const GridColumns all = SettlementGridColumns();
        user.pickedLayout = GridColumns{all.at(5), all.at(0)};
        GridOutputRequest request;
        request.job = commissionJob(*list, layout, QStringLiteral("Alle"));
        request.flags = OutputFlag::ShowDialog;
        GridOutputResult result = PrintGridList(request, user, engine);
        QCOMPARE(result.columns, *user.pickedLayout);
        QCOMPARE(user.outputsEnded, 1);
        QFile csv(user.csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readLine(), QByteArray("\"Provision\";\"Nummer\"\r\n"));
        csv.close();

        // "&Abbrechen" during the output: the CSV is not written.
        QVERIFY(QFile::remove(user.csvPath));
        user.cancelOutput = true;
        result = PrintGridList(request, user, engine);
        QVERIFY(result.csvFile.isEmpty());
        QVERIFY(!QFileInfo::exists(user.csvPath));
        QCOMPARE(user.outputsEnded, 2);
    }

    void printerProviderGetsTheList()
    {
        auto list = commissionList();
        SettlementEngine layout;
        ListPrintJob job = commissionJob(*list, layout, QStringLiteral("Alle"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("drucker.pdf"));
        PrintEngine engine;
        bool asked = false;
        std::unique_ptr<QPdfWriter> printer;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The provider receives the ask flag passed to printList and sets the copy count through
        // its reference. printList returns that count, 3.
        engine.setPrinterProvider([&](bool askForPrinter, int &copies, const QString &) -> QPagedPaintDevice * {
            asked = askForPrinter;
            copies = 3;
            printer = std::make_unique<QPdfWriter>(&file);
            return printer.get();
        });
        QCOMPARE(engine.printList(job, true), 3);
        QVERIFY(asked);
        // The writer is destroyed before the file it writes to is closed, and only then is the PDF
        // read back.
        printer.reset();
        file.close();
        QVERIFY(pdfText(path).simplified().contains(QStringLiteral("Fest: 12,00 €")));
    }

    // Layouts are kept per list key in USERGRIDOUT.TXT in the given folder. The second store only
    // sees what the first one left in that folder.
    void layoutStore()
    {
        QTemporaryDir folder;
        const GridColumns columns = {{QStringLiteral("ID_ORDER"), QStringLiteral("Nummer"), 66, false},
                                     {QStringLiteral("Vertreter_Provision"), QStringLiteral("Provision"), 80, true}};
        const QString key = QStringLiteral("Provisionen{6DDZ818E-05F3-424F-B12F-20FC99B93728}");
        int first = 0;
        int second = 0;
        {
            LayoutStore store(folder.path());
            store.load();
            QVERIFY(store.layouts(key).isEmpty());
            first = store.add(key, QStringLiteral("Standard"), columns);
            second = store.add(key, QStringLiteral("Kurz"), GridColumns{columns.at(1)});
            store.add(QStringLiteral("Andere Liste"), QStringLiteral("Fremd"), columns);
            QVERIFY(first != second);
            QCOMPARE(store.path(), folder.filePath(QStringLiteral("USERGRIDOUT.TXT")));
        }
        LayoutStore store(folder.path());
        store.load();
        QList<StoredLayout> layouts = store.layouts(key);
        QCOMPARE(layouts.size(), 2);
        QCOMPARE(layouts.at(0).name, QStringLiteral("Standard"));
        QCOMPARE(layouts.at(0).columns.size(), 2);
        QCOMPARE(layouts.at(0).columns.at(1).width, 80);
        QCOMPARE(layouts.at(0).columns.at(1).title, QStringLiteral("Provision"));

        // The first call puts "Kurz" before "Standard". The second call returns false, and the
        // order stays as checked below.
        QVERIFY(store.exchangeWithNeighbour(second, true));
        QVERIFY(!store.exchangeWithNeighbour(second, false));
        layouts = store.layouts(key);
        QCOMPARE(layouts.at(0).name, QStringLiteral("Kurz"));
        QCOMPARE(layouts.at(1).name, QStringLiteral("Standard"));
        // Renames the first layout to "Neu" with both columns, removes "Standard", and rejects an
        // unknown id.
        QVERIFY(store.replace(layouts.at(0).id, QStringLiteral("Neu"), columns));
        QVERIFY(store.remove(layouts.at(1).id));
        QVERIFY(!store.remove(99999));

        LayoutStore reread(folder.path());
        reread.load();
        layouts = reread.layouts(key);
        QCOMPARE(layouts.size(), 1);
        QCOMPARE(layouts.at(0).name, QStringLiteral("Neu"));
        // The reread columns are compared with an encode/decode round trip, so only what the
        // stored form carries has to survive.
        QCOMPARE(layouts.at(0).columns, DecodeColumnSet(EncodeColumnSet(columns)));
        QCOMPARE(reread.layouts(QStringLiteral("Andere Liste")).size(), 1);
    }

    void columnSetForm()
    {
        const GridColumns grid = SettlementGridColumns();
        // Lines are field, width and title separated by TAB. The malformed line "kaputt" and the
        // unknown field NICHTDA add no columns, since the size stays that of the grid.
        const QByteArray stored = "Vertreter_Provision\t100\tBetrag\r\nDATE\t0\tDatum\r\nkaputt\r\nNICHTDA\t5\tX\r\n";
        const GridColumns applied = ApplyColumnSet(grid, DecodeColumnSet(stored));
        QCOMPARE(applied.size(), grid.size());
        QCOMPARE(applied.at(0).field, QStringLiteral("Vertreter_Provision"));
        QCOMPARE(applied.at(0).width, 100);
        QCOMPARE(applied.at(0).title, QStringLiteral("Betrag"));
        // The stored entry changes the width and title but keeps the grid's right alignment.
        QVERIFY(applied.at(0).alignRight);
        QCOMPARE(applied.at(1).field, QStringLiteral("DATE"));
        QCOMPARE(applied.at(1).width, 0);
        // Listed fields come first in stored order. The unlisted ID_ORDER follows with width 0.
        QCOMPARE(applied.at(2).field, QStringLiteral("ID_ORDER"));
        QCOMPARE(applied.at(2).width, 0);
        // An empty set returns the grid unchanged.
        QCOMPARE(ApplyColumnSet(grid, {}), grid);
    }

    // Bytes that do not form the store's table, including an unbalanced quote, make load throw
    // Error instead of returning empty.
    void damagedLayoutFileIsReported()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("USERGRIDOUT.TXT")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02 kein Tabellenformat \"\n\"\"");
        file.close();
        LayoutStore store(folder.path());
        bool raised = false;
        try {
            store.load();
        } catch (const Error &) {
            raised = true;
        }
        QVERIFY(raised);
    }

    void storedOutputOptions()
    {
        QTemporaryDir folder;
        // An empty folder gives the defaults: PDF and open PDF only.
        const OutputOptions defaults = ReadStoredOutputOptions(folder.path());
        QVERIFY(!defaults.print && defaults.pdf && defaults.openPdf && !defaults.csv && !defaults.openCsv);
        const OutputOptions chosen{true, false, true, true, false};
        WriteStoredOutputOptions(chosen, folder.path());
        const OutputOptions read = ReadStoredOutputOptions(folder.path());
        QCOMPARE(read.print, true);
        QCOMPARE(read.pdf, false);
        QCOMPARE(read.openPdf, true);
        QCOMPARE(read.csv, true);
        QCOMPARE(read.openCsv, false);
        QFile file(folder.filePath(QStringLiteral("UserMode.INI")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray ini = file.readAll();
        // Each option is stored as 1 or 0 under its own key: print true gives
        // TFGridPrinterClass1=1 and pdf false gives TFGridPrinterClass2=0.
        QVERIFY(ini.contains("TFGridPrinterClass1=1"));
        QVERIFY(ini.contains("TFGridPrinterClass2=0"));
    }

    // The text is family, size, colour and bold, separated by commas. A size that is not a number
    // falls back to 10, an empty or missing colour to clblack, and "bold" or "fsBold" set bold.
    void textFontSpec_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("bold");
        QTest::newRow("default") << "TAHOMA,10,clblack,bold" << "TAHOMA" << 10 << "clblack" << true;
        QTest::newRow("plain") << "Arial,12,clred," << "Arial" << 12 << "clred" << false;
        QTest::newRow("size no number") << "Arial,gross,clblue,fsBold" << "Arial" << 10 << "clblue" << true;
        QTest::newRow("colour kept when empty") << "Arial,9,,bold" << "Arial" << 9 << "clblack" << true;
        QTest::newRow("parts missing") << "Verdana" << "Verdana" << 10 << "clblack" << false;
    }

    void textFontSpec()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(QString, color);
        QFETCH(bool, bold);
        const TextFontSpec spec = ParseTextFontSpec(text);
        QCOMPARE(spec.family, family);
        QCOMPARE(spec.pointSize, size);
        QCOMPARE(spec.colorName, color);
        QCOMPARE(spec.bold, bold);

        // The default is written back when read.
        QTemporaryDir folder;
        // Reading from an empty folder returns the default spec and stores its text, which the raw
        // read below then finds.
        QCOMPARE(ReadStoredTextFont(folder.path()), TextFontSpec());
        QCOMPARE(ReadUserModeString(QStringLiteral("TFGridPrinterClass.Text.Default.Font"), QString(), folder.path()),
                 QStringLiteral("TAHOMA,10,clblack,bold"));
    }

private:
    // Created once with the test object and shared by every test function through ZONTU_HOME.
    QTemporaryDir m_programDir;
};

// Text on PDF pages needs the font database of a QGuiApplication (offscreen).
QTEST_MAIN(TestStatementOutput)
#include "tst_statementoutput.moc"
