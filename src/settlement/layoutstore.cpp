// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/layoutstore.h"

#include "util/folders.h"
#include "util/textcut.h"

#include <QFileInfo>

namespace prov {

namespace {

enum LayoutField { GridField, UserField, IdField, ColumsField, LinesField };

FieldList layoutFields()
{
    return {{.name = QStringLiteral("Grid"), .type = FieldType::String, .size = 100},
            {.name = QStringLiteral("User"), .type = FieldType::String, .size = 50},
            {.name = QStringLiteral("ID"), .type = FieldType::AutoInc, .size = 0},
            {.name = QStringLiteral("Colums"), .type = FieldType::Blob, .size = 1},
            {.name = QStringLiteral("Lines"), .type = FieldType::Memo, .size = 1}};
}

} // namespace

QString LayoutStore::FileName()
{
    return QStringLiteral("USERGRIDOUT.TXT");
}

// An empty folder falls back to the program folder. The table is opened empty here, so the store
// can be used before load() is called, and an add() on a fresh store writes a new file.
LayoutStore::LayoutStore(const QString &folder)
    : m_path(FileInFolder(IncludeTrailingSeparator(folder.isEmpty() ? ProgramFolder() : folder), FileName())),
      m_table(layoutFields())
{
    m_table.open();
    // Iteration follows the ID index, so layouts() lists a grid's layouts by ID. That is why
    // exchangeWithNeighbour swaps the rows' contents instead of moving rows.
    m_table.setIndexName(QStringLiteral("ID"));
}

void LayoutStore::load()
{
    // Loading replaces the table's whole content: a missing file empties the table, so layouts
    // from an earlier load do not survive.
    if (QFileInfo::exists(m_path))
        m_table.loadFromFile(m_path);
    else
        m_table.emptyTable();
    // The ID index is set again after the content is replaced, so iteration after a load keeps the
    // same order as after construction.
    m_table.setIndexName(QStringLiteral("ID"));
}

void LayoutStore::save()
{
    // Every method that changes a row calls this right after post(), so the file matches the table
    // after each successful change.
    m_table.saveToFile(m_path);
}

bool LayoutStore::locateId(int id)
{
    // An exact match leaves the table's cursor on the row. replace, remove and the write lambda
    // rely on that position for edit() and remove().
    return m_table.locate(QStringLiteral("ID"), id, DataSet::LocateOption::Exact);
}

QList<StoredLayout> LayoutStore::layouts(const QString &gridKey)
{
    QList<StoredLayout> result;
    // This scans the rows of every grid and keeps only those whose Grid text equals gridKey
    // exactly, case included.
    for (m_table.first(); !m_table.eof(); m_table.next()) {
        if (m_table.value(GridField).toString() != gridKey)
            continue;
        // The stored Colums bytes go through DecodeColumnSet, which drops malformed lines, so a
        // layout can come back with fewer columns than were written.
        result.append({m_table.value(IdField).toInt(), m_table.value(UserField).toString(),
                       DecodeColumnSet(m_table.value(ColumsField).toByteArray())});
    }
    return result;
}

int LayoutStore::add(const QString &gridKey, const QString &name, const GridColumns &columns)
{
    m_table.append();
    // The key is cut to 100 and the name to 50, the sizes of the Grid and User fields in
    // layoutFields.
    m_table.setValue(GridField, gridKey.left(100));
    m_table.setValue(UserField, LeftWholeCharacters(name, 50));
    m_table.setValue(ColumsField, EncodeColumnSet(columns));
    m_table.post();
    // ID is read after post(), once the autoincrement field has been filled for the new row.
    const int id = m_table.value(IdField).toInt();
    save();
    return id;
}

bool LayoutStore::replace(int id, const QString &name, const GridColumns &columns)
{
    if (!locateId(id))
        return false;
    m_table.edit();
    m_table.setValue(UserField, LeftWholeCharacters(name, 50));
    m_table.setValue(ColumsField, EncodeColumnSet(columns));
    m_table.post();
    save();
    return true;
}

bool LayoutStore::remove(int id)
{
    if (!locateId(id))
        return false;
    m_table.remove();
    save();
    return true;
}

bool LayoutStore::exchangeWithNeighbour(int id, bool up)
{
    if (!locateId(id))
        return false;
    // The grid comes from the located row, so the neighbour search only ever looks at layouts of
    // the same grid.
    const QString gridKey = m_table.value(GridField).toString();
    const QList<StoredLayout> list = layouts(gridKey);
    qsizetype position = -1;
    // IDs are unique, so at most one entry matches. position stays -1 only if the row is missing
    // from its own grid's list.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id)
            position = i;
    }
    // Worked example: with IDs [3, 7, 9], moving 7 up gives position 1 and neighbour 0, which is
    // ID 3. Moving 3 up gives neighbour -1, and the method returns false.
    const qsizetype neighbour = up ? position - 1 : position + 1;
    if (position < 0 || neighbour < 0 || neighbour >= list.size())
        return false;
    // These refer into the local list copy, so writing the first row does not change the values
    // the second write takes.
    const StoredLayout &mine = list.at(position);
    const StoredLayout &theirs = list.at(neighbour);
    // Each row keeps its ID and Grid and takes the other's name and columns. Since the list order
    // follows ID, the two layouts trade places.
    auto write = [this](int rowId, const StoredLayout &from) {
        // The result is ignored because both IDs were just found by layouts().
        locateId(rowId);
        m_table.edit();
        // The name is not cut again, because it was read from a stored value that is already
        // within the field size.
        m_table.setValue(UserField, from.name);
        m_table.setValue(ColumsField, EncodeColumnSet(from.columns));
        m_table.post();
    };
    write(mine.id, theirs);
    write(theirs.id, mine);
    save();
    return true;
}

