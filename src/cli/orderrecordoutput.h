// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextStream>

namespace prov {
class TAdressExInfo;
}

namespace prov::cli {

/// The commission part of an order's record: Vertreter, VertreterID, Vertreter_DirectProvsion,
/// Vertreter_Provision, Vertreter_Provision_IsClose, ProvisionsPayInfo and the ProvisionsInfo
/// lines; as text lines, or as one JSON object with these names.
void printOrderCommission(QTextStream &out, const TAdressExInfo &info, bool json);

} // namespace prov::cli
