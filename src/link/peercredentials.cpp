// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/peercredentials.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace prov {

uint OwnUserId()
{
    // The effective id, not the real one.
    return uint(::geteuid());
}

std::optional<uint> PeerUserId(qintptr descriptor)
{
    // A socket without a descriptor has no peer to ask.
    if (descriptor < 0)
        return std::nullopt;
#if defined(SO_PEERCRED)
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    // A reply of any other size is refused, so a partly filled ucred is never read.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
        return std::nullopt;
    return uint(credentials.uid);
#else
    // getpeereid is the alternative used where SO_PEERCRED does not exist.
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(int(descriptor), &user, &group) != 0)
        return std::nullopt;
    return uint(user);
#endif
}

bool IsSameUserPeer(std::optional<uint> peerUserId, uint ownUserId)
{
    // An unknown peer user never matches, whatever this process's own id is.
    return peerUserId.has_value() && *peerUserId == ownUserId;
}

} // namespace prov
