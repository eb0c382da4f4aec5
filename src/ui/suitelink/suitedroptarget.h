// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"

#include <QObject>

#include <functional>

class QWidget;

namespace prov::ui {

/// Takes records dragged from another program (the suite) onto \p window or any of its widgets:
/// the record gets the handle (WidgetHandle) of the control under the drop point as its target
/// window and goes to \p handler, as a record from the socket does. A grid's viewport counts as
/// the grid. Drags that start in this program are not taken (a row dragged out of the module and
/// released inside it sends nothing). The handler runs after the drop has ended, from the event
/// loop, so that a message box it shows does not hold up the drag source.
class SuiteDropTarget : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const CopyDataRecord &)>;

    SuiteDropTarget(QWidget *window, Handler handler);
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// The widget whose handle a drop at \p windowPoint (in \p window's coordinates) carries.
    static QWidget *DropControlAt(QWidget *window, QPoint windowPoint);

private:
    QWidget *m_window;
    Handler m_handler;
};

} // namespace prov::ui
