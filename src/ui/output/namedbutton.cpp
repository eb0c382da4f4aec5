// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/namedbutton.h"

#include <QPushButton>

namespace prov::ui {

// Every "&" is stripped for the accessible name only, so "&Breite" is read as "Breite" while the
// caption keeps its mnemonic.
QPushButton *namedButton(const QString &caption, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    return button;
}

} // namespace prov::ui
