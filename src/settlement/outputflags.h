// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace prov {

/// The 16-bit set exchanged with the list output: some bits are requests going in, some are the
/// choice coming out.
using OutputFlags = quint16;

namespace OutputFlag {
inline constexpr OutputFlags HideLayouts = 0x0001;   ///< in: hide the layout list and its buttons
inline constexpr OutputFlags Print = 0x0002;         ///< out: print on a printer
inline constexpr OutputFlags Pdf = 0x0004;           ///< out: save as PDF
inline constexpr OutputFlags OpenPdf = 0x0008;       ///< out: open the PDF when it is ready
inline constexpr OutputFlags AskPrinter = 0x0010;    ///< out: ask for the printer before printing
inline constexpr OutputFlags WaitForPdf = 0x0020;    ///< out: wait for the PDF and announce it
inline constexpr OutputFlags ShowDialog = 0x0040;    ///< in: show the dialog, else run at once
inline constexpr OutputFlags KeepLayout = 0x0080;    ///< in: leave the grid's layout as the dialog left it
inline constexpr OutputFlags NeverWait = 0x0100;     ///< in: never wait for the PDF
inline constexpr OutputFlags KeepUnlessPrint = 0x0200; ///< in and out: kept when "Drucken" is not chosen
inline constexpr OutputFlags Csv = 0x0400;           ///< out: export as CSV
inline constexpr OutputFlags OpenCsv = 0x0800;       ///< out: open the CSV file when written
inline constexpr OutputFlags HidePrint = 0x1000;     ///< in: hide "Drucken"
inline constexpr OutputFlags HidePdf = 0x2000;       ///< in: hide the two PDF options
inline constexpr OutputFlags HideCsv = 0x4000;       ///< in: hide the two CSV options
inline constexpr OutputFlags HideText = 0x8000;      ///< in: hide the "Text" button
} // namespace OutputFlag

/// The five options of the list output dialog ("Drucken", "Ausgabe in PDF-Datei",
/// "PDF im Anschluss öffnen", "Als CSV(Excel) exportieren", "CSV im Anschuss öffnen").
struct OutputOptions
{
    bool print = false;
    bool pdf = true;
    bool openPdf = true;
    bool csv = false;
    bool openCsv = false;

    bool operator==(const OutputOptions &other) const = default;
};

/// Which option groups the dialog shows.
struct OutputOptionsVisibility
{
    bool print = true;
    bool pdf = true; ///< both PDF options
    bool csv = true; ///< both CSV options
};

/// The visibility the input flags ask for (0x1000, 0x2000, 0x4000).
OutputOptionsVisibility OutputVisibilityFromFlags(OutputFlags input);

/// The flags the dialog's output chooses from its ticked options; only visible options count.
OutputFlags ChooseOutputFlags(OutputFlags input, const OutputOptions &ticked, const OutputOptionsVisibility &visible);

/// The flags of a statement's list output: 0x01D6 for the first statement (dialog shown), else the
/// previous choice without the printer question, the dialog and the no-wait bit, plus 0x0080.
OutputFlags StatementRequestFlags(bool firstStatement, OutputFlags previousChoice);

} // namespace prov
