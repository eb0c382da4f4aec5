// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {
class Connection;
}

namespace prov::test {

/// Changes every rule of \p table as a rule screen would, in one transaction with its journal
/// entries: in PROVITEMS every entitled address earns the fixed amount \p value per order; in
/// PROVITEMSGLOBAL or PROVITEMSGLOBAL2 every entry's VALUE becomes VALUE * 2 + \p value.
void ChangeRules(Connection &connection, const QString &table, double value);

} // namespace prov::test
