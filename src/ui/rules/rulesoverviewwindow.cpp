// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/rules/rulesoverviewwindow.h"

#include "store/settings.h"
#include "ui/common/cursors.h"
#include "ui/common/markup.h"
#include "ui/common/prepareform.h"
#include "ui/output/namedbutton.h"
#include "ui/output/outputdialogs.h"
#include "ui/output/windowprinter.h"
#include "util/outputfile.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace prov::ui {

namespace {

// Used as the window title, the accessible names, the print heading, the printer job title and the
// default CSV file name.
const QString Title = QStringLiteral("Provisionsregeln");
// Upper limit in pixels for the first width of each column.
constexpr int WidestColumn = 220;

} // namespace

// Every row's cell texts are built once here, so data() does not format on each paint. m_texts
// runs parallel to m_rows, index for index. The whole list is replaced, hence the reset.
void RulesOverviewModel::setRows(const QList<RuleOverviewRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_texts.clear();
    for (const RuleOverviewRow &row : rows)
        m_texts.append(RulesOverviewTexts(row));
    endResetModel();
}

int RulesOverviewModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RulesOverviewModel::columnCount(const QModelIndex &parent) const
{
    // The column count comes from the same title list as the header and the printed HTML.
    return parent.isValid() ? 0 : int(RulesOverviewTitles().size());
}

// Rows past the list's end give nothing, and value() yields an empty string for a column the row's
// texts lack. The tooltip repeats the display text, so a cell cut off by WidestColumn can still be
// read whole. Expired rows take the default palette's disabled text colour and an italic font;
// every other role is empty.
QVariant RulesOverviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_texts.at(index.row()).value(index.column());
    case Qt::ForegroundRole:
        if (m_rows.at(index.row()).expired)
            return QPalette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        if (m_rows.at(index.row()).expired) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    default:
        return {};
    }
}

// Only horizontal display titles are given; a section outside the title list yields an empty
// string.
QVariant RulesOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return RulesOverviewTitles().value(section);
    return {};
}

