// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/outputflags.h"
#include "settlement/gridcolumns.h"
#include "ui/common/eventturns.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace prov::ui {

class LayoutPanel;
class OutputGrid;

/// The list output dialog "Liste drucken/exportieren": the five output options (stored per user),
/// the stored column layouts of the grid, and, once "Weiter (F3)" is chosen, the progress panel
/// while the output runs ("&Abbrechen" or Esc stop it). Enter and F3 mean "Weiter (F3)"; Esc means
/// "&Zurück" before the output. It lives for one output; closing it stores the options and, unless
/// the input asks to keep the layout (0x0080), gives the grid back the columns it had.
class TFGridPrinterClass : public QDialog
{
    Q_OBJECT
public:
    /// \p columns: the list's columns; \p grid (may be null) shows the layouts while they are chosen.
    TFGridPrinterClass(OutputFlags input, const GridColumns &columns, OutputGrid *grid, QWidget *parent = nullptr);
    ~TFGridPrinterClass() override;

    /// Shows the dialog modally until the user chose; true for "Weiter (F3)". The dialog stays open
    /// with its progress panel for the output.
    bool waitForChoice();
    /// Whether "Weiter (F3)" was chosen.
    bool outputChosen() const { return m_choice == Choice::Output; }
    /// The ticked options (hidden ones as stored).
    OutputOptions ticked() const;
    /// The columns of the chosen layout.
    GridColumns columns() const { return m_columns; }
    /// The header text of the list, which "Text" lets the user edit.
    void setHeaderText(const QString &text) { m_headerText = text; }
    QString headerText() const { return m_headerText; }

    /// One step of the running output: advances the progress bar and lets the user's keys and
    /// clicks through; true once "&Abbrechen" or Esc asked to stop.
    bool outputStep();
    /// The output has ended: the progress bar full, the dialog closed.
    void finishOutput();

    QCheckBox *printOption() const { return m_print; }
    QCheckBox *pdfOption() const { return m_pdf; }
    QCheckBox *openPdfOption() const { return m_openPdf; }
    QCheckBox *csvOption() const { return m_csv; }
    QCheckBox *openCsvOption() const { return m_openCsv; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *textButton() const { return m_text; }
    LayoutPanel *layoutPanel() const { return m_layouts; }
    QProgressBar *progressBar() const { return m_progress; }
    bool showsProgress() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Choice { Open, Output, Back };

    QWidget *createOptionsPanel();
    QWidget *createProgressPanel();
    void updateEnabled();
    void choose(Choice choice);
    void applyColumns(const GridColumns &columns);
    /// Stores the options and gives the grid back its state; once.
    void release();

    OutputFlags m_input;
    OutputGrid *m_grid;
    GridColumns m_startColumns;
    GridColumns m_columns;
    QString m_headerText;
    bool m_autoSizingOff = false;
    bool m_released = false;
    Choice m_choice = Choice::Open;
    bool m_cancelRequested = false;
    /// The wait for the choice and the turns of the event loop during the output.
    EventTurns m_turns;

    QStackedWidget *m_pages = nullptr;
    QCheckBox *m_print = nullptr;
    QCheckBox *m_pdf = nullptr;
    QCheckBox *m_openPdf = nullptr;
    QCheckBox *m_csv = nullptr;
    QCheckBox *m_openCsv = nullptr;
    LayoutPanel *m_layouts = nullptr;
    QPushButton *m_text = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_continue = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace prov::ui
