// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/provisionstypes.h"
#include "util/dates.h"

#include <QString>

namespace prov {

/// The values with which the rule screens fill a new address, article or group entry; kept in
/// TESSARU.INI, section [PRV], in the program folder. Create one per use, Load, copy, free.
class TProvDefault
{
public:
    TProvisionsMethode MethodeAdress = prvm_inactiv; ///< raised to prvm_no by Load and Save
    TProvisionsItemType MethodeParts = pit_fromSalesNet;
    TProvisionsItemType MethodeGrupps = pit_fromSalesNet;
    double ValueAdress = 0;
    double ValueParts = 0;
    double ValueGrupps = 0;
    TSteuerIndex SteuerAdress = st_none;
    DateTime EndDateParts = 0;  ///< 0: no end date
    DateTime EndDateGrupps = 0;

    /// TESSARU.INI in \p folder (the program folder when empty).
    static QString iniPath(const QString &folder = {});

    /// Reads every key on its own; a missing file or a damaged entry gives that field's default.
    void Load(const QString &folder = {});
    /// Writes all nine keys, keeping the file's other contents; raises prov::Error when the file
    /// cannot be written.
    void Save(const QString &folder = {});
};

} // namespace prov
