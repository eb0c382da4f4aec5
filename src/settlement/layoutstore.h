// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gridcolumns.h"
#include "store/memtable.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace prov {

/// A named column set of one grid.
struct StoredLayout
{
    int id = 0;
    QString name;
    GridColumns columns;
};

/// The stored column layouts of the list output, "USERGRIDOUT.TXT" in the program folder: an in-memory
/// table with the fields Grid (the grid's name and layout key), User (the layout's name), ID,
/// Colums (the column set, EncodeColumnSet) and Lines (not filled), saved in the in-memory table's
/// text format after every change. One file holds the layouts of all lists.
class LayoutStore
{
public:
    static QString FileName();

    /// \p folder holds the file; the program folder when empty.
    explicit LayoutStore(const QString &folder = {});

    QString path() const { return m_path; }
    /// Reads the file; a missing file gives no layouts. Raises prov::Error for a damaged file
    /// (the layouts read before stay).
    void load();

    /// The layouts of \p gridKey in their order.
    QList<StoredLayout> layouts(const QString &gridKey);
    /// Stores a new layout and returns its ID.
    int add(const QString &gridKey, const QString &name, const GridColumns &columns);
    /// Replaces name and columns of a stored layout; false when there is none with \p id.
    bool replace(int id, const QString &name, const GridColumns &columns);
    bool remove(int id);
    /// Exchanges name and columns with the neighbour before (\p up) or after it in its grid's list;
    /// false when there is none.
    bool exchangeWithNeighbour(int id, bool up);

private:
    void save();
    bool locateId(int id);

    QString m_path;
    MemTable m_table;
};

/// The column set as stored in Colums: one line per column in grid order, "field TAB width TAB title",
/// lines ended by CR LF, UTF-8.
QByteArray EncodeColumnSet(const GridColumns &columns);
/// Lines that do not have that form are skipped.
GridColumns DecodeColumnSet(const QByteArray &bytes);
/// The grid's columns in the stored order and widths; grid columns the set does not name follow,
/// hidden. Stored columns the grid does not have are dropped. An empty set leaves the grid as it is.
GridColumns ApplyColumnSet(const GridColumns &gridColumns, const GridColumns &stored);

} // namespace prov
