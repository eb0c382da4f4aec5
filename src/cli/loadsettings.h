// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prov {
class Connection;
struct TSettings;
}

namespace prov::cli {

/// Loads the suite's settings as loadSettingsFromConnection does (raising when the setup table
/// cannot be opened) and prints what could not be read to standard error; the command goes on.
void loadSettings(Connection &connection, TSettings &settings);
/// The same into GlobalSettings().
void loadSettings(Connection &connection);

} // namespace prov::cli
