// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace prov {

struct RebookSummary;

/// The open sums of a re-booking per representative, one line each, as the command line and the
/// windows show them: "<ID> <name>: vorher <amount>, nachher <amount>".
QStringList RebookSumLines(const RebookSummary &summary);

} // namespace prov
