// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/settlementfixture.h"
#include "settlement/settlementtexts.h"
#include "store/datasetmodel.h"
#include "ui/output/gridcolumnsdialog.h"
#include "ui/output/outputdialogs.h"
#include "ui/output/statementoutputdriver.h"
#include "ui/output/tfgridprinterclass.h"

#include <QDir>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <optional>

namespace prov::test {

/// The user of the list output as a test scripts it: the dialog is shown without a modal loop and
/// answered by a script (by default "Weiter (F3)" with the options as they stand); the system's
/// dialogs are answered from fields; with printFolder set, every print job becomes a PDF file there.
class ScriptedOutputDialogs : public ui::OutputDialogs
{
public:
    ScriptedOutputDialogs() { ui::setOutputDialogs(this); }
    ~ScriptedOutputDialogs() override { ui::setOutputDialogs(nullptr); }
    ScriptedOutputDialogs(const ScriptedOutputDialogs &) = delete;
    ScriptedOutputDialogs &operator=(const ScriptedOutputDialogs &) = delete;

    struct PrintJob
    {
        QString file;
        QString title;
        int copies = 0;
    };

    std::function<void(ui::TFGridPrinterClass &)> answerOutput;
    std::function<bool(ui::GridColumnsDialog &)> answerColumns;
    std::optional<QString> editedText; ///< the text confirmed in the editor of "Text"; nothing: cancelled
    int outputDialogs = 0;
    std::optional<QStringList> printers{QStringList{QStringLiteral("Testdrucker")}}; ///< nothing: the system's
    bool printerAnswer = true;
    QString chosenPrinter;   ///< the printer picked in the print dialog, when set
    int chosenCopies = 1;
    int printerQuestions = 0;
    QString printFolder;     ///< PDF files in place of the printer
    QList<PrintJob> printed;
    QString folderAnswer;
    int folderQuestions = 0;
    QString csvPath;
    QStringList opened;

    bool chooseOutput(ui::TFGridPrinterClass &dialog) override
    {
        ++outputDialogs;
        dialog.show();
        if (answerOutput)
            answerOutput(dialog);
        else
            QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
        return dialog.outputChosen();
    }
    bool editColumns(ui::GridColumnsDialog &dialog) override
    {
        dialog.show();
        return answerColumns && answerColumns(dialog);
    }
    bool editText(QString &text, QWidget *) override
    {
        if (editedText)
            text = *editedText;
        return editedText.has_value();
    }
    bool askPrinter(QPrinter &printer, QWidget *) override
    {
        ++printerQuestions;
        if (!chosenPrinter.isEmpty())
            printer.setPrinterName(chosenPrinter);
        printer.setCopyCount(chosenCopies);
        return printerAnswer;
    }
    QString askFolder(const QString &, const QString &, QWidget *) override
    {
        ++folderQuestions;
        return folderAnswer;
    }
    QString askSaveFileName(const QString &, const QString &, const QString &, QWidget *) override { return csvPath; }
    QStringList printerNames() override { return printers ? *printers : OutputDialogs::printerNames(); }
    QString defaultPrinterName() override { return printers ? printers->value(0) : OutputDialogs::defaultPrinterName(); }
    void aboutToPrint(QPrinter &printer) override
    {
        PrintJob job{QString(), printer.docName(), printer.copyCount()};
        if (!printFolder.isEmpty()) {
            job.file = QDir(printFolder).filePath(QStringLiteral("druck%1.pdf").arg(printed.size() + 1));
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(job.file);
        }
        printed.append(job);
    }
    void openDocument(const QString &path) override { opened.append(path); }
};

/// The text of a PDF file, runs of blanks as one.
inline QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

/// The part of the settlement screen the statement output works with: the commission grid over the
/// working table and the progress bar, on a settlement of three entitled addresses (Anna with two
/// orders, Bert with one, Carl with none) for "Alles".
struct StatementScreenFixture
{
    static inline const QString LayoutKey = QStringLiteral("{6DDZ818E-05F3-424F-B12F-20FC99B93728}");

    StatementScreenFixture()
    {
        if (!f.connection)
            return;
        customer = f.addAddress(QStringLiteral("Karl"), QStringLiteral("Kunde"), QStringLiteral("Kunde GmbH"));
        anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        bert = f.addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
        const int carl = f.addAddress(QStringLiteral("Carl"), QStringLiteral("Ceta"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        f.addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
        f.addEntitled(carl, QStringLiteral("Carl Ceta"), st_none);
        using O = SettlementFixture::Order;
        orders << f.addOrder(O{1001, QDate(2008, 1, 15), PotInvoice, StatusUnpaid, customer, QStringLiteral("Kunde GmbH"),
                               anna, QStringLiteral("Anna Alpha"), 10.0, 0, false, false, {QStringLiteral("Umsatz 5 %")}})
               << f.addOrder(O{1002, QDate(2008, 2, 1), PotInvoice, StatusPaid, customer, QStringLiteral("Kunde GmbH"),
                               anna, QStringLiteral("Anna Alpha"), 4.5, 0, false, false, {}})
               << f.addOrder(O{1003, QDate(2008, 3, 1), PotInvoice, StatusUnpaid, customer, QStringLiteral("Kunde GmbH"),
                               bert, QStringLiteral("Bert Beta"), 7.0, 0, false, false, {}});
        f.openSettlement(engine, {.payout = PayoutFilter::All});

        QList<DataSetColumn> columns;
        for (const GridColumn &column : SettlementGridColumns())
            columns.append({column.field, column.title, column.width});
        grid = new QTableView(&window);
        grid->setObjectName(QStringLiteral("I_DBGrid1"));
        model = new DataSetModel(&engine.workTable(), columns, grid);
        grid->setModel(model);
        for (int column = 0; column < columns.size(); ++column)
            grid->horizontalHeader()->resizeSection(column, columns.at(column).width);
        progress = new QProgressBar(&window);
        progress->hide();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(progress);
        window.resize(900, 400);
        window.show();
    }

    /// The list of \p adressId (0: "Alle").
    void runFor(int adressId)
    {
        QVERIFY(engine.selectAddress(adressId));
        QVERIFY(engine.run());
        model->refresh();
    }

    ui::StatementOutputScreen screen(bool allAddresses, bool withInvoices = false)
    {
        return {&engine, grid, LayoutKey, progress, allAddresses, withInvoices, &window};
    }

    SettlementFixture f;
    SettlementEngine engine;
    int customer = 0, anna = 0, bert = 0;
    QList<int> orders;
    QWidget window;
    QTableView *grid = nullptr;
    DataSetModel *model = nullptr;
    QProgressBar *progress = nullptr;
};

} // namespace prov::test
