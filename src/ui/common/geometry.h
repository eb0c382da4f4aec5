// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace prov::ui {

/// Where RestoreFormGeometry puts a form that has no stored position.
enum class FormPlacement { Centred = 0, TopLeft = 1, TopRight = 2, BottomRight = 3, KeepPosition = 4 };

/// Applies the size and position stored in UserMode.INI under \p name (the form's object name when
/// empty) + ".Width", ".Height", ".Left", ".Top" within the form's size limits, pulls the form onto
/// a monitor, and returns the value stored under ".Add0" (\p extra when missing).
int RestoreFormGeometry(QWidget *form, const QString &folder = {}, const QString &name = {}, int extra = 0,
                        FormPlacement placement = FormPlacement::Centred);

/// Stores size and position under \p name (the form's object name when empty), and \p extra under
/// ".Add0" unless it is -1. A maximized form stores its maximized size at 0, 0; \p offset stores the
/// position 50 pixels further right and down (for a form that should open beside the last one).
void SaveFormGeometry(const QWidget *form, const QString &folder = {}, const QString &name = {}, int extra = -1,
                      bool offset = false);

/// Moves \p form into the work area of the monitor it lies on (the nearest one when it lies on none)
/// and shrinks it to that area with its frame; a minimum size larger than the area gives way. Done
/// again when the form is shown and when the window manager's frame arrives or changes. Without
/// \p always, a form without a border is left alone.
void FitFormToMonitor(QWidget *form, bool always = false);

/// Where a form whose outer rectangle is \p frame (\p frameExtra of it the window manager's frame)
/// goes in the work area \p area: its outer rectangle, inside the area as far as the minimum inner
/// size \p minimum allows, which itself gives way to the area.
QRect FittedFrame(const QRect &frame, const QSize &frameExtra, const QSize &minimum, const QRect &area);

} // namespace prov::ui
