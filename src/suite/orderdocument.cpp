// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suite/orderdocument.h"

#include "store/connection.h"
#include "store/filterterm.h"
#include "store/table.h"
#include "suite/printengine.h"
#include "suite/suiteschema.h"
#include "util/amounts.h"
#include "util/error.h"
#include "util/folders.h"
#include "util/numberformat.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace prov {

namespace {

// Loads an order with its customer address and lines from the suite tables and paints it as an
// invoice or credit note on paged output. OrderDocumentSource opens the three tables once; load()
// seeks the order, then fills an OrderDocumentData with its header, address lines and lines sorted
// by position. RenderOrderDocument lays that data out as a six-column table with page breaks and a
// totals block. PrintOrderDocuments runs load and render for each order ID, writing a PDF,
// printing, or both, and skips a document whose loading or output raises an Error.
constexpr int ColumnCount = 6;
// Share of the text width per column: Pos, Menge, Bezeichnung, Einzelpreis, MwSt, Gesamt.
constexpr double ColumnShares[ColumnCount] = {0.07, 0.11, 0.42, 0.15, 0.09, 0.16};

// Converts millimetres with the device's horizontal logical DPI at 25.4 mm per inch. Example: 30
// mm at 1200 dpi gives qRound(1417.32) = 1417 pixels.
int millimeters(const QPaintDevice &device, double mm)
{
    return qRound(mm * device.logicalDpiX() / 25.4);
}

// The suite tables a document needs, opened once per action.
class OrderDocumentSource
{
public:
    // Orders and addresses get the ID index because load() seeks them by key; the lines table gets
    // no index because load() filters it by order instead.
    explicit OrderDocumentSource(Connection &connection)
        : m_orders(&connection), m_addresses(&connection), m_lines(&connection)
    {
        m_orders.setTableName(QStringLiteral("AUFTRAEGE.ADT"));
        m_orders.open();
        m_orders.setIndexName(QStringLiteral("ID"));
        m_addresses.setTableName(QString::fromLatin1(AdressenTableName));
        m_addresses.open();
        m_addresses.setIndexName(QStringLiteral("ID"));
        m_lines.setTableName(QString::fromLatin1(AuftragsPositionenTableName));
        m_lines.open();
    }

    // Returns nothing when no order row has the ID; PrintOrderDocuments then skips that ID without
    // treating it as an error.
    std::optional<OrderDocumentData> load(int orderId)
    {
        if (!SeekKey(m_orders, QString::number(orderId), true))
            return std::nullopt;
        OrderDocumentData document;
        document.id = orderId;
        document.number = m_orders.fieldByName(QStringLiteral("ID_ORDER")).asInteger();
        document.date = m_orders.fieldByName(QStringLiteral("DATE")).asDateTime();
        const int kind = m_orders.fieldByName(QStringLiteral("POT")).asInteger();
        document.title = m_orders.fieldByName(QStringLiteral("PrintName")).asString().trimmed();
        // Only a blank PrintName, after trimming, falls back: POT equal to PotCreditNote gives
        // "Gutschrift", and any other kind gives "Rechnung".
        if (document.title.isEmpty())
            document.title = kind == PotCreditNote ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung");
        document.alternateCurrency = m_orders.fieldByName(QStringLiteral("DataGrid_DM")).asBoolean();
        document.net = m_orders.fieldByName(QStringLiteral("WW_NETTO")).asFloat();
        document.vat = m_orders.fieldByName(QStringLiteral("MWST_BETRAG")).asFloat();
        document.gross = m_orders.fieldByName(QStringLiteral("BRUTTO")).asFloat();
        const QString orderAddressName = m_orders.fieldByName(QStringLiteral("Adressname")).asString();
        const int addressId = m_orders.fieldByName(QStringLiteral("AdressID")).asInteger();

        // The address is read only for a positive AdressID that is found. Its candidate lines are
        // department, salutation, the first and last name joined, street, and adr_42_ joined with
        // Ort. Blank lines are dropped, and trimming keeps a missing first name from leaving a
        // leading space.
        if (addressId > 0 && SeekKey(m_addresses, QString::number(addressId), true)) {
            auto text = [this](const char *field) { return m_addresses.fieldByName(QString::fromLatin1(field)).asString().trimmed(); };
            const QString name = (text("VName") + QLatin1Char(' ') + text("NName")).trimmed();
            for (const QString &line : {text("Abt"), text("Anrede"), name, text("Strasse"),
                                        (text("adr_42_") + QLatin1Char(' ') + text("Ort")).trimmed()}) {
                if (!line.isEmpty())
                    document.addressLines.append(line);
            }
        }
        // Falls back to the order's own Adressname when there is no address record or all its
        // lines were blank.
        if (document.addressLines.isEmpty() && !orderAddressName.trimmed().isEmpty())
            document.addressLines.append(orderAddressName.trimmed());

        // The filter is set anew for each call, because PrintOrderDocuments reuses one source for
        // many orders.
        m_lines.setFilter(FilterTerm::equal(QStringLiteral("AUFTRAG_ID"), orderId));
        m_lines.setFiltered(true);
        for (m_lines.first(); !m_lines.eof(); m_lines.next()) {
            document.lines.append({m_lines.fieldByName(QStringLiteral("POS")).asInteger(),
                                   m_lines.fieldByName(QStringLiteral("MENGE")).asFloat(),
                                   m_lines.fieldByName(QStringLiteral("BZ")).asString(),
                                   m_lines.fieldByName(QStringLiteral("PREIS")).asFloat(),
                                   m_lines.fieldByName(QStringLiteral("MWST")).asFloat()});
        }
        // Sorting by POS with a stable sort keeps lines that share a position in the order the
        // table delivered them.
        std::stable_sort(document.lines.begin(), document.lines.end(),
                         [](const OrderDocumentLine &a, const OrderDocumentLine &b) { return a.position < b.position; });
        return document;
    }

private:
    Table m_orders;
    Table m_addresses;
    Table m_lines;
};

} // namespace

