// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/statementoutput.h"
#include "suite/orderdocument.h"
#include "suite/printengine.h"
#include "ui/common/cursors.h"
#include "ui/output/windowprinter.h"

#include <QPointer>
#include <memory>


namespace prov::ui {

class OutputGrid;
class TFGridPrinterClass;

/// The person at the list output, as the window program asks: the dialog "Liste drucken/exportieren"
/// (its layouts shown on \p grid), the folder question of the PDF folder, the save dialog of the CSV
/// export, the announcement of a PDF and the opening of finished files.
class WindowListOutputUser : public ListOutputUser
{
public:
    WindowListOutputUser(OutputGrid *grid, QWidget *parent);
    ~WindowListOutputUser() override;

    std::optional<OutputOptions> chooseOptions(OutputFlags inputFlags, ListPrintJob &job) override;
    bool outputCancelled() override;
    void outputEnded(const GridOutputResult &result) override;
    QString askPdfFolder(bool &remember) override;
    QString csvFileName(const QString &suggestedName) override;
    void pdfWritten(const QString &path, bool open, bool quiet) override;
    void csvWritten(const QString &path, bool open) override;

private:
    OutputGrid *m_grid;
    QPointer<QWidget> m_parent;
    std::unique_ptr<TFGridPrinterClass> m_dialog;
    std::optional<CursorGuard> m_cursor; ///< while the chosen output runs
};

/// Everything one output action of a screen needs: the print engine on the window's printer, the
/// order documents and the user.
class WindowListOutput
{
public:
    /// \p grid may be null (no layouts); \p parent owns the dialogs.
    WindowListOutput(OutputGrid *grid, QWidget *parent);

    PrintEngine &printEngine() { return m_engine; }
    OrderDocumentPrinter &orderDocuments() { return m_documents; }
    WindowListOutputUser &user() { return m_user; }

private:
    WindowPrinter m_printer;
    PrintEngine m_engine;
    OrderDocumentPrinter m_documents;
    WindowListOutputUser m_user;
};

/// The list output of a screen's grid (PrintGridList of the window program): the dialog with 0x0040,
/// else the output at once. Without columns in the request the grid's own are output.
GridOutputResult PrintGridList(GridOutputRequest request, OutputGrid &grid, QWidget *parent);

} // namespace prov::ui
