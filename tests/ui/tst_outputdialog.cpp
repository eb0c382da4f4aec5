// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "outputtesting.h"
#include "settlement/layoutstore.h"
#include "settlement/outputsettings.h"
#include "settlement/provisionstempinfo.h"
#include "store/memtable.h"
#include "ui/output/announcepdf.h"
#include "ui/output/layoutpanel.h"
#include "ui/output/outputgrid.h"
#include "ui/output/windowlistoutput.h"
#include "util/usermode.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

using namespace prov;
using namespace prov::test;

namespace {

/// A grid over an empty commission list, with the commission grid's columns.
struct GridFixture
{
    // The MemTable takes the commission temp-info fields; open() must come before the tests append
    // and post rows.
    GridFixture() : list(TProvisionsTempInfo::Fields())
    {
        list.open();
        QList<DataSetColumn> columns;
        // Each grid column becomes a DataSetColumn with the same field, title and width, so the
        // view starts with the commission grid's own sizes.
        for (const GridColumn &column : SettlementGridColumns())
            columns.append({column.field, column.title, column.width});
        // The object name is part of the layout key: name plus the grid's "{KEY}" gives
        // "I_DBGrid1{KEY}", under which the layouts test finds stored layouts.
        view.setObjectName(QStringLiteral("I_DBGrid1"));
        // The model is parented to the view, so it is deleted together with it.
        view.setModel(new DataSetModel(&list, columns, &view));
        for (int column = 0; column < columns.size(); ++column)
            view.horizontalHeader()->resizeSection(column, columns.at(column).width);
        view.horizontalHeader()->setStretchLastSection(true);
    }

    // The fields of the columns the OutputGrid currently reports visible, in their shown order;
    // tests compare this list to see which layout the grid applies.
    QStringList visibleFields() const
    {
        QStringList fields;
        for (const GridColumn &column : VisibleColumns(grid.columns()))
            fields.append(column.field);
        return fields;
    }

    MemTable list;
    QTableView view;
    // The grid is declared after view, so the view exists when the grid is built on it; members
    // are destroyed in reverse order, so the grid goes before the view.
    ui::OutputGrid grid{&view, QStringLiteral("{KEY}"), SettlementGridColumns()};
};

} // namespace

class TestOutputDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a fresh temporary home in ZONTU_HOME, so stored dialog choices and the layout
    // file of one test never reach the next.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("ZONTU_HOME", m_home->path().toLocal8Bit());
    }

    // The first dialog lives in its own scope so that it is destroyed, and its choices stored,
    // before the second dialog reads them back. A fresh home starts with default options: "open
    // PDF" enabled and "open CSV" disabled.
    void storedChoicesSurviveARestart()
    {
        {
            ui::TFGridPrinterClass dialog(0x01D6, SettlementGridColumns(), nullptr);
            QCOMPARE(dialog.ticked(), OutputOptions{});
            QVERIFY(dialog.openPdfOption()->isEnabled());
            QVERIFY(!dialog.openCsvOption()->isEnabled());
            dialog.printOption()->setChecked(true);
            dialog.pdfOption()->setChecked(false);
            dialog.csvOption()->setChecked(true);
            dialog.openCsvOption()->setChecked(true);
        }
        // The stored choices are already in the user settings once the first dialog is gone.
        QCOMPARE(ReadUserModeBool(QStringLiteral("TFGridPrinterClass1"), false), true);
        ui::TFGridPrinterClass again(0x01D6, SettlementGridColumns(), nullptr);
        // The restored options match what was ticked. "Open PDF" follows its unticked PDF option
        // and is greyed out, while "open CSV" follows its ticked CSV option and is enabled.
        QCOMPARE(again.ticked(), (OutputOptions{true, false, true, true, true}));
        QVERIFY(!again.openPdfOption()->isEnabled());
        QVERIFY(again.openCsvOption()->isEnabled());
    }

    // Each row ticks some outputs on a dialog built from the row's flags and states whether
    // "Continue" may be used. In the "hidden" rows an option that is ticked but hidden does not
    // count, so only the row where a visible option stays ticked is enabled.
    void continueNeedsAnOutput_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing") << 0x0040 << false << false << false << false;
        QTest::newRow("print") << 0x0040 << true << false << false << true;
        QTest::newRow("pdf") << 0x0040 << false << true << false << true;
        QTest::newRow("csv") << 0x0040 << false << false << true << true;
        QTest::newRow("print hidden") << 0x1040 << true << false << false << false;
        QTest::newRow("pdf hidden") << 0x2040 << true << true << false << true;
        QTest::newRow("csv hidden") << 0x4040 << false << false << true << false;
    }

    void continueNeedsAnOutput()
    {
        QFETCH(int, input);
        QFETCH(bool, print);
        QFETCH(bool, pdf);
        QFETCH(bool, csv);
        QFETCH(bool, enabled);
        // OutputFlags wraps the row's int so the constructor gets the flag type.
        ui::TFGridPrinterClass dialog(OutputFlags(input), SettlementGridColumns(), nullptr);
        dialog.printOption()->setChecked(print);
        dialog.pdfOption()->setChecked(pdf);
        dialog.csvOption()->setChecked(csv);
        QCOMPARE(dialog.continueButton()->isEnabled(), enabled);
        dialog.show();
        // F3 continues only when the button is enabled, so outputChosen must equal the enabled
        // state.
        QTest::keyClick(&dialog, Qt::Key_F3);
        QCOMPARE(dialog.outputChosen(), enabled);
    }

    // The dialog is shown first because isVisible() is false for widgets of a window never shown.
    // 0x0040 shows every part; 0xF041 must hide all seven listed ones.
    void inputHidesParts()
    {
        ui::TFGridPrinterClass all(0x0040, SettlementGridColumns(), nullptr);
        all.show();
        QVERIFY(all.layoutPanel()->isVisible() && all.textButton()->isVisible() && all.printOption()->isVisible());
        ui::TFGridPrinterClass none(0xF041, SettlementGridColumns(), nullptr);
        none.show();
        for (QWidget *part : std::initializer_list<QWidget *>{none.layoutPanel(), none.textButton(), none.printOption(),
                                                              none.pdfOption(), none.openPdfOption(), none.csvOption(),
                                                              none.openCsvOption()})
            QVERIFY2(!part->isVisible(), qPrintable(part->objectName()));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("output");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("F3") << int(Qt::Key_F3) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
    }

    // After Enter or F3 the dialog stays open and shows progress. After Esc it closes without
    // output.
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, output);
        ui::TFGridPrinterClass dialog(0x01D6, SettlementGridColumns(), nullptr);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key(key));
        QCOMPARE(dialog.outputChosen(), output);
        QCOMPARE(dialog.showsProgress(), output);
        QCOMPARE(dialog.isVisible(), output);
        if (!output)
            return;
        // While the output runs Esc stops it at its next step.
        QVERIFY(!dialog.outputStep());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // outputStep() is what the running output checks at each step; it turns true only after
        // Esc was pressed during the output.
        QVERIFY(dialog.outputStep());
        // finishOutput() ends the progress and closes the dialog.
        dialog.finishOutput();
        QVERIFY(!dialog.isVisible());
    }

    // Three rows, with order IDs 1000 to 1002, are exported as CSV only. Cancel is clicked after
    // Continue, once the export lets events through. The result must carry flag 0x0400, no CSV
    // path, and no file at the chosen path.
    void cancelStopsTheCsvExport()
    {
        GridFixture g;
        for (int i = 0; i < 3; ++i) {
            g.list.append();
            g.list.fieldByName(QStringLiteral("ID_ORDER")).setInteger(1000 + i);
            g.list.post();
        }
        QTemporaryDir dir;
        ScriptedOutputDialogs dialogs;
        dialogs.csvPath = dir.filePath(QStringLiteral("liste.csv"));
        dialogs.answerOutput = [](ui::TFGridPrinterClass &dialog) {
            dialog.pdfOption()->setChecked(false);
            dialog.openPdfOption()->setChecked(false);
            dialog.csvOption()->setChecked(true);
            QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
            // "&Abbrechen" is clicked as soon as the output lets the user through.
            QTimer::singleShot(0, dialog.cancelButton(), [&dialog] {
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            });
        };
        SettlementEngine layout;
        GridOutputRequest request;
        request.job.layout = &layout;
        request.job.dataSet = &g.list;
        request.flags = 0x0040;
        // PrintGridList opens the dialog through the scripted hooks; passing the grid lets the
        // dialog read and change its columns.
        const GridOutputResult result = ui::PrintGridList(request, g.grid, nullptr);
        QCOMPARE(int(result.flags), 0x0400);
        QVERIFY(result.csvFile.isEmpty());
        QVERIFY(!QFileInfo::exists(dialogs.csvPath));
    }

    // A confirmed edit replaces the header. A cancelled edit, the empty optional, keeps the
    // request's headerText.
    void textEditsTheHeader_data()
    {
        QTest::addColumn<std::optional<QString>>("edited");
        QTest::addColumn<QString>("header");
        QTest::newRow("confirmed") << std::optional<QString>(QStringLiteral("Kopf für Herrn Alpha")) << QStringLiteral("Kopf für Herrn Alpha");
        QTest::newRow("cancelled") << std::optional<QString>() << QStringLiteral("Alle Rechnungen");
    }

    void textEditsTheHeader()
    {
        QFETCH(std::optional<QString>, edited);
        QFETCH(QString, header);
        GridFixture g;
        g.list.append();
        g.list.fieldByName(QStringLiteral("ID_ORDER")).setInteger(1001);
        g.list.post();
        QTemporaryDir dir;
        // The PDF folder points into the temporary directory, so the output file lands there.
        GlobalSettings().PrinterDefaults.PdfFolder = dir.path();
        ScriptedOutputDialogs dialogs;
        dialogs.editedText = edited;
        dialogs.answerOutput = [](ui::TFGridPrinterClass &dialog) {
            QTest::mouseClick(dialog.textButton(), Qt::LeftButton);
            QTest::keyClick(&dialog, Qt::Key_F3);
        };
        SettlementEngine layout;
        GridOutputRequest request;
        request.job.layout = &layout;
        request.job.dataSet = &g.list;
        request.job.headerText = QStringLiteral("Alle Rechnungen");
        request.flags = 0x0040;
        request.pdfName = QStringLiteral("Liste");
        const GridOutputResult result = ui::PrintGridList(request, g.grid, nullptr);
        QVERIFY(QFileInfo::exists(result.pdfFile));
        const QString text = pdfText(result.pdfFile);
        // The PDF text must begin with the header, so the header is drawn before the list.
        QVERIFY2(text.startsWith(header), qPrintable(text));
        ReleaseGlobalSettings();
    }

    // For a file that does not exist, AnnouncePdf reports only the timeout. Once the file exists,
    // it names it with & escaped, links the folder and the file, puts the file URL on the
    // clipboard and says so in the help text.
    void announcePdf()
    {
        QTemporaryDir dir;
        // The name holds "&" and blanks, to check the escaping in the message and in the URL.
        const QString path = dir.filePath(QStringLiteral("Anna & Bert 05.03.2024 14_30_00.pdf"));
        RecordingMessageHandler messages;
        ui::AnnouncePdf(path, false);
        QCOMPARE(messages.shown, QStringList{QStringLiteral("Die PDF-Datei wurde innerhalb des <B>Zeitlimits (3 Min)</B> nicht erzeugt.")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        messages.clear();
        ui::AnnouncePdf(path, false);
        QCOMPARE(messages.shown.size(), 1);
        const QString &text = messages.shown.first();
        QVERIFY2(text.contains(QStringLiteral("Anna &amp; Bert 05.03.2024 14_30_00.pdf<BR><BR>")), qPrintable(text));
        // The folder link is the HTML-escaped absolute folder path with a trailing slash.
        QVERIFY2(text.contains(QStringLiteral("<A href=\"file://") + QFileInfo(path).absolutePath().toHtmlEscaped()
                               + QStringLiteral("/\">Klicken Sie hier</A>, um den entsprechenden <B>Ordner</B> zu öffnen.")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<A href=\"file://") + QFileInfo(path).absoluteFilePath().toHtmlEscaped()
                               + QStringLiteral("\">Klicken Sie hier</A>, um die <B>Datei</B> zu öffnen.")),
                 qPrintable(text));
        QVERIFY(messages.helpTexts.last().contains(QStringLiteral("Der Dateiname befindet sich jetzt in der Zwischenablage.")));
        // The clipboard holds a file URL that maps back to the absolute file path.
        QCOMPARE(QUrl(QApplication::clipboard()->text()).toLocalFile(), QFileInfo(path).absoluteFilePath());
    }

    void layouts()
    {
        GridFixture g;
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        const QStringList allFields = g.visibleFields();
        const QString key = QStringLiteral("I_DBGrid1{KEY}");
        // "Neu": "Datum" unticked and "Provision" moved before "Infos", stored as "Kurz".
        dialogs.answerColumns = [](ui::GridColumnsDialog &dialog) {
            // Unticks row 1, selects row 5 and moves it up, then sets its width to 120 and
            // accepts. The hook's return value tells whether the dialog was accepted.
            dialog.columnList()->item(1)->setCheckState(Qt::Unchecked);
            dialog.columnList()->setCurrentRow(5);
            QTest::mouseClick(dialog.upButton(), Qt::LeftButton);
            dialog.widthEdit()->setValue(120);
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted;
        };
        // The name typed when the new layout is asked for.
        messages.inputAnswers = {QStringLiteral("Kurz")};
        // The visible fields the new layout must give, in this order.
        const QStringList shortFields{QStringLiteral("ID_ORDER"),     QStringLiteral("OrderAdress"),
                                      QStringLiteral("Vertreter"),    QStringLiteral("Vertreter_Provision"),
                                      QStringLiteral("ProvisionsInfo"), QStringLiteral("Vertreter_Provision_IsClose"),
                                      QStringLiteral("ORGSTATUS"),    QStringLiteral("ProvisionsPayInfo")};
        {
            // The dialog is given the grid itself, so a chosen layout changes the grid's columns
            // while the dialog is open.
            ui::TFGridPrinterClass dialog(0x0040, g.grid.columns(), &g.grid);
            dialog.show();
            // Sizing to the view is off while layouts are tried.
            QVERIFY(!g.grid.autoSizing());
            QVERIFY(dialog.layoutPanel()->list()->topLevelItemCount() == 0);
            QTest::mouseClick(dialog.layoutPanel()->button(QStringLiteral("Neu")), Qt::LeftButton);
            QCOMPARE(messages.inputs.size(), 1);
            QCOMPARE(dialog.layoutPanel()->list()->topLevelItemCount(), 1);
            QCOMPARE(g.visibleFields(), shortFields);
            // The moved column sits at visible index 3: it moved from row 5 to row 4, and the
            // unticked row 1 before it drops one position.
            QCOMPARE(VisibleColumns(dialog.columns()).at(3).width, 120);
            // "&Zurück" without 0x0080: the grid gets its columns back.
            QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
        }
        // After "Zurück" the grid shows all its columns again and sizes itself to the view.
        QCOMPARE(g.visibleFields(), allFields);
        QVERIFY(g.grid.autoSizing());

        // A freshly loaded store reads the file, which shows the layout was written as "Kurz"
        // under the grid's key.
        LayoutStore store;
        store.load();
        QCOMPARE(store.layouts(key).size(), 1);
        QCOMPARE(store.layouts(key).first().name, QStringLiteral("Kurz"));

        // A second layout with every column; the first layout is chosen when the dialog opens.
        store.add(key, QStringLiteral("Alle"), SettlementGridColumns());
        // 0x00C0 is 0x0040 with 0x0080 added, so the closing Esc below keeps the chosen layout.
        ui::TFGridPrinterClass dialog(0x00C0, g.grid.columns(), &g.grid);
        dialog.show();
        QTreeWidget *list = dialog.layoutPanel()->list();
        QCOMPARE(list->topLevelItemCount(), 2);
        // The first stored layout, "Kurz", is applied to the grid when the dialog opens.
        QCOMPARE(g.visibleFields(), shortFields);
        // "nach unten" moves the chosen layout, which stays chosen.
        QTest::mouseClick(dialog.layoutPanel()->button(QStringLiteral("nach unten")), Qt::LeftButton);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Alle"));
        QCOMPARE(list->currentItem()->text(0), QStringLiteral("Kurz"));
        QCOMPARE(g.visibleFields(), shortFields);
        // Choosing "Alle" shows every column; "löschen" removes it and "Kurz" is chosen again.
        list->setCurrentItem(list->topLevelItem(0));
        // Choosing a layout in the list applies it to the grid at once.
        QCOMPARE(g.visibleFields(), allFields);
        QTest::mouseClick(dialog.layoutPanel()->button(QStringLiteral("löschen")), Qt::LeftButton);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(g.visibleFields(), shortFields);
        // Reloading confirms that the deletion was written to the file.
        store.load();
        QCOMPARE(store.layouts(key).size(), 1);
        // With 0x0080 the grid keeps the chosen layout when the dialog closes.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(g.visibleFields(), shortFields);
        QVERIFY(messages.shown.isEmpty());
    }

    // A layout file with unreadable content is reported in exactly one message. The dialog then
    // offers no layouts and keeps every grid column.
    void damagedLayoutFileIsReported()
    {
        QFile file(QDir(m_home->path()).filePath(LayoutStore::FileName()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02kaputt\"\n;;;");
        file.close();
        GridFixture g;
        RecordingMessageHandler messages;
        ui::TFGridPrinterClass dialog(0x0040, g.grid.columns(), &g.grid);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(dialog.layoutPanel()->list()->topLevelItemCount(), 0);
        QCOMPARE(VisibleColumns(dialog.columns()).size(), SettlementGridColumns().size());
    }

private:
    // Held by pointer so that each init() replaces the directory; the old one is deleted and, by
    // QTemporaryDir's default, removed.
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_MAIN(TestOutputDialog)
#include "tst_outputdialog.moc"
