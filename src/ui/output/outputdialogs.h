// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace prov::ui {

class GridColumnsDialog;
class TFGridPrinterClass;

/// Where the list output meets the user and the system: its own modal dialogs, the system's print,
/// folder and save dialogs, the printers and the programs that open finished files. The window
/// program uses the standard handler; a test installs a scripted one, so nothing blocks in a modal
/// loop and a PDF file can stand in for a printer.
class OutputDialogs
{
public:
    virtual ~OutputDialogs() = default;

    /// Shows the list output dialog and returns once the user chose "Weiter (F3)" (true) or
    /// "&Zurück"/Esc (false). The dialog stays open for the output that follows.
    virtual bool chooseOutput(TFGridPrinterClass &dialog);
    /// The column dialog of a layout; true when confirmed.
    virtual bool editColumns(GridColumnsDialog &dialog);
    /// The editor of a list's header text ("Text"); true when confirmed, \p text then edited.
    virtual bool editText(QString &text, QWidget *parent);
    /// The system's print dialog on \p printer; false when cancelled.
    virtual bool askPrinter(QPrinter &printer, QWidget *parent);
    /// A folder, or empty when cancelled.
    virtual QString askFolder(const QString &caption, const QString &startFolder, QWidget *parent);
    /// The save dialog; empty when cancelled.
    virtual QString askSaveFileName(const QString &caption, const QString &suggestedPath, const QString &filter,
                                    QWidget *parent);
    /// The names of the installed printers.
    virtual QStringList printerNames();
    /// The system's default printer; empty when there is none.
    virtual QString defaultPrinterName();
    /// The last word before \p printer receives the pages.
    virtual void aboutToPrint(QPrinter &printer);
    /// Opens a finished PDF or CSV file with the desktop's program for it.
    virtual void openDocument(const QString &path);
};

/// Installs the process-wide handler (not owned); nullptr restores the standard one.
void setOutputDialogs(OutputDialogs *dialogs);
OutputDialogs &outputDialogs();

} // namespace prov::ui
