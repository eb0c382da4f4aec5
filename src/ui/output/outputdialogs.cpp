// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/outputdialogs.h"

#include "ui/common/shellopen.h"
#include "ui/output/gridcolumnsdialog.h"
#include "ui/output/namedbutton.h"
#include "ui/output/tfgridprinterclass.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// A plain, unowned pointer; the installed object must stay alive until setOutputDialogs(nullptr)
// is called.
OutputDialogs *installed = nullptr;

} // namespace

bool OutputDialogs::chooseOutput(TFGridPrinterClass &dialog)
{
    // The standard handler leaves the waiting to the output dialog itself.
    return dialog.waitForChoice();
}

bool OutputDialogs::editColumns(GridColumnsDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// The editor and buttons are children of the dialog on the stack and are destroyed with it. text
// is written only on accept, so cancelling leaves it unchanged.
bool OutputDialogs::editText(QString &text, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Text"));
    auto *editor = new QPlainTextEdit(text, &dialog);
    editor->setAccessibleName(QStringLiteral("Text"));
    auto *ok = namedButton(QStringLiteral("Übernehmen"), QStringLiteral("TextOk"), &dialog);
    auto *cancel = namedButton(QStringLiteral("Abbrechen"), QStringLiteral("TextCancel"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(editor);
    layout->addLayout(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = editor->toPlainText();
    return true;
}

// The print dialog writes the user's choices into printer.
bool OutputDialogs::askPrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// QFileDialog returns an empty string on cancel, which is the contract the header states.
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

// The standard handler does nothing here; a replacement can use the hook to act on the printer
// just before the pages go out.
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

// The standard handler is a function-local static, created on the first call; setOutputDialogs
// only changes which handler is returned.
OutputDialogs &outputDialogs()
{
    static OutputDialogs standard;
    return installed ? *installed : standard;
}

} // namespace prov::ui
