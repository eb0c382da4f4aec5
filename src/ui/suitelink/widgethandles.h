// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QWidget;

namespace prov::ui {

/// The number that names \p widget within this program: what the suite link calls a window
/// handle (window handles of the system mean nothing to another program here). Given on first
/// use, never 0, never reused while the program runs; 0 for a null widget.
quint32 WidgetHandle(const QWidget *widget);

/// The widget named by \p handle; nullptr when there is none (any more).
QWidget *WidgetFromHandle(quint32 handle);

} // namespace prov::ui
