// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QDialog;

namespace prov::ui {

/// Shows a finder modally and returns its result (QDialog::Accepted or Rejected). The program
/// uses QDialog::exec(); tests put a scripted user in its place, so that nothing blocks.
using FinderRunner = std::function<int(QDialog &finder)>;

/// Replaces the runner (an empty function restores exec()); returns the one in force before.
FinderRunner SetFinderRunner(FinderRunner runner);
int RunFinder(QDialog &finder);

} // namespace prov::ui
