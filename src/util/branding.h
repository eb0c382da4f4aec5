// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

/// The display name of the suite ("Zontu" unless TOVIK.INI names another), used in the launch messages.
QString SuiteName();
/// Reads [OTHER] GLOBAL1 of TOVIK.INI in \p folder (the program folder when empty) into SuiteName().
void ReadBranding(const QString &folder = {});

} // namespace prov
