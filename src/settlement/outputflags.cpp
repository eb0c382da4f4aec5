// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/outputflags.h"

namespace prov {

OutputOptionsVisibility OutputVisibilityFromFlags(OutputFlags input)
{
    OutputOptionsVisibility visible;
    // Each group is visible unless its hide bit is set; no other input bit affects visibility.
    visible.print = !(input & OutputFlag::HidePrint);
    visible.pdf = !(input & OutputFlag::HidePdf);
    visible.csv = !(input & OutputFlag::HideCsv);
    return visible;
}

OutputFlags ChooseOutputFlags(OutputFlags input, const OutputOptions &ticked, const OutputOptionsVisibility &visible)
{
    // Of the input, only the KeepUnlessPrint bit carries over; every other input bit is dropped
    // here.
    OutputFlags chosen = input & OutputFlag::KeepUnlessPrint;
    if (visible.print && ticked.print)
        chosen = OutputFlag::Print | OutputFlag::AskPrinter;
    if (visible.pdf && ticked.pdf)
        chosen |= OutputFlag::Pdf | OutputFlag::WaitForPdf;
    // openPdf counts even when pdf itself is not ticked, as long as the PDF group is visible. It
    // adds OpenPdf and cancels the wait.
    if (visible.pdf && ticked.openPdf) {
        chosen |= OutputFlag::OpenPdf;
        chosen &= ~OutputFlag::WaitForPdf;
    }
    if (input & OutputFlag::NeverWait)
        chosen &= ~OutputFlag::WaitForPdf;
    if (visible.csv && ticked.csv) {
        chosen |= OutputFlag::Csv;
        if (ticked.openCsv)
            chosen |= OutputFlag::OpenCsv;
    }
    return chosen;
}

OutputFlags StatementRequestFlags(bool firstStatement, OutputFlags previousChoice)
{
    if (firstStatement)
        return 0x01D6;
    const OutputFlags dropped = OutputFlag::AskPrinter | OutputFlag::ShowDialog | OutputFlag::NeverWait;
    // Worked example: previous 0x0034 (Pdf, AskPrinter, WaitForPdf) loses AskPrinter and gains
    // KeepLayout, giving 0x00A4.
    return OutputFlags((previousChoice & ~dropped) | OutputFlag::KeepLayout);
}

} // namespace prov
