// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace prov {

class Connection;

/// The year of the earliest invoice or credit note with a readable date; nothing when there is
/// none. Raises prov::Error when the order table cannot be read.
std::optional<int> FirstSettlementYear(Connection &connection);

} // namespace prov
