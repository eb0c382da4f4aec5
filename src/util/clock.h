// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

namespace prov {

/// The computer's current date and time, as every rule that depends on "now" reads it.
/// Tests pin it with setFixedNow().
class Clock
{
public:
    static QDateTime now();
    static void setFixedNow(const QDateTime &moment); ///< an invalid moment returns to the real clock
};

} // namespace prov
