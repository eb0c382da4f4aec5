// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prov {

/// Base of the value objects handed to command objects by pointer, so that a receiver can check
/// what it was given (dynamic_cast) before it touches it.
class TPersistent
{
public:
    TPersistent() = default;
    TPersistent(const TPersistent &) = default;
    TPersistent &operator=(const TPersistent &) = default;
    virtual ~TPersistent() = default;
};

} // namespace prov
