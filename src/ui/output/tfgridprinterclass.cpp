// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/tfgridprinterclass.h"

#include "settlement/outputsettings.h"
#include "ui/output/layoutpanel.h"
#include "ui/output/namedbutton.h"
#include "ui/output/outputdialogs.h"
#include "ui/output/outputgrid.h"
#include "util/usermode.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace prov::ui {

namespace {

// The range of the progress bar: outputStep wraps the value from 1000 back to 1, so the bar keeps
// moving however many steps an output takes, and finishOutput sets it full at the end.
constexpr int ProgressSteps = 1000;

// Builds an output option whose object name lets it be found by name and whose caption also serves
// as its accessible name.
QCheckBox *option(const QString &caption, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setAccessibleName(caption);
    return box;
}

} // namespace

// Both panels are built before anything else, since the stored options and the visibility below
// fill their check boxes and updateEnabled needs m_continue; the layout panel loads only after
// auto-sizing is off.
TFGridPrinterClass::TFGridPrinterClass(OutputFlags input, const GridColumns &columns, OutputGrid *grid, QWidget *parent)
    : QDialog(parent), m_input(input), m_grid(grid), m_startColumns(columns), m_columns(columns)
{
    setObjectName(QStringLiteral("FGridPrinterClass"));
    setWindowTitle(QStringLiteral("Liste drucken/exportieren"));
    setAccessibleName(windowTitle());
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(createOptionsPanel());
    m_pages->addWidget(createProgressPanel());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // Hidden options still take their stored values, so ticked() reports them as stored; each
    // "open" box is shown or hidden with the option above it.
    const OutputOptions stored = ReadStoredOutputOptions();
    m_print->setChecked(stored.print);
    m_pdf->setChecked(stored.pdf);
    m_openPdf->setChecked(stored.openPdf);
    m_csv->setChecked(stored.csv);
    m_openCsv->setChecked(stored.openCsv);
    const OutputOptionsVisibility visible = OutputVisibilityFromFlags(input);
    m_print->setVisible(visible.print);
    m_pdf->setVisible(visible.pdf);
    m_openPdf->setVisible(visible.pdf);
    m_csv->setVisible(visible.csv);
    m_openCsv->setVisible(visible.csv);
    m_text->setVisible(!(input & OutputFlag::HideText));
    m_layouts->setVisible(!(input & OutputFlag::HideLayouts));
    updateEnabled();

    // Sizing the columns to the view would undo the widths of the layouts being tried.
    if (m_grid && m_grid->autoSizing() && ReadUserModeBool(QStringLiteral("TFGridPrinterClass.AutoSizeGridOff"), true, {}, true)) {
        // m_autoSizingOff records that this dialog turned auto-sizing off, so release turns it
        // back on only then; it is set only when m_grid is not null.
        m_grid->setAutoSizing(false);
        m_autoSizingOff = true;
    }
    m_layouts->load();
}

TFGridPrinterClass::~TFGridPrinterClass()
{
    // release runs once, so a dialog already released by "&Zurück" or finishOutput does not store
    // the options or reset the columns a second time.
    release();
}

QWidget *TFGridPrinterClass::createOptionsPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("POptions"));
    auto *options = new QGroupBox(QStringLiteral("Ausgabe"), panel);
    options->setObjectName(QStringLiteral("GOptions"));
    m_print = option(QStringLiteral("Drucken"), QStringLiteral("CBPrint"), options);
    m_pdf = option(QStringLiteral("Ausgabe in PDF-Datei"), QStringLiteral("CBPdf"), options);
    m_openPdf = option(QStringLiteral("PDF im Anschluss öffnen"), QStringLiteral("CBPdfOpen"), options);
    m_csv = option(QStringLiteral("Als CSV(Excel) exportieren"), QStringLiteral("CBCsv"), options);
    m_openCsv = option(QStringLiteral("CSV im Anschuss öffnen"), QStringLiteral("CBCsvOpen"), options);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_print);
    optionsLayout->addWidget(m_pdf);
    optionsLayout->addWidget(m_openPdf);
    optionsLayout->addWidget(m_csv);
    optionsLayout->addWidget(m_openCsv);
    optionsLayout->addStretch();
    // The "open" options belong to the option above them.
    for (QCheckBox *dependent : {m_openPdf, m_openCsv})
        dependent->setStyleSheet(QStringLiteral("margin-left: 18px"));
    // Each toggle reruns updateEnabled, which enables the "open" boxes and "Weiter (F3)".
    for (QCheckBox *box : {m_print, m_pdf, m_csv, m_openPdf, m_openCsv})
        connect(box, &QCheckBox::toggled, this, [this] { updateEnabled(); });

    // The panel reads the current columns through the first lambda and applies a chosen layout
    // through applyColumns, keeping m_columns and the grid in step; without a grid its store key
    // is empty.
    m_layouts = new LayoutPanel(m_grid ? m_grid->layoutStoreKey() : QString(), m_startColumns,
                                [this] { return m_columns; }, [this](const GridColumns &columns) { applyColumns(columns); },
                                panel);

    m_text = namedButton(QStringLiteral("Text"), QStringLiteral("FBText"), panel);
    connect(m_text, &QPushButton::clicked, this, [this] {
        // The editor works on a copy: m_headerText changes only when the text dialog confirms.
        QString text = m_headerText;
        if (outputDialogs().editText(text, this))
            m_headerText = text;
    });
    m_back = namedButton(QStringLiteral("&Zurück"), QStringLiteral("FBBack"), panel);
    m_continue = namedButton(QStringLiteral("Weiter (F3)"), QStringLiteral("FBContinue"), panel);
    // Both buttons go through choose, which ignores them once a choice is made.
    connect(m_back, &QPushButton::clicked, this, [this] { choose(Choice::Back); });
    connect(m_continue, &QPushButton::clicked, this, [this] { choose(Choice::Output); });

    auto *top = new QHBoxLayout;
    top->addWidget(options);
    top->addWidget(m_layouts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_text);
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_continue);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    return panel;
}

