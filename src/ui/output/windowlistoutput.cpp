// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/windowlistoutput.h"

#include "store/settings.h"
#include "ui/output/announcepdf.h"
#include "ui/output/outputdialogs.h"
#include "ui/output/outputgrid.h"
#include "ui/output/tfgridprinterclass.h"

#include <QDir>
#include <QFileInfo>

namespace prov::ui {

WindowListOutputUser::WindowListOutputUser(OutputGrid *grid, QWidget *parent) : m_grid(grid), m_parent(parent)
{
}

WindowListOutputUser::~WindowListOutputUser() = default;

std::optional<OutputOptions> WindowListOutputUser::chooseOptions(OutputFlags inputFlags, ListPrintJob &job)
{
    // A new dialog for each output; it is kept after the choice so outputCancelled and outputEnded
    // can drive its progress panel.
    m_dialog = std::make_unique<TFGridPrinterClass>(inputFlags, job.columns, m_grid, m_parent);
    m_dialog->setHeaderText(job.headerText);
    // On "&Zurück" the dialog has already released itself; it is destroyed and no output runs.
    if (!outputDialogs().chooseOutput(*m_dialog)) {
        m_dialog.reset();
        return std::nullopt;
    }
    // The chosen layout and the edited header text go back into the job.
    job.columns = m_dialog->columns();
    job.headerText = m_dialog->headerText();
    const OutputOptions ticked = m_dialog->ticked();
    // Printing wins over PDF, PDF over the wait cursor: with print and PDF both ticked the print
    // cursor shows, held until outputEnded.
    m_cursor.emplace(ticked.print ? ProgramCursor::Print : ticked.pdf ? ProgramCursor::Pdf : ProgramCursor::Wait);
    return ticked;
}

bool WindowListOutputUser::outputCancelled()
{
    // Without a dialog the output is never cancelled.
    return m_dialog && m_dialog->outputStep();
}

void WindowListOutputUser::outputEnded(const GridOutputResult &)
{
    if (m_dialog)
        m_dialog->finishOutput();
    // Both are reset even without a dialog, so the cursor ends with every output.
    m_dialog.reset();
    m_cursor.reset();
}

QString WindowListOutputUser::askPdfFolder(bool &remember)
{
    // The chosen folder is always to be kept.
    remember = true;
    return outputDialogs().askFolder(QStringLiteral("Standardverzeichnis für PDF-Dateien"), QDir::homePath(), m_parent);
}

QString WindowListOutputUser::csvFileName(const QString &suggestedName)
{
    const QString pdfFolder = GlobalSettings().PrinterDefaults.PdfFolder;
    // The stored PDF folder serves only when it is an existing directory, else the home folder.
    const QString folder = QFileInfo(pdfFolder).isDir() ? pdfFolder : QDir::homePath();
    QString path = outputDialogs().askSaveFileName(QStringLiteral("Als CSV(Excel) exportieren"),
                                                   QDir(folder).filePath(suggestedName),
                                                   QStringLiteral("CSV Dateien (*.csv);;Text Dateien (*.txt)"), m_parent);
    // A name without suffix gets ".csv": "Liste" becomes "Liste.csv", "Liste.txt" stays; a
    // cancelled dialog stays empty.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    return path;
}

void WindowListOutputUser::pdfWritten(const QString &path, bool open, bool quiet)
{
    // The announcement is read with the ordinary pointer.
    if (!quiet)
        RestoreDefaultCursor();
    AnnouncePdf(path, quiet);
    if (open)
        outputDialogs().openDocument(path);
}

void WindowListOutputUser::csvWritten(const QString &path, bool open)
{
    if (open)
        outputDialogs().openDocument(path);
}

// Members are built in declaration order, so the engine exists before the order documents that
// take it.
WindowListOutput::WindowListOutput(OutputGrid *grid, QWidget *parent)
    : m_printer(parent), m_documents(m_engine), m_user(grid, parent)
{
    m_engine.setPrinterProvider([this](bool askForPrinter, int &copies, const QString &jobTitle) {
        return m_printer.provide(askForPrinter, copies, jobTitle);
    });
}

GridOutputResult PrintGridList(GridOutputRequest request, OutputGrid &grid, QWidget *parent)
{
    // Without columns in the request the grid's current ones are output.
    if (request.job.columns.isEmpty())
        request.job.columns = grid.columns();
    WindowListOutput output(&grid, parent);
    return prov::PrintGridList(request, output.user(), output.printEngine());
}

} // namespace prov::ui
