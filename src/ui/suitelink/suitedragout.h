// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QAbstractItemView;
class QWidget;

namespace prov::ui {

/// Lets the rows of a list be dragged out of the module to the suite, by the rule every sending
/// list follows:
/// - a drag starts when the mouse moves the drag distance with the left button held on a row
///   (that row is current; the view's selection does not follow the mouse meanwhile);
/// - it shows the row's drag text and carries the identifier as plain text and as a link frame
///   (a drop on the stand-in suite or on any program that takes text works);
/// - released outside the module's main window (the view's window; its edges count as inside)
///   it calls SendToSuite with the list's kind; released inside it sends nothing.
///
/// Usage in a screen (the object belongs to the view):
///   new SuiteDragOut(I_DBPROVITEMS, SuiteRecordKind::Address,
///                    [this] { return currentAddressIdText(); });
class SuiteDragOut : public QObject
{
    Q_OBJECT
public:
    /// The identifier of the view's current row as decimal text; empty when this row cannot be
    /// sent (the drag then shows its text but carries nothing and sends nothing).
    using IdentifierOf = std::function<QString()>;
    /// The text shown while dragging; without one, the current cell's text.
    using DragTextOf = std::function<QString()>;

    SuiteDragOut(QAbstractItemView *view, SuiteRecordKind kind, IdentifierOf identifier, DragTextOf dragText = {});

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    /// A drag ended at \p releasePoint (global); \p sent when SendToSuite was called.
    void dragFinished(QPoint releasePoint, bool sent);

private:
    void startDrag();

    QAbstractItemView *m_view;
    SuiteRecordKind m_kind;
    IdentifierOf m_identifier;
    DragTextOf m_dragText;
    QPoint m_pressPoint;
    bool m_pressedOnRow = false;
};

/// Lets \p widget take the rows dragged out of this program, which every other widget of it
/// ignores while the drag lasts (a list that acts on a row dropped on it).
void TakeOwnRowDrops(QWidget *widget);

/// True when \p screenPoint lies inside \p window's frame: left <= x <= left + width and
/// top <= y <= top + height (edges, and the line just past them, count as inside).
bool IsInsideMainWindow(QPoint screenPoint, const QWidget *window);

/// The end of a drag out of \p source: when \p releasePoint (global) lies outside the source's
/// main window, SendToSuite(\p IDText, \p kind) is called. Returns whether it was.
bool FinishSuiteDrag(const QWidget *source, SuiteRecordKind kind, const QString &IDText, QPoint releasePoint);

/// SendToSuite with the handle of \p from's main window as sender; never waits.
void SendToSuite(const QString &IDText, SuiteRecordKind kind, const QWidget *from);

} // namespace prov::ui
