// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suite/printengine.h"

#include "store/dataset.h"
#include "store/settings.h"
#include "util/error.h"
#include "util/outputfile.h"

#include <QColor>
#include <QHash>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace prov {

namespace {

// Point size of the row texts and column titles; its metrics (m_body) also set the height of the
// page-number band at the foot of each page.
constexpr double BodyPointSize = 8;
constexpr double PaddingMillimeters = 0.8;

// Converts millimetres to device units through the horizontal logical DPI, 25.4 mm to the inch;
// e.g. 0.8 mm at 300 dpi gives qRound(0.8 * 300 / 25.4) = qRound(9.45) = 9.
int millimeters(const QPaintDevice &device, double mm)
{
    return qRound(mm * device.logicalDpiX() / 25.4);
}

// The suite's colour names; anything else prints black.
QColor suiteColor(const QString &name)
{
    // Built once on first call; the lookup trims and lower-cases the name, so " clRed " finds the
    // same entry as "clred".
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("clblack"), Qt::black},       {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
        {QStringLiteral("clgreen"), QColor(0, 128, 0)}, {QStringLiteral("clolive"), QColor(128, 128, 0)},
        {QStringLiteral("clnavy"), QColor(0, 0, 128)},  {QStringLiteral("clpurple"), QColor(128, 0, 128)},
        {QStringLiteral("clteal"), QColor(0, 128, 128)}, {QStringLiteral("clgray"), QColor(128, 128, 128)},
        {QStringLiteral("clsilver"), QColor(192, 192, 192)}, {QStringLiteral("clred"), Qt::red},
        {QStringLiteral("cllime"), Qt::green},        {QStringLiteral("clyellow"), Qt::yellow},
        {QStringLiteral("clblue"), Qt::blue},         {QStringLiteral("clfuchsia"), Qt::magenta},
        {QStringLiteral("claqua"), Qt::cyan},         {QStringLiteral("clwhite"), Qt::white}};
    // Unknown and empty names fall back to black.
    return colors.value(name.trimmed().toLower(), Qt::black);
}

// The job's text font for header and footer: PrintFont's family unless the spec names one.
QFont textFont(const TextFontSpec &spec)
{
    QFont font = PrintFont(spec.pointSize, spec.bold);
    if (!spec.family.isEmpty())
        font.setFamily(spec.family);
    return font;
}

// One pass over the list: the same geometry for counting pages and for painting them.
class ListLayout
{
public:
    // Column widths are shared out in proportion to the grid widths; e.g. grid widths 100 and 300
    // on a page 4000 units wide give 1000 and 3000. The qint64 product keeps pageWidth * width
    // from overflowing int. Truncation can leave the sum a few units short of the page width. When
    // all grid widths are zero, every column gets width 0 at x 0.
    ListLayout(QPagedPaintDevice &device, const ListPrintJob &job)
        : m_device(device), m_job(job), m_columns(VisibleColumns(job.columns)),
          m_bodyFont(PrintFont(BodyPointSize)), m_titleFont(PrintFont(BodyPointSize, true)),
          m_textFont(textFont(job.textFont)), m_textColor(suiteColor(job.textFont.colorName)),
          m_body(m_bodyFont, &device), m_text(m_textFont, &device), m_padding(millimeters(device, PaddingMillimeters))
    {
        // The page size is read once here, so the device's orientation and page size must be set
        // before the layout is built; both passes then share this geometry.
        m_pageWidth = device.width();
        m_pageHeight = device.height();
        int gridWidth = 0;
        for (const GridColumn &column : m_columns)
            gridWidth += column.width;
        int x = 0;
        for (const GridColumn &column : m_columns) {
            const int width = gridWidth > 0 ? int(qint64(m_pageWidth) * column.width / gridWidth) : 0;
            m_columnX.append(x);
            m_columnWidth.append(width);
            x += width;
        }
        // Band kept free at the bottom of every page: two body lines, for the job title and page
        // line painted by endPage.
        m_footerLinesHeight = m_body.lineSpacing() * 2; // page number line and a gap
    }

