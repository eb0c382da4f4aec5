// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/csvexport.h"

#include "settlement/settlementtexts.h"
#include "store/dataset.h"
#include "util/cp1252.h"
#include "util/csvcell.h"
#include "util/outputfile.h"

#include <QRegularExpression>
#include <functional>

namespace prov {

// Hands the lines one by one to \p writeLine; false when cancelled.
static bool writeCsv(const std::function<void(const QByteArray &)> &writeLine, DataSet &dataSet,
                     const GridColumns &columns, GridTextLayout &layout, const CancelCheck &cancelled)
{
    // Line breaks and the other control characters (a tab aside) become a space: a NUL or an ESC
    // in a name must not reach the spreadsheet.
    static const QRegularExpression controlCharacters(QStringLiteral("\r\n|[\\x00-\\x08\\x0a-\\x1f\\x7f\\x{2028}\\x{2029}]"));
    const GridColumns visible = VisibleColumns(columns);
    QStringList titles;
    for (const GridColumn &column : visible)
        titles.append(PlainColumnTitle(column.title));
    auto write = [&writeLine](const QStringList &values) { writeLine(toCp1252(CsvLine(values))); };
    write(titles);

    ControlsDisabler display(dataSet);
    const Bookmark former = dataSet.bookmark();
    bool complete = true;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        if (cancelled && cancelled()) {
            complete = false;
            break;
        }
        QStringList values;
        values.reserve(visible.size());
        for (const GridColumn &column : visible) {
            QString text = WithoutCurrencyTexts(layout.DisplayText(dataSet, column.field, false));
            text.replace(controlCharacters, QStringLiteral(" "));
            values.append(text);
        }
        write(values);
    }
    if (former.isValid())
        dataSet.gotoBookmark(former);
    return complete;
}

std::optional<QByteArray> CsvExportBytes(DataSet &dataSet, const GridColumns &columns, GridTextLayout &layout,
                                         const CancelCheck &cancelled)
{
    QByteArray bytes;
    if (!writeCsv([&bytes](const QByteArray &line) { bytes += line; }, dataSet, columns, layout, cancelled))
        return std::nullopt;
    return bytes;
}

bool ExportCsvFile(const QString &path, DataSet &dataSet, const GridColumns &columns, GridTextLayout &layout,
                   const CancelCheck &cancelled)
{
    // The file appears only when the export is complete.
    OutputFile file(path);
    if (!writeCsv([&file](const QByteArray &line) { file.write(line); }, dataSet, columns, layout, cancelled))
        return false;
    file.commit();
    return true;
}

} // namespace prov
