// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/windowprinter.h"

#include "store/settings.h"
#include "ui/common/cursors.h"
#include "ui/output/outputdialogs.h"
#include "util/error.h"

#include <QPrinter>

namespace prov::ui {

WindowPrinter::WindowPrinter(QWidget *parent) : m_parent(parent)
{
}

WindowPrinter::~WindowPrinter() = default;

QPagedPaintDevice *WindowPrinter::provide(bool askForPrinter, int &copies, const QString &jobTitle)
{
    OutputDialogs &dialogs = outputDialogs();
    const QStringList printers = dialogs.printerNames();
    if (printers.isEmpty())
        throw Error(QStringLiteral("Es ist kein Drucker eingerichtet. Richten Sie einen Drucker ein oder wählen Sie "
                                   "die Ausgabe in eine PDF-Datei."));
    TUserPrinterDef &settings = GlobalSettings().PrinterDefaults;
    QString name = settings.PrinterName;
    if (!printers.contains(name))
        name = printers.contains(dialogs.defaultPrinterName()) ? dialogs.defaultPrinterName() : printers.first();

    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setPrinterName(name);
    m_printer->setDocName(jobTitle);
    m_printer->setCopyCount(std::max(1, settings.Copies));
    m_printer->setPaperSource(QPrinter::PaperSource(settings.PaperBin));
    m_printer->setDuplex(QPrinter::DuplexMode(settings.DuplexType));
    if (askForPrinter) {
        // The print dialog wants the pointer, not the print cursor of the output around it.
        RestoreDefaultCursor();
        const bool chosen = dialogs.askPrinter(*m_printer, m_parent);
        ShowPrintCursor();
        if (!chosen)
            return nullptr;
    }
    dialogs.aboutToPrint(*m_printer);

    // Qt forgets the name of a printer its print support does not know (one the system lost).
    settings.PrinterName = m_printer->printerName().isEmpty() ? name : m_printer->printerName();
    settings.PaperBin = m_printer->paperSource();
    settings.DuplexType = m_printer->duplex();
    settings.Copies = m_printer->copyCount();
    copies = m_printer->copyCount();
    return m_printer.get();
}

} // namespace prov::ui