// Every title and cell text is escaped, and each cell of an expired row is wrapped in italics. For
// example, an expired row with the texts A and B becomes a tr with two td cells holding <i>A</i>
// and <i>B</i>. The date line is today's date in dd.MM.yyyy.
QString RulesOverviewHtml(const QList<RuleOverviewRow> &rows)
{
    QString html = QStringLiteral("<html><body><h2>%1</h2><p>Stand %2</p>"
                                  "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>")
                       .arg(Title, Clock::now().date().toString(QStringLiteral("dd.MM.yyyy")));
    for (const QString &title : RulesOverviewTitles())
        html += QStringLiteral("<th>%1</th>").arg(escapeMarkup(title));
    html += QStringLiteral("</tr>");
    for (const RuleOverviewRow &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &text : RulesOverviewTexts(row)) {
            const QString cell = escapeMarkup(text);
            html += row.expired ? QStringLiteral("<td><i>%1</i></td>").arg(cell) : QStringLiteral("<td>%1</td>").arg(cell);
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

RulesOverviewWindow::RulesOverviewWindow(Connection &connection, QWidget *parent)
    : QDialog(parent),
      m_connection(connection),
      m_model(new RulesOverviewModel(this)),
      m_table(new QTableView(this)),
      m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("FRulesOverview"));
    setWindowTitle(Title);
    setAccessibleName(Title);
    m_table->setObjectName(QStringLiteral("RulesGrid"));
    m_table->setAccessibleName(Title);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // Row height is the font's line height plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_status->setObjectName(QStringLiteral("RulesStatus"));
    m_status->setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy keeps a long status text, such as a CSV path, from widening
    // the dialog.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *printButton = namedButton(QStringLiteral("&Drucken"), QStringLiteral("fRulesPrint"), this);
    auto *csvButton = namedButton(QStringLiteral("Als &CSV speichern"), QStringLiteral("fRulesCsv"), this);
    auto *reloadButton = namedButton(QStringLiteral("&Aktualisieren"), QStringLiteral("fRulesReload"), this);
    auto *closeButton = namedButton(QStringLiteral("&Schließen"), QStringLiteral("fRulesClose"), this);
    connect(printButton, &QPushButton::clicked, this, &RulesOverviewWindow::print);
    connect(csvButton, &QPushButton::clicked, this, &RulesOverviewWindow::saveCsv);
    connect(reloadButton, &QPushButton::clicked, this, &RulesOverviewWindow::reload);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(reloadButton);
    buttons->addWidget(printButton);
    buttons->addWidget(csvButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    // Every column in sight where the screen has the room.
    const QRect available = parent ? parent->screen()->availableGeometry() : QRect(0, 0, 800, 440);
    // For example, an available area of 1920×1040 gives 1100×640. The 800×440 fallback for a
    // window without a parent gives 760×400.
    resize(std::clamp(available.width() - 40, 400, 1100), std::clamp(available.height() - 40, 300, 640));
    PrepareForm(this, true);
    // Loading before sizing the columns lets resizeColumnsToContents measure the real texts.
    reload();
    m_table->resizeColumnsToContents();
    // A long name or method text must not push the other columns out of sight; the hint shows it whole.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_table->setColumnWidth(column, std::min(m_table->columnWidth(column), WidestColumn));
}

// The wait cursor lasts for the read only. On an Error the model and the status text keep their
// previous contents. The count reads, for example, "Keine Regeln" for 0 rows or "5 Regeln" for 5.
void RulesOverviewWindow::reload()
{
    try {
        CursorGuard wait;
        m_model->setRows(ReadRulesOverview(m_connection));
        m_status->setText(m_model->rowCount() == 0 ? QStringLiteral("Keine Regeln") : QStringLiteral("%1 Regeln").arg(m_model->rowCount()));
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Die Regeln können nicht gelesen werden:<BR></B>") + escapeMarkup(error.message()));
    }
}

void RulesOverviewWindow::print()
{
    WindowPrinter printer(this);
    try {
        int copies = 1;
        // A null device means no printer was provided, and nothing is printed.
        QPagedPaintDevice *device = printer.provide(true, copies, Title);
        if (!device)
            return;
        CursorGuard printing(ProgramCursor::Print);
        QTextDocument document;
        QFont font = document.defaultFont();
        // Nine columns on a portrait page.
        font.setPointSizeF(7.5);
        document.setDefaultFont(font);
        // Prints the rows last loaded into the model; nothing is read again from the database.
        document.setHtml(RulesOverviewHtml(m_model->rows()));
        document.print(device);
        m_status->setText(QStringLiteral("gedruckt"));
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Die Regeln können nicht gedruckt werden:<BR></B>") + escapeMarkup(error.message()));
    }
}

void RulesOverviewWindow::saveCsv()
{
    const QString pdfFolder = GlobalSettings().PrinterDefaults.PdfFolder;
    // Falls back to the home folder when the configured PDF folder is not an existing directory.
    const QString folder = QFileInfo(pdfFolder).isDir() ? pdfFolder : QDir::homePath();
    QString path = outputDialogs().askSaveFileName(QStringLiteral("Als CSV(Excel) exportieren"),
                                                   QDir(folder).filePath(Title + QStringLiteral(".csv")),
                                                   QStringLiteral("CSV Dateien (*.csv);;Text Dateien (*.txt)"), this);
    if (path.isEmpty())
        return;
    // A name without a suffix gets .csv: "Regeln" becomes "Regeln.csv", while "Regeln.txt" is kept
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    try {
        // The status text changes only after commit returns without an Error.
        OutputFile file(path);
        file.write(RulesOverviewCsv(m_model->rows()));
        file.commit();
        m_status->setText(QStringLiteral("CSV gespeichert: ") + QDir::toNativeSeparators(path));
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Die CSV-Datei kann nicht gespeichert werden:<BR></B>") + escapeMarkup(error.message()));
    }
}

} // namespace prov::ui
