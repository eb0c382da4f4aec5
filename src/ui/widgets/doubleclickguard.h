// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractButton;

namespace prov::ui {

/// Lets a button that switches a state (pay out / take back) ignore the second click of a double
/// click: a press within the double-click interval of the press that triggered the last click,
/// and the release and double-click events that belong to it, never reach the button. A click
/// after that interval switches again.
class DoubleClickGuard : public QObject
{
public:
    /// Guards \p button; the guard belongs to it.
    static void install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DoubleClickGuard(QAbstractButton *button);

    qint64 m_lastPress = -1;
    bool m_swallowing = false;
};

} // namespace prov::ui
