// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QObject;

namespace prov::ui {

/// The control class whose scheme keys apply to a widget ("TFlatButton", "TI_DBGrid" ...), so that
/// scheme files written for those class keys recolour our windows. Kept as a dynamic property.
void SetSchemeClass(QObject *object, const QString &className);
/// The class set by SetSchemeClass(), else the one that fits the widget's Qt class; empty when
/// no scheme class applies.
QString SchemeClassOf(const QObject *object);

} // namespace prov::ui
