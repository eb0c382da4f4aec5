// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/workscreen.h"

#include "store/connection.h"

namespace prov::ui {

WorkScreen::WorkScreen(QWidget *parent) : QWidget(parent) {}

WorkScreen::~WorkScreen() = default;

bool WorkScreen::hasOpenConnection() const
{
    // False when no connection has been set yet, and also when the set connection is not open.
    return m_connection && m_connection->isConnected();
}

} // namespace prov::ui
