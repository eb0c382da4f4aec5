// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/provisionsadressinfo.h"

namespace prov::test {

/// Commission settings of one address with the fields the tests vary.
inline TProvisionsAdressInfo settingsOf(TProvisionsMethode methode, TSteuerIndex steuer, int adressID, double provision)
{
    TProvisionsAdressInfo info;
    info.ProvisionsMethode = methode;
    info.VorsteuerIndex = steuer;
    info.Adress_ID = adressID;
    info.Provision = provision;
    return info;
}

} // namespace prov::test
