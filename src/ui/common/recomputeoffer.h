// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "suite/rebooking.h"

#include <QString>
#include <optional>

namespace prov {
class Connection;
}

namespace prov::ui {

/// The caption of the action on the rule screens and the settlement screen.
QString RecomputeCaption();

/// "Offene Provisionen neu berechnen" for \p selection: computes without writing what the
/// re-booking would change and shows the open sums before and after per representative in one
/// question; on "Ja" re-books. Paid-out commissions never change. Returns the summary of the
/// re-booking, or nothing when there was nothing to do, the user declined or an error was shown.
std::optional<RebookSummary> OfferRecompute(Connection &connection, const RebookSelection &selection);

/// The status bar's line after a re-booking: "<n> Provisionen neu berechnet".
QString RecomputedFeedback(const RebookSummary &summary);

} // namespace prov::ui
