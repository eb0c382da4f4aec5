// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <algorithm>

namespace prov {

/// At most \p maxUnits UTF-16 units of \p text, ended before a character that would not fit whole:
/// a surrogate pair (an emoji, a rare CJK character) is never cut in two.
QString LeftWholeCharacters(const QString &text, qsizetype maxUnits);

} // namespace prov