    // Lays out every page; paints them when \p painter is given. Returns the page count.
    int run(QPainter *painter, int pageCount)
    {
        // Called twice by renderList: first with no painter and a page count of 1 only to count
        // pages, then with the painter and that count for "Seite n von m". Every break decision
        // depends only on metrics and texts, never on the painter, so both passes break at the
        // same rows.
        m_painter = painter;
        m_pageCount = pageCount;
        m_page = 1;
        int y = beginPage(true);
        DataSet &rows = *m_job.dataSet;
        // Walks the rows from the first, leaving the cursor at the end; renderList moves it back
        // afterwards.
        for (rows.first(); !rows.eof(); rows.next()) {
            // Checked once per row in both passes; raising here aborts the whole output.
            if (m_job.cancelled && m_job.cancelled())
                throw Error(QStringLiteral("Die Ausgabe wurde abgebrochen."));
            QStringList texts;
            int rowHeight = m_body.lineSpacing();
            for (int i = 0; i < m_columns.size(); ++i) {
                texts.append(m_job.layout->DisplayText(rows, m_columns.at(i).field, false));
                // The row is as tall as its tallest wrapped cell, at least one body line.
                rowHeight = std::max(rowHeight, cellHeight(i, texts.last()));
            }
            // A row never gets taller than the space below the column titles; e.g. with 2000 units
            // free there and a cell needing 2500, the row gets 2000 and paintCell's clip cuts the
            // rest. On pages after the first a clamped row therefore fits a fresh page and
            // breaking cannot repeat endlessly.
            rowHeight = std::min(rowHeight + 2 * m_padding, bodyBottom() - firstRowTop());
            // A row that does not fit goes whole to the next page; rows are never split.
            if (y + rowHeight > bodyBottom())
                y = nextPage();
            if (m_painter) {
                for (int i = 0; i < m_columns.size(); ++i)
                    paintCell(i, y, rowHeight, texts.at(i), m_bodyFont);
                m_painter->setPen(QPen(Qt::lightGray, 0));
                // Grey rule under each row; pen width 0 draws a cosmetic line one device pixel
                // wide.
                m_painter->drawLine(0, y + rowHeight, m_pageWidth, y + rowHeight);
            }
            y += rowHeight;
        }
        // split keeps empty parts, so an empty footer text still counts as one empty line and
        // takes its height.
        const QStringList footer = m_job.footerText.split(QLatin1Char('\n'));
        const int footerHeight = m_padding + int(footer.size()) * m_text.lineSpacing();
        // The footer stays together: if all of its lines plus the padding do not fit below the
        // last row, it moves to a new page.
        if (y + footerHeight > bodyBottom())
            y = nextPage();
        y += m_padding;
        for (const QString &line : footer) {
            if (m_painter) {
                m_painter->setFont(m_textFont);
                m_painter->setPen(m_textColor);
                m_painter->drawText(QRect(0, y, m_pageWidth, m_text.lineSpacing()), Qt::AlignRight | Qt::AlignVCenter, line);
            }
            y += m_text.lineSpacing();
        }
        endPage();
        // The appendix image gets an extra page of its own; the counting pass goes through it too,
        // so the page total includes it.
        if (!m_job.appendix.isNull())
            appendixPage();
        // The number of the last page, which is the page count.
        return m_page;
    }

private:
    int bodyBottom() const { return m_pageHeight - m_footerLinesHeight; }
    // Rows on continuation pages begin right under the titles because beginPage(false) starts at y
    // 0.
    int firstRowTop() const { return m_titleHeight; }

    int cellHeight(int column, const QString &text) const
    {
        // At least 1 unit wide, so a zero-width column still gets a positive rectangle to wrap in.
        const int width = std::max(1, m_columnWidth.at(column) - 2 * m_padding);
        // A height of 1 << 20 leaves the rectangle tall enough that only the width limits the
        // wrapped height.
        return m_body.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
    }

