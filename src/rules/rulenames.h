// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

class DataSet;

/// "Abt VName NName" trimmed: the name under which an address is entitled.
QString AddressDisplayName(const QString &abt, const QString &vname, const QString &nname);
/// The name of the current row of the suite's address table.
QString AddressDisplayName(DataSet &address);

/// Whether the process-wide settings name an article group \p number.
bool IsArticleGroup(int number);
/// The name of the first article group of the settings with \p number; empty when there is none.
QString ArticleGroupName(int number);

} // namespace prov
