// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/loadsettings.h"

#include "store/settings.h"
#include "util/messages.h"

namespace prov::cli {

// Passes any problem text from loadSettingsFromConnection to ShowHtmlMessage and returns normally;
// an empty text means nothing is reported. The overload without a settings argument fills
// GlobalSettings().
void loadSettings(Connection &connection, TSettings &settings)
{
    const QString problem = loadSettingsFromConnection(connection, settings);
    if (!problem.isEmpty())
        ShowHtmlMessage(problem);
}

void loadSettings(Connection &connection)
{
    loadSettings(connection, GlobalSettings());
}

} // namespace prov::cli
