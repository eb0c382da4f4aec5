// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace prov::ui {

/// Gives \p widget its designer name (for scheme keys and tests) and the caption or label a
/// screen reader announces; an empty text leaves that name as it is.
inline void NameWidget(QWidget *widget, const QString &objectName, const QString &accessibleName)
{
    if (!objectName.isEmpty())
        widget->setObjectName(objectName);
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
}

} // namespace prov::ui