QByteArray EncodeColumnSet(const GridColumns &columns)
{
    QByteArray bytes;
    for (const GridColumn &column : columns) {
        // Tabs, CRs and LFs in the title become spaces, because a tab separates the parts and CR
        // LF ends a line. For example, "Netto\tSumme" is stored as "Netto Summe".
        QString title = column.title;
        title.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Worked example: field "NAME", width 120, title "Name" gives the line
        // "NAME\t120\tName\r\n".
        bytes += (column.field + QLatin1Char('\t') + QString::number(column.width) + QLatin1Char('\t') + title).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

GridColumns DecodeColumnSet(const QByteArray &bytes)
{
    GridColumns columns;
    // SkipEmptyParts drops the empty piece after the final CR LF, as well as any blank lines.
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        bool isNumber = false;
        // Only a line of exactly three parts is parsed; any other count leaves isNumber false, so
        // the line is skipped. A width of 0 passes, which keeps hidden columns.
        const int width = parts.size() == 3 ? parts.at(1).toInt(&isNumber) : 0;
        if (!isNumber || parts.at(0).isEmpty() || width < 0)
            continue;
        columns.append({parts.at(0), parts.at(2), width, false});
    }
    return columns;
}

GridColumns ApplyColumnSet(const GridColumns &gridColumns, const GridColumns &stored)
{
    // With no stored set, the grid's own columns come back unchanged, widths included.
    if (stored.isEmpty())
        return gridColumns;
    GridColumns result;
    // Fields are matched case-insensitively. The returned pointer is only used as a
    // found/not-found test.
    auto findIn = [](const GridColumns &list, const QString &field) -> const GridColumn * {
        for (const GridColumn &column : list) {
            if (column.field.compare(field, Qt::CaseInsensitive) == 0)
                return &column;
        }
        return nullptr;
    };
    for (const GridColumn &storedColumn : stored) {
        const GridColumn *gridColumn = findIn(gridColumns, storedColumn.field);
        // A stored field the grid lacks is dropped. A field stored twice is placed only once, at
        // its first position.
        if (!gridColumn || findIn(result, storedColumn.field))
            continue;
        // Starting from the grid's column keeps every other property the grid defines; only the
        // title and width come from the stored set.
        GridColumn column = *gridColumn;
        column.title = storedColumn.title;
        column.width = storedColumn.width;
        result.append(column);
    }
    // Worked example: grid A, B, C with stored C (50), A (80) gives C width 50, A width 80, then B
    // width 0.
    for (const GridColumn &gridColumn : gridColumns) {
        if (findIn(result, gridColumn.field))
            continue;
        GridColumn hidden = gridColumn;
        hidden.width = 0;
        result.append(hidden);
    }
    return result;
}

} // namespace prov
