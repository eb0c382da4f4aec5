// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace prov::ui {

/// A button of the output dialogs with its object name and its caption (without the "&" mark) as
/// accessible name; Enter does not press it unless it is made the default.
QPushButton *namedButton(const QString &caption, const QString &objectName, QWidget *parent);

} // namespace prov::ui
