// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace prov {

/// The user this process runs as (its effective user id).
uint OwnUserId();

/// The user of the process at the other end of the connected local socket \p descriptor, as the
/// system reports it; none when it cannot be told.
std::optional<uint> PeerUserId(qintptr descriptor);

/// The rule both ends of the link apply: a peer is accepted only when its user is known and is
/// the user of this process.
bool IsSameUserPeer(std::optional<uint> peerUserId, uint ownUserId);

} // namespace prov
