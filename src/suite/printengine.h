// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/statementoutput.h"

#include <QFont>
#include <functional>

class QPagedPaintDevice;

namespace prov {

/// The stand-in of the suite's print engine (TExtSpooler): lays out a list on pages — the header
/// text on the first page, the column titles on every page, the rows as the text layout shows them
/// (amounts right-aligned, long texts wrapped in their column), the footer text after the last row
/// (header and footer in the job's text font) and "Seite n von m" at the foot of every page — on
/// any paged device. saveListAsPdf renders it
/// into a PDF file (landscape A4); printList renders it on the printer the window program provides.
class PrintEngine : public ListPrintEngine
{
public:
    /// The printer of the window program: a paged device ready for painting the job \p jobTitle, or
    /// nullptr when the user cancelled the printer question (\p askForPrinter). \p copies receives
    /// the copy count.
    using PrinterProvider = std::function<QPagedPaintDevice *(bool askForPrinter, int &copies, const QString &jobTitle)>;

    PrintEngine();
    ~PrintEngine() override;

    void setPrinterProvider(PrinterProvider provider) { m_printerProvider = std::move(provider); }

    /// Raises prov::Error when no printer is provided; returns 0 when the printer question was cancelled.
    int printList(const ListPrintJob &job, bool askForPrinter) override;
    /// Renders pages with \p render on the provided printer in the given orientation; the copy count
    /// (0 when the printer question was cancelled). Raises prov::Error when no printer is provided.
    int printPages(const std::function<void(QPagedPaintDevice &)> &render, bool askForPrinter, bool landscape,
                   const QString &jobTitle);
    void saveListAsPdf(const ListPrintJob &job, const QString &path) override;
    /// The stand-in has no printer of its own: the printer defaults as they are.
    PrinterState currentPrinter() const override;

    /// Lays the list out on \p device (its page size and orientation as set); returns the page count.
    /// Raises prov::Error when painting cannot start or the job was cancelled.
    static int renderList(QPagedPaintDevice &device, const ListPrintJob &job);

private:
    PrinterProvider m_printerProvider;
};

/// Renders into a PDF file at \p path ("-": standard output; checked by CheckOutputPath) with A4
/// pages in \p landscape or portrait orientation, 12 mm margins, titled \p title. The file appears only when \p render returned; raises prov::Error when it
/// cannot be written (and passes on what \p render raises).
void WritePdfFile(const QString &path, bool landscape, const QString &title,
                  const std::function<void(QPagedPaintDevice &)> &render);

/// The font of printed texts at \p pointSize, bold when asked.
QFont PrintFont(double pointSize, bool bold = false);

} // namespace prov
