// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/settlementengine.h"

#include <array>

namespace prov {

// Field positions looked up once per table, not once per order.
struct SettlementEngine::FieldMap
{
    // Auftraege
    int orderId = -1, orderNumber = -1, orderDate = -1, orderStatus = -1, orderAddressId = -1,
        orderAddressName = -1, orderAlternateCurrency = -1;
    // adressen: the sources of XAdress_0..9
    std::array<int, 10> addressFields{};
    // PROVTEMP1 (set only while it is open)
    int id = -1, orgId = -1, idOrder = -1, adressId = -1, vertreterId = -1, vertreter = -1, orderAdress = -1,
        date = -1, directProvision = -1, provision = -1, isClose = -1, orgStatus = -1, payInfo = -1,
        steuerIndex = -1, provisionsInfo = -1;
    std::array<int, 20> adress{};
    std::array<int, 10> xadress{};
};

} // namespace prov