// A second-currency document gets the wide two-decimal format followed by AlternateCurrencyText;
// any other document uses the main currency formatting.
QString OrderDocumentData::amountText(double value) const
{
    if (alternateCurrency)
        return FormatFloat(AmountFormatWide2(), value) + AlternateCurrencyText();
    return FormatAmountWithCurrency(value);
}

std::optional<OrderDocumentData> OrderDocumentPrinter::LoadOrderDocument(Connection &connection, int orderId)
{
    OrderDocumentSource source(connection);
    return source.load(orderId);
}

void OrderDocumentPrinter::RenderOrderDocument(QPagedPaintDevice &device, const OrderDocumentData &document)
{
    QPainter painter;
    // A painter that cannot start on the device becomes a prov::Error, so the caller's
    // per-document catch can skip this document.
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Die Ausgabe kann nicht begonnen werden."));
    const QFont body = PrintFont(9);
    const QFont bold = PrintFont(9, true);
    const QFont title = PrintFont(14, true);
    // Measured against the device, so line spacing and elision use the device's resolution and not
    // the screen's.
    const QFontMetrics metrics(body, &device);
    const int line = metrics.lineSpacing();
    const int width = device.width();
    const int height = device.height();
    const int padding = millimeters(device, 1);

    QList<int> columnX;
    QList<int> columnWidth;
    int x = 0;
    // The shares add up to 1.00, so the columns span the page width; truncating each to int can
    // leave a few pixels free at the right edge.
    for (double share : ColumnShares) {
        columnX.append(x);
        columnWidth.append(int(width * share));
        x += columnWidth.last();
    }
    // Column 2, the description, is left-aligned and the others are right-aligned. Each text is
    // shortened with an ellipsis to fit inside its cell minus 1 mm of padding on either side.
    auto drawRow = [&](int y, const QStringList &cells, const QFont &font) {
        painter.setFont(font);
        for (int i = 0; i < ColumnCount; ++i) {
            const Qt::Alignment alignment = i == 2 ? Qt::AlignLeft : Qt::AlignRight;
            const QRect cell(columnX.at(i) + padding, y, columnWidth.at(i) - 2 * padding, line);
            painter.drawText(cell, int(alignment | Qt::AlignVCenter),
                             metrics.elidedText(cells.at(i), Qt::ElideRight, cell.width()));
        }
    };
    // Draws the bold captions with a rule under them and returns the y where the first row below
    // may start.
    auto drawTableHead = [&](int y) {
        drawRow(y, {QStringLiteral("Pos"), QStringLiteral("Menge"), QStringLiteral("Bezeichnung"),
                    QStringLiteral("Einzelpreis"), QStringLiteral("MwSt"), QStringLiteral("Gesamt")},
                bold);
        painter.drawLine(0, y + line, width, y + line);
        return y + line + padding;
    };

    painter.setPen(Qt::black);
    painter.setFont(body);
    // The address block starts 30 mm from the top and uses only the left half of the width.
    int y = millimeters(device, 30);
    for (const QString &addressLine : document.addressLines) {
        painter.drawText(QRect(0, y, width / 2, line), Qt::AlignLeft | Qt::AlignVCenter, addressLine);
        y += line;
    }
    // The title starts 70 mm down at the least; an address block that reaches further pushes it
    // lower.
    y = std::max(y, millimeters(device, 70));
    painter.setFont(title);
    const int titleHeight = QFontMetrics(title, &device).lineSpacing();
    painter.drawText(QRect(0, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     document.title + QStringLiteral(" Nr. ") + QString::number(document.number));
    painter.setFont(body);
    // Drawn into the same rectangle as the title but right-aligned, so the date shares the title's
    // line.
    painter.drawText(QRect(0, y, width, titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Datum: ") + DateToDisplayText(document.date));
    // One empty line of body spacing separates the title from the table head.
    y = drawTableHead(y + titleHeight + line);

    // Two lines are kept free at the bottom, one of them for the page number.
    const int bottom = height - 2 * line;
    int page = 1;
    for (const OrderDocumentLine &item : document.lines) {
        // Before a row that would cross the bottom, the current page gets its number, a new page
        // begins and the table head is repeated at its top.
        if (y + line > bottom) {
            painter.drawText(QRect(0, height - line, width, line), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Seite %1").arg(page));
            if (!device.newPage())
                throw Error(QStringLiteral("Die Seite %1 kann nicht angelegt werden.").arg(page + 1));
            ++page;
            painter.setPen(Qt::black);
            y = drawTableHead(0);
        }
        // A position of 0 or less prints an empty cell. The line total is quantity × unit price,
        // unrounded and formatted per line, for example 3 × 2.49 = 7.47; it is not taken from the
        // stored net.
        drawRow(y, {item.position > 0 ? QString::number(item.position) : QString(), FloatToText(item.quantity), item.text,
                    document.amountText(item.unitPrice), FloatToText(item.vatPercent) + QStringLiteral(" %"),
                    document.amountText(item.quantity * item.unitPrice)},
                body);
        y += line;
    }
    // The totals block needs four lines, a rule and three rows; if they do not fit, it moves to a
    // new page of its own with no table head.
    if (y + 4 * line > bottom) {
        if (!device.newPage())
            throw Error(QStringLiteral("Die Seite %1 kann nicht angelegt werden.").arg(page + 1));
        ++page;
        painter.setPen(Qt::black);
        y = 0;
    }
    painter.drawLine(0, y, width, y);
    y += padding;
    // The stored totals are printed as they are; they are not re-added from the lines shown above.
    const QList<QPair<QString, double>> totals = {{QStringLiteral("Netto"), document.net},
                                                   {QStringLiteral("MwSt"), document.vat},
                                                   {QStringLiteral("Brutto"), document.gross}};
    for (const auto &[label, amount] : totals) {
        painter.setFont(label == QLatin1String("Brutto") ? bold : body);
        // The label spans the price and VAT columns, and the amount sits right-aligned in the
        // Gesamt column.
        const QRect labelCell(columnX.at(3), y, columnWidth.at(3) + columnWidth.at(4), line);
        const QRect amountCell(columnX.at(5), y, columnWidth.at(5) - padding, line);
        painter.drawText(labelCell, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.drawText(amountCell, Qt::AlignRight | Qt::AlignVCenter, document.amountText(amount));
        y += line;
    }
    // A one-page document carries no page number; on a longer one the last page gets its number
    // here.
    if (page > 1) {
        painter.setFont(body);
        painter.drawText(QRect(0, height - line, width, line), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Seite %1").arg(page));
    }
    painter.end();
}

QStringList OrderDocumentPrinter::PrintOrderDocuments(Connection &connection, const QList<int> &orderIds,
                                                      OutputFlags flags, const QString &jobName,
                                                      const QString &pdfFolder)
{
    QStringList written;
    // PDF output needs both the flag and a folder; without a folder, only printing can happen.
    const bool toPdf = (flags & OutputFlag::Pdf) && !pdfFolder.isEmpty();
    const bool toPrinter = flags & OutputFlag::Print;
    // With no IDs or no usable output there is nothing to load, and the empty list is returned at
    // once.
    if (orderIds.isEmpty() || (!toPdf && !toPrinter))
        return written;
    // One source serves every order, so the tables are opened once per call.
    OrderDocumentSource source(connection);
    for (int orderId : orderIds) {
        try {
            const std::optional<OrderDocumentData> document = source.load(orderId);
            if (!document)
                continue;
            const auto render = [&document](QPagedPaintDevice &device) { RenderOrderDocument(device, *document); };
            if (toPdf) {
                // The file name is built from the title and the document number, for example
                // "Rechnung 1042".
                const QString baseName = SafeFileName(document->title + QLatin1Char(' ') + QString::number(document->number));
                const QString path = UniqueFilePath(pdfFolder, baseName, QStringLiteral(".pdf"));
                // The path is listed only after WritePdfFile returns; if it throws, the file is
                // not reported.
                WritePdfFile(path, false, jobName, render);
                written.append(path);
            }
            // With both flags set, the same document is written to PDF and then printed.
            if (toPrinter)
                m_engine.printPages(render, false, false, jobName);
        } catch (const Error &) {
            // One document that fails must not keep the others from being output.
        }
    }
    return written;
}

} // namespace prov