    void paintCell(int column, int y, int height, const QString &text, const QFont &font)
    {
        const GridColumn &gridColumn = m_columns.at(column);
        // The cell is inset by the padding on every side, matching the 2 * m_padding added to row
        // and title heights.
        const QRect cell(m_columnX.at(column) + m_padding, y + m_padding, m_columnWidth.at(column) - 2 * m_padding,
                         height - 2 * m_padding);
        m_painter->save();
        // Clipping keeps the text of a clamped row or a narrow column inside its own cell.
        m_painter->setClipRect(cell);
        m_painter->setFont(font);
        m_painter->setPen(Qt::black);
        const Qt::Alignment alignment = gridColumn.alignRight ? Qt::AlignRight : Qt::AlignLeft;
        m_painter->drawText(cell, int(alignment | Qt::AlignTop | Qt::TextWordWrap), text);
        m_painter->restore();
    }

    // The header block (first page only) and the column titles; returns where the rows begin.
    int beginPage(bool first)
    {
        int y = 0;
        // The header lines and a blank line after them appear on the first page only.
        if (first) {
            for (const QString &line : m_job.headerText.split(QLatin1Char('\n'))) {
                if (m_painter) {
                    m_painter->setFont(m_textFont);
                    m_painter->setPen(m_textColor);
                    m_painter->drawText(QRect(0, y, m_pageWidth, m_text.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
                }
                y += m_text.lineSpacing();
            }
            y += m_text.lineSpacing();
        }
        // The title row height is measured again on each page from the same titles and kept in
        // m_titleHeight for firstRowTop.
        int titleHeight = m_body.lineSpacing();
        for (int i = 0; i < m_columns.size(); ++i)
            titleHeight = std::max(titleHeight, cellHeight(i, PlainColumnTitle(m_columns.at(i).title)));
        titleHeight += 2 * m_padding;
        if (m_painter) {
            for (int i = 0; i < m_columns.size(); ++i)
                paintCell(i, y, titleHeight, PlainColumnTitle(m_columns.at(i).title), m_titleFont);
            m_painter->setPen(QPen(Qt::black, 0));
            m_painter->drawLine(0, y + titleHeight, m_pageWidth, y + titleHeight);
        }
        m_titleHeight = titleHeight;
        return y + titleHeight;
    }

    void endPage()
    {
        // The counting pass paints nothing here; only the page number changes in nextPage and
        // appendixPage.
        if (!m_painter)
            return;
        m_painter->setFont(m_bodyFont);
        m_painter->setPen(Qt::black);
        // The bottom body line of the page: job title at the left, "Seite n von m" at the right.
        const QRect foot(0, m_pageHeight - m_body.lineSpacing(), m_pageWidth, m_body.lineSpacing());
        m_painter->drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_job.jobTitle);
        m_painter->drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                            QStringLiteral("Seite %1 von %2").arg(m_page).arg(m_pageCount));
    }

    // The image fills the page's body, its proportions kept.
    void appendixPage()
    {
        // A new device page is asked for only when painting; newPage returns false when the page
        // cannot be made.
        if (m_painter && !m_device.newPage())
            throw Error(QStringLiteral("Die Seite %1 kann nicht angelegt werden.").arg(m_page + 1));
        ++m_page;
        if (m_painter) {
            // Scaled to fit the page width and the body height with its proportions kept, centred
            // horizontally and placed at the top.
            const QSize size = m_job.appendix.size().scaled(m_pageWidth, bodyBottom(), Qt::KeepAspectRatio);
            const QRect target(QPoint((m_pageWidth - size.width()) / 2, 0), size);
            m_painter->drawImage(target, m_job.appendix);
        }
        endPage();
    }

