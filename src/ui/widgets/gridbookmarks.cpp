// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/gridbookmarks.h"

#include "ui/widgets/datagrid.h"
#include "util/error.h"
#include "util/messages.h"

#include <QKeyEvent>
#include <QMenu>

namespace prov::ui {

// The grid is the QObject parent and owns the bookmarks. m_grid is a reference to that same grid.
GridBookmarks::GridBookmarks(DataGrid &grid) : QObject(&grid), m_grid(grid) {}

DataSet *GridBookmarks::activeDataSet() const
{
    DataSet *data = m_grid.dataSet();
    // Returns null when there is no data set, or it is inactive or empty. Every action needs a
    // non-null result.
    return data && data->isActive() && !data->isEmpty() ? data : nullptr;
}

QStringList GridBookmarks::captions() const
{
    QStringList captions;
    for (const Mark &mark : m_marks)
        captions.append(mark.caption);
    return captions;
}

int GridBookmarks::indexOfCurrent() const
{
    const DataSet *data = activeDataSet();
    if (!data)
        return -1;
    // Marks are matched by their key alone, not by the whole bookmark.
    const Bookmark here = data->bookmark();
    if (!here.isValid())
        return -1;
    for (int i = 0; i < m_marks.size(); ++i) {
        if (m_marks.at(i).place.key == here.key)
            return i;
    }
    return -1;
}

void GridBookmarks::toggleCurrent()
{
    DataSet *data = activeDataSet();
    if (!data)
        return;
    // Toggling removes the mark on the current record if there is one, and otherwise adds a mark
    // there.
    if (const int marked = indexOfCurrent(); marked >= 0) {
        m_marks.removeAt(marked);
    } else {
        const Bookmark here = data->bookmark();
        if (!here.isValid())
            return;
        // Without a callback, or with an empty caption, the name is the 1-based record number:
        // record 0 becomes "Datensatz 1".
        QString caption = m_captionOf ? m_captionOf(*data) : QString();
        if (caption.isEmpty())
            caption = QStringLiteral("Datensatz %1").arg(data->recordNumber() + 1);
        m_marks.append({here, caption});
    }
    Q_EMIT changed();
}

void GridBookmarks::returnTo(DataSet &dataSet, const Bookmark &place)
{
    // Goes back to the record that was current before a failed jump. If that record is gone too,
    // the data set moves to its first record.
    try {
        if (place.isValid())
            dataSet.gotoBookmark(place);
    } catch (const Error &) {
        dataSet.first(); // the record left was removed meanwhile
    }
}

bool GridBookmarks::goTo(int index)
{
    DataSet *data = activeDataSet();
    if (!data || index < 0 || index >= m_marks.size())
        return false;
    // The current place is remembered so a failed jump can return to it.
    const Bookmark here = data->bookmark();
    try {
        data->gotoBookmark(m_marks.at(index).place);
    } catch (const Error &) {
        // A mark whose record no longer exists is dropped, and listeners are told.
        m_marks.removeAt(index);
        Q_EMIT changed();
        returnTo(*data, here);
        ShowHtmlMessage(QStringLiteral("<B>Der Datensatz des Lesezeichens ist nicht mehr vorhanden."));
        return false;
    }
    // A negative record number after the jump means the record is hidden by the filter. The mark
    // is kept and the old place restored.
    if (data->recordNumber() < 0) {
        returnTo(*data, here);
        ShowHtmlMessage(QStringLiteral("<B>Der Datensatz des Lesezeichens ist durch den Filter ausgeblendet."));
        return false;
    }
    // Only a successful jump makes the grid follow the data set's new current record.
    m_grid.followDataSet();
    return true;
}

bool GridBookmarks::goToNext()
{
    if (m_marks.isEmpty())
        return false;
    // Wraps round: with 3 marks and the current record at mark 2, the next is 0. An unmarked
    // current record gives -1, so the jump goes to mark 0.
    return goTo((indexOfCurrent() + 1) % m_marks.size());
}

void GridBookmarks::clear()
{
    // Nothing is emitted when there were no marks.
    if (m_marks.isEmpty())
        return;
    m_marks.clear();
    Q_EMIT changed();
}

bool GridBookmarks::handleKey(const QKeyEvent &event)
{
    // Only plain Ctrl counts, so Ctrl+Shift+B is not handled. Ctrl+B and Ctrl+G are consumed even
    // when they change nothing.
    if (event.modifiers() != Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_B:
        toggleCurrent();
        return true;
    case Qt::Key_G:
        goToNext();
        return true;
    default:
        return false;
    }
}

void GridBookmarks::addActions(QMenu *menu)
{
    // The toggle text reflects whether the current record is marked at the moment the menu is
    // built.
    const bool marked = isCurrentMarked();
    QAction *toggle = menu->addAction(marked ? QStringLiteral("Lesezeichen entfernen\tStrg+B") : QStringLiteral("Lesezeichen setzen\tStrg+B"));
    toggle->setObjectName(QStringLiteral("bookmarkToggle"));
    toggle->setEnabled(activeDataSet() != nullptr);
    connect(toggle, &QAction::triggered, this, &GridBookmarks::toggleCurrent);

    QMenu *marks = menu->addMenu(QStringLiteral("Zu Lesezeichen"));
    marks->setObjectName(QStringLiteral("bookmarkMenu"));
    marks->setEnabled(!m_marks.isEmpty());
    QAction *next = marks->addAction(QStringLiteral("Nächstes Lesezeichen\tStrg+G"));
    connect(next, &QAction::triggered, this, &GridBookmarks::goToNext);
    marks->addSeparator();
    for (int i = 0; i < m_marks.size(); ++i) {
        // A caption is data: "&" in it is no accelerator.
        QAction *entry = marks->addAction(QString(m_marks.at(i).caption).replace(QLatin1Char('&'), QLatin1String("&&")));
        // The lambda captures the index as it was when the menu was built.
        connect(entry, &QAction::triggered, this, [this, i] { goTo(i); });
    }

    QAction *clearAll = menu->addAction(QStringLiteral("Alle Lesezeichen entfernen"));
    // Clearing is offered only when there are marks.
    clearAll->setEnabled(!m_marks.isEmpty());
    connect(clearAll, &QAction::triggered, this, &GridBookmarks::clear);
}

} // namespace prov::ui
