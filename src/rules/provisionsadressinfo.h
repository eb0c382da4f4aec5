// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/persistent.h"
#include "rules/provisionstypes.h"

#include <QByteArray>
#include <QString>

namespace prov {

/// The commission settings of one entitled address (one PROVITEMS row). Stored in the row's COND
/// as an item stream with the tags below.
class TProvisionsAdressInfo : public TPersistent
{
public:
    static constexpr int TagMethode = 100;   ///< ProvisionsMethode ordinal
    static constexpr int TagSteuer = 101;    ///< VorsteuerIndex ordinal
    static constexpr int TagAdressID = 102;  ///< Adress_ID
    static constexpr int TagProvision = 103; ///< Provision, number text

    TProvisionsMethode ProvisionsMethode = prvm_inactiv;
    TSteuerIndex VorsteuerIndex = st_none;
    qint32 Adress_ID = 0;  ///< the entitled address
    qint32 ItemID = 0;     ///< the PROVITEMS row; 0 = none known
    double Provision = 0;  ///< percent (methods 2, 3) or fixed amount in the main currency (4)
    QString Info;          ///< the row's INFO

    /// Every field back to its default, ItemID and Info included.
    void Clear();
    /// Copies all six fields.
    void Assign(const TProvisionsAdressInfo &source);
    /// The item stream of tags 100 to 103 (numbers in the program's number format).
    QByteArray SaveToStream() const;
    /// Clear(), then the fields from the stream's items (a later item of a tag wins, unknown tags
    /// are skipped). A stream that does not parse leaves the defaults.
    void LoadFromStream(const QByteArray &bytes);
};

} // namespace prov