QWidget *TFGridPrinterClass::createProgressPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PProgress"));
    auto *label = new QLabel(QStringLiteral("Transportieren..    ( [ESC] bricht ab)"), panel);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setAccessibleName(label->text());
    m_progress->setRange(0, ProgressSteps);
    m_progress->setTextVisible(false);
    m_cancel = namedButton(QStringLiteral("&Abbrechen"), QStringLiteral("FBCancel"), panel);
    // Only a flag: the running output sees it at its next outputStep.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    layout->addStretch();
    return panel;
}

OutputOptions TFGridPrinterClass::ticked() const
{
    return {m_print->isChecked(), m_pdf->isChecked(), m_openPdf->isChecked(), m_csv->isChecked(), m_openCsv->isChecked()};
}

bool TFGridPrinterClass::showsProgress() const
{
    // Page 1 is the progress panel, the second page added in the constructor.
    return m_pages->currentIndex() == 1;
}

void TFGridPrinterClass::updateEnabled()
{
    const OutputOptionsVisibility visible = OutputVisibilityFromFlags(m_input);
    m_openPdf->setEnabled(m_pdf->isChecked());
    m_openCsv->setEnabled(m_csv->isChecked());
    // Only a visible ticked option counts: with printing hidden but stored as ticked, and PDF and
    // CSV unticked, "Weiter (F3)" stays disabled.
    m_continue->setEnabled((visible.print && m_print->isChecked()) || (visible.pdf && m_pdf->isChecked())
                           || (visible.csv && m_csv->isChecked()));
}

void TFGridPrinterClass::applyColumns(const GridColumns &columns)
{
    // m_columns is what columns() hands the caller; the grid mirrors it so the user sees the
    // layout being tried.
    m_columns = columns;
    if (m_grid)
        m_grid->setColumns(columns);
}

bool TFGridPrinterClass::waitForChoice()
{
    // The dialog is shown without blocking; m_turns.wait returns when choose calls endWait, and is
    // skipped when a choice already exists.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    if (m_choice == Choice::Open)
        m_turns.wait();
    return outputChosen();
}

void TFGridPrinterClass::choose(Choice choice)
{
    // Only the first choice counts, and "Weiter" is refused while its button is disabled, so Enter
    // and F3 cannot get round the ticked options.
    if (m_choice != Choice::Open || (choice == Choice::Output && !m_continue->isEnabled()))
        return;
    m_choice = choice;
    if (choice == Choice::Output) {
        // The dialog stays shown with its progress panel; "&Zurück" releases and hides it at once.
        m_pages->setCurrentIndex(1);
        m_progress->setValue(0);
        m_cancel->setFocus();
    } else {
        release();
    }
    // Ends the wait of waitForChoice for either choice.
    m_turns.endWait();
}

bool TFGridPrinterClass::outputStep()
{
    m_progress->setValue(m_progress->value() >= ProgressSteps ? 1 : m_progress->value() + 1);
    // Turns the event loop so clicks on "&Abbrechen" and Esc reach the dialog during the output.
    m_turns.turn();
    return m_cancelRequested;
}

void TFGridPrinterClass::finishOutput()
{
    m_progress->setValue(ProgressSteps);
    // Stores the options and gives the grid its state back before the dialog is accepted.
    release();
    accept();
}

void TFGridPrinterClass::release()
{
    if (m_released)
        return;
    m_released = true;
    // The options are stored on each release, also after "&Zurück".
    WriteStoredOutputOptions(ticked());
    if (m_autoSizingOff)
        m_grid->setAutoSizing(true);
    // Unless KeepLayout is set, the grid gets back the columns it started with; the chosen layout
    // reaches the caller only through columns().
    if (m_grid && !(m_input & OutputFlag::KeepLayout))
        m_grid->setColumns(m_startColumns);
    // hide, not close, so closeEvent does not run and choose Back.
    hide();
}

void TFGridPrinterClass::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        // On the progress panel Enter and F3 do nothing; returning keeps QDialog's own handling of
        // Enter and Esc from closing the dialog.
        if (!showsProgress())
            choose(Choice::Output);
        return;
    case Qt::Key_Escape:
        // Esc during the output acts like "&Abbrechen".
        if (showsProgress())
            m_cancelRequested = true;
        else
            choose(Choice::Back);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFGridPrinterClass::closeEvent(QCloseEvent *event)
{
    // The window's close button means "&Zurück" while choosing and "&Abbrechen" while the output runs.
    if (showsProgress() && !m_released) {
        // The window stays open; the output ends it through finishOutput.
        m_cancelRequested = true;
        event->ignore();
        return;
    }
    // Otherwise the close counts as "&Zurück"; choose ignores it when a choice was already made,
    // and the dialog then closes.
    choose(Choice::Back);
    QDialog::closeEvent(event);
}

} // namespace prov::ui