    int nextPage()
    {
        endPage();
        // Ends the current page before the device moves on, so its footer lands on the right page.
        if (m_painter && !m_device.newPage())
            throw Error(QStringLiteral("Die Seite %1 kann nicht angelegt werden.").arg(m_page + 1));
        ++m_page;
        return beginPage(false);
    }

    QPagedPaintDevice &m_device;
    const ListPrintJob &m_job;
    GridColumns m_columns;
    QFont m_bodyFont, m_titleFont, m_textFont;
    QColor m_textColor;
    QFontMetrics m_body, m_text;
    int m_padding;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QList<int> m_columnX;
    QList<int> m_columnWidth;
    int m_footerLinesHeight = 0;
    int m_titleHeight = 0;
    QPainter *m_painter = nullptr;
    int m_page = 1;
    int m_pageCount = 1;
};

} // namespace

QFont PrintFont(double pointSize, bool bold)
{
    // Each printed font asks for this family; a sans-serif one stands in when it is missing.
    QFont font(QStringLiteral("Tahoma"));
    // No ligatures: "offen" must stay searchable and copyable as those letters in the PDF.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

PrintEngine::PrintEngine() = default;
PrintEngine::~PrintEngine() = default;

int PrintEngine::renderList(QPagedPaintDevice &device, const ListPrintJob &job)
{
    if (!job.dataSet || !job.layout)
        throw Error(QStringLiteral("Die Liste ist nicht geöffnet."));
    ControlsDisabler display(*job.dataSet);
    // The cursor position is saved before the two passes move it and restored after painting.
    const Bookmark former = job.dataSet->bookmark();
    ListLayout layout(device, job);
    // Counting pass: no painter, so only the page count comes out.
    const int pageCount = layout.run(nullptr, 1);
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Die Ausgabe kann nicht begonnen werden."));
    try {
        layout.run(&painter, pageCount);
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
    if (former.isValid())
        job.dataSet->gotoBookmark(former);
    return pageCount;
}

int PrintEngine::printList(const ListPrintJob &job, bool askForPrinter)
{
    // Lists always print in landscape; the page count renderList returns is dropped and the copy
    // count is returned instead.
    return printPages([&job](QPagedPaintDevice &device) { renderList(device, job); }, askForPrinter, true, job.jobTitle);
}

int PrintEngine::printPages(const std::function<void(QPagedPaintDevice &)> &render, bool askForPrinter, bool landscape,
                            const QString &jobTitle)
{
    if (!m_printerProvider)
        throw Error(QStringLiteral("Es ist kein Drucker eingerichtet."));
    // The provider may change the copy count; 1 when it does not.
    int copies = 1;
    QPagedPaintDevice *printer = m_printerProvider(askForPrinter, copies, jobTitle);
    if (!printer)
        return 0;
    // Orientation is set before render, since ListLayout takes the page size at construction.
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    render(*printer);
    return copies;
}

void PrintEngine::saveListAsPdf(const ListPrintJob &job, const QString &path)
{
    // PDF lists are landscape, like printed ones.
    WritePdfFile(path, true, job.jobTitle, [&job](QPagedPaintDevice &device) { renderList(device, job); });
}

PrinterState PrintEngine::currentPrinter() const
{
    // The global printer defaults, unchanged.
    const TUserPrinterDef &defaults = GlobalSettings().PrinterDefaults;
    return {defaults.PrinterName, defaults.PaperBin, defaults.DuplexType};
}

void WritePdfFile(const QString &path, bool landscape, const QString &title,
                  const std::function<void(QPagedPaintDevice &)> &render)
{
    // The writer lives in the inner block so it is destroyed, finishing the PDF, before commit; if
    // render raises, commit is never reached.
    OutputFile file(path);
    {
        QPdfWriter writer(&file.device());
        // Device units are 300 per inch, so 1 mm is about 11.8 units.
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Provisions-Abrechnung"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        render(writer);
    }
    file.commit();
}

} // namespace prov
