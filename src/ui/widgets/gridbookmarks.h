// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/dataset.h"

#include <QList>
#include <QObject>
#include <functional>

class QKeyEvent;
class QMenu;

namespace prov::ui {

class DataGrid;

/// The records a user marked in a data grid to come back to. A mark holds the dataset's own
/// bookmark, so it stays on its record through a new order or filter, and the caption it was set
/// with. Ctrl+B sets or clears the mark on the current record, Ctrl+G goes to the next mark; the
/// row menu lists the marks by caption.
class GridBookmarks : public QObject
{
    Q_OBJECT
public:
    /// The caption of the dataset's current record; without one the record number is shown.
    using CaptionOf = std::function<QString(DataSet &dataSet)>;

    explicit GridBookmarks(DataGrid &grid);

    void setCaptionOf(CaptionOf captionOf) { m_captionOf = std::move(captionOf); }
    QStringList captions() const;
    bool isCurrentMarked() const { return indexOfCurrent() >= 0; }

    /// Marks the current record, or clears its mark.
    void toggleCurrent();
    /// Goes to mark \p index. A mark whose record is gone is dropped; one whose record the
    /// filter hides stays. Both are told and leave the grid where it was.
    bool goTo(int index);
    /// Goes to the mark after the current record's (the first when the record has none).
    bool goToNext();
    void clear();

    /// Handles Ctrl+B and Ctrl+G; false for any other key.
    bool handleKey(const QKeyEvent &event);
    /// Adds the entries "Lesezeichen setzen" (or "Lesezeichen entfernen"), "Zu Lesezeichen" and
    /// "Alle Lesezeichen entfernen" to \p menu.
    void addActions(QMenu *menu);

Q_SIGNALS:
    void changed();

private:
    struct Mark
    {
        Bookmark place;
        QString caption;
    };

    DataSet *activeDataSet() const;
    int indexOfCurrent() const;
    void returnTo(DataSet &dataSet, const Bookmark &place);

    DataGrid &m_grid;
    QList<Mark> m_marks;
    CaptionOf m_captionOf;
};

} // namespace prov::ui
