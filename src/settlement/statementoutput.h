// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/csvexport.h"
#include "settlement/gridcolumns.h"
#include "settlement/outputflags.h"
#include "settlement/outputsettings.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace prov {

class Connection;
struct GridOutputResult;

/// A list as it is handed to the print engine.
struct ListPrintJob
{
    QString jobTitle;    ///< "PROVISIONEN" for a statement
    QString headerText;  ///< plain text, lines separated by line breaks
    QString footerText;  ///< plain text (the sum lines)
    TextFontSpec textFont; ///< of the header and footer texts
    GridColumns columns; ///< those with a width above 0 are output
    DataSet *dataSet = nullptr;
    GridTextLayout *layout = nullptr;
    CancelCheck cancelled;
    QImage appendix;     ///< when set: drawn on a last page of its own (the statement's chart)
};

/// The printer, paper bin and duplex mode the engine used last.
struct PrinterState
{
    QString printerName;
    int paperBin = 0;
    int duplexType = 0;
};

/// The suite's print engine as the list output uses it.
class ListPrintEngine
{
public:
    virtual ~ListPrintEngine() = default;
    /// Prints the list in landscape on the printer (asking for it first when \p askForPrinter);
    /// returns the number of copies printed. Raises prov::Error when it cannot print.
    virtual int printList(const ListPrintJob &job, bool askForPrinter) = 0;
    /// Writes the list as a PDF file at \p path; raises prov::Error when it cannot.
    virtual void saveListAsPdf(const ListPrintJob &job, const QString &path) = 0;
    virtual PrinterState currentPrinter() const = 0;
};

/// The documents of a list of orders ("Originalrechnung dazu", TFOrderPrinter).
class OrderDocumentOutput
{
public:
    virtual ~OrderDocumentOutput() = default;
    /// For every order ID in list order: with 0x0004 the document is saved as PDF in \p pdfFolder
    /// (nothing when it is empty), with 0x0002 it is printed. An ID that no longer exists and an
    /// order that fails are skipped. Returns the PDF files written.
    virtual QStringList PrintOrderDocuments(Connection &connection, const QList<int> &orderIds, OutputFlags flags,
                                            const QString &jobName, const QString &pdfFolder) = 0;
};

/// The person at the list output ("Liste drucken/exportieren"): the window asks in its dialogs,
/// the command-line tool answers from its options.
class ListOutputUser
{
public:
    virtual ~ListOutputUser() = default;
    /// The ticked options when the dialog is shown for \p inputFlags; nothing for "Zurück"/Esc.
    /// The dialog may change \p job: the columns of a stored layout the user picks and a header
    /// text the user edits are the ones output.
    virtual std::optional<OutputOptions> chooseOptions(OutputFlags inputFlags, ListPrintJob &job) = 0;
    /// Asked between rows while the chosen output runs; true stops it ("&Abbrechen").
    virtual bool outputCancelled() { return false; }
    /// The output chosen in the dialog has ended (also after an error).
    virtual void outputEnded(const GridOutputResult &) {}
    /// The folder question of EnsurePdfFolder ("Standardverzeichnis für PDF-Dateien"); empty when
    /// cancelled. \p remember: store it as the PDF folder in TOVIK.INI.
    virtual QString askPdfFolder(bool &remember) = 0;
    /// The CSV file's name (the save dialog), given a suggested name without folder; empty: nothing
    /// is written.
    virtual QString csvFileName(const QString &suggestedName) = 0;
    /// A PDF file was written; \p open asks to open it, \p quiet not to wait and announce it.
    virtual void pdfWritten(const QString &path, bool open, bool quiet) = 0;
    virtual void csvWritten(const QString &path, bool open) = 0;
};

/// The inputs of PrintGridList.
struct GridOutputRequest
{
    ListPrintJob job;
    QString csvSettingsName; ///< handed on, not read ("CSVPROVISION.INI")
    OutputFlags flags = 0;
    QString pdfName;         ///< file name of the PDF before it is made safe, without extension
    QString pdfFile;         ///< when set: the PDF is written exactly there
    QString pdfFolder;       ///< when set (and no pdfFile): the folder of the PDF instead of the PDF folder
    bool outputWhenEmpty = false; ///< an open but empty list is output too (its titles, no rows)
};

/// Result codes of PrintGridList besides a copy count.
inline constexpr int GridOutputNothing = -300;   ///< the list is closed or empty
inline constexpr int GridOutputCancelled = -1;   ///< "Zurück" or Esc
inline constexpr int GridOutputNoPrintout = -200; ///< PDF or CSV only

struct GridOutputResult
{
    int code = GridOutputNothing;
    OutputFlags flags = 0;
    QString pdfFile;  ///< written, else empty
    QString csvFile;  ///< written, else empty
    QString error;    ///< the error that stopped the output, else empty
    GridColumns columns; ///< the columns output (those of the layout chosen in the dialog)
};

/// The list output: asks the user (with 0x0040) or takes the input flags, then prints, saves the PDF
/// and writes the CSV as chosen. An error stops the output; the result then carries it with the
/// code and flags reached.
GridOutputResult PrintGridList(const GridOutputRequest &request, ListOutputUser &user, ListPrintEngine &engine);

/// The PDF folder: PdfFolder of the printer defaults when it names an existing folder, else the
/// user's answer (stored with a trailing separator, and in TOVIK.INI when asked); empty when none.
QString EnsurePdfFolder(ListOutputUser &user);

/// The PDF name of a statement: the header text (plain; made a file name and shortened to 96
/// characters), "-" and the date and time \p moment.
QString StatementPdfName(const QString &plainHeaderText, const QDateTime &moment);
/// \p name as a file name: no '/', '\\', ':', '*', '?', '"', '<', '>', '|' or control characters
/// (each becomes '_'), line breaks collapsed to one blank, blanks and dots trimmed at the ends,
/// at most \p maxLength characters; "Liste" when nothing is left.
QString SafeFileName(const QString &name, int maxLength = 120);
/// \p folder + \p baseName + \p extension, with " (2)", " (3)" ... before the extension while
/// such a file exists.
QString UniqueFilePath(const QString &folder, const QString &baseName, const QString &extension);

} // namespace prov
