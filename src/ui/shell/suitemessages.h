// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"

namespace prov::ui {

class TFProvMain;

/// The main window's handler of a record from the suite, whether it came over the link or was
/// dropped on the window: it reaches the address or article screen while that screen is shown.
void MainWindowCopyData(TFProvMain &window, const CopyDataRecord &Message);

/// Gives \p window its end of the suite link: drops from the suite are taken at once; the socket
/// the suite sends to opens once the start-up has connected, since it is named after the
/// database identity.
void InstallSuiteLink(TFProvMain &window);

} // namespace prov::ui
