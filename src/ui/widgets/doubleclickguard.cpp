// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/doubleclickguard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

namespace prov::ui {

void DoubleClickGuard::install(QAbstractButton *button)
{
    button->installEventFilter(new DoubleClickGuard(button));
}

DoubleClickGuard::DoubleClickGuard(QAbstractButton *button) : QObject(button) {}

bool DoubleClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const qint64 at = qint64(static_cast<QMouseEvent *>(event)->timestamp());
        // Timestamps come from the window system: a press queued while the first click was handled
        // still counts from the moment it was made.
        m_swallowing = m_lastPress >= 0 && at >= m_lastPress && at - m_lastPress < QApplication::doubleClickInterval();
        if (!m_swallowing)
            m_lastPress = at;
        return m_swallowing;
    }
    case QEvent::MouseButtonDblClick:
        // Qt turns the second press of a double click into this as well; it is never a click of its own.
        return true;
    case QEvent::MouseButtonRelease:
        if (m_swallowing) {
            m_swallowing = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace prov::ui
