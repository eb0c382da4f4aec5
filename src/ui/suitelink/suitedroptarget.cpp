// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/suitelink/suitedroptarget.h"

#include "link/linkmime.h"
#include "ui/suitelink/widgethandles.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMetaObject>
#include <QWidget>

namespace prov::ui {

// Without setAcceptDrops the window receives no drag events. The filter sits on the window only
// and is its child.
SuiteDropTarget::SuiteDropTarget(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
}

QWidget *SuiteDropTarget::DropControlAt(QWidget *window, QPoint windowPoint)
{
    // childAt returns the deepest child; an empty spot gives the window itself.
    QWidget *control = window->childAt(windowPoint);
    if (!control)
        return window;
    // A viewport is replaced by its scroll area, so a drop on a grid's cells carries the grid's
    // handle.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control->parentWidget()); area && area->viewport() == control)
        return area;
    return control;
}

bool SuiteDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // source() is non-null only for drags started in this application, so this module's own
        // row drags are refused here.
        if (!drag->source() && HasLinkFrame(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() || !HasLinkFrame(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        const std::optional<LinkFrame> frame = LinkFrameFromMimeData(drop->mimeData());
        // drop->position() is in window coordinates, as DropControlAt expects, because the filter
        // is on the window.
        const quint32 target = WidgetHandle(DropControlAt(m_window, drop->position().toPoint()));
        // A damaged frame is handed on empty, so that it is answered like any unrecognised record.
        const CopyDataRecord record = frame ? WithTargetWindow(frame->record, target) : CopyDataRecord{};
        // The record is copied into a queued call, so the handler runs after the drop has
        // returned. With this object as context, the call is dropped if the object is deleted
        // first.
        QMetaObject::invokeMethod(this, [this, record] { m_handler(record); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

} // namespace prov::ui
