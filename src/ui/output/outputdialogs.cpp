// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/outputdialogs.h"

#include "ui/common/shellopen.h"
#include "ui/output/gridcolumnsdialog.h"
#include "ui/output/tfgridprinterclass.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace prov::ui {

namespace {

OutputDialogs *installed = nullptr;

} // namespace

bool OutputDialogs::chooseOutput(TFGridPrinterClass &dialog)
{
    return dialog.waitForChoice();
}

bool OutputDialogs::editColumns(GridColumnsDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

bool OutputDialogs::askPrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString OutputDialogs::askFolder(const QString &caption, const QString &startFolder, QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, caption, startFolder);
}

QString OutputDialogs::askSaveFileName(const QString &caption, const QString &suggestedPath, const QString &filter,
                                       QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

QStringList OutputDialogs::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString OutputDialogs::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

void OutputDialogs::aboutToPrint(QPrinter &)
{
}

void OutputDialogs::openDocument(const QString &path)
{
    OpenWithShell(path);
}

void setOutputDialogs(OutputDialogs *dialogs)
{
    installed = dialogs;
}

OutputDialogs &outputDialogs()
{
    static OutputDialogs standard;
    return installed ? *installed : standard;
}

} // namespace prov::ui
