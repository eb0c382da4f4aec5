// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/csvexport.h"

#include "settlement/settlementtexts.h"
#include "store/dataset.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace prov {

QString CsvQuoted(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

static QString csvLine(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &value : values)
        quoted.append(CsvQuoted(value));
    return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// Streams the lines into \p device; false when cancelled.
static bool writeCsv(QIODevice &device, DataSet &dataSet, const GridColumns &columns, GridTextLayout &layout,
                     const CancelCheck &cancelled)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const GridColumns visible = VisibleColumns(columns);
    QStringList titles;
    for (const GridColumn &column : visible)
        titles.append(PlainColumnTitle(column.title));
    auto write = [&device](const QStringList &values) {
        const QByteArray line = toCp1252(csvLine(values));
        if (device.write(line) != line.size())
            throw Error(QStringLiteral("Die CSV-Datei kann nicht geschrieben werden: %1").arg(device.errorString()));
    };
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
            text.replace(lineBreak, QStringLiteral(" "));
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
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeCsv(buffer, dataSet, columns, layout, cancelled))
        return std::nullopt;
    return bytes;
}

bool ExportCsvFile(const QString &path, DataSet &dataSet, const GridColumns &columns, GridTextLayout &layout,
                   const CancelCheck &cancelled)
{
    // The file appears only when the export is complete.
    QSaveFile file(path);
    const auto failed = [&] {
        return Error(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                         .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    if (!writeCsv(file, dataSet, columns, layout, cancelled)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        throw failed();
    return true;
}

} // namespace prov
