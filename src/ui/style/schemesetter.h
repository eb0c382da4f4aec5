// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

class QObject;

namespace prov::ui {

/// Sets the scheme property \p name (any case) of \p object to \p value (a QColor or an int):
/// through the object's own property of that name, else through what stands for it on Qt's
/// widgets (the background colour, a frame's border and bevel, a table's title colour).
/// False when the object has nothing of that name; it is then left as it is.
bool SetSchemeProperty(QObject *object, const QString &name, const QVariant &value);

} // namespace prov::ui
