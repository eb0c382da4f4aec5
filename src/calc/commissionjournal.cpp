// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/commissionjournal.h"

#include "calc/adressexinfo.h"

namespace prov {

namespace {

// The four commission properties as before/after pairs under their journal names; which of them
// the entry lists is left to setChangedFields together with the kept names.
QList<FieldChange> commissionFields(const TAdressExInfo &before, const TAdressExInfo &after)
{
    return {{QStringLiteral("Vertreter"), before.VertreterID, after.VertreterID},
            {QStringLiteral("Provision"), before.Vertreter_Provision, after.Vertreter_Provision},
            {QStringLiteral("ausgezahlt"), before.Vertreter_Provision_IsClose, after.Vertreter_Provision_IsClose},
            {QStringLiteral("Notiz"), before.ProvisionsPayInfo, after.ProvisionsPayInfo}};
}

} // namespace

JournalChange orderCommissionChange(const QString &action, int idOrder, const TAdressExInfo &before,
                                    const TAdressExInfo &after, const QStringList &kept)
{
    JournalChange change{action, JournalObject::Order, QString::number(idOrder)};
    // The entry is filed under the new representative; when the record lost its representative (ID
    // 0 or less), under the old one, so removing a representative still reaches that address.
    change.adressId = after.VertreterID > 0 ? after.VertreterID : before.VertreterID;
    change.orderNumber = idOrder;
    setChangedFields(change, commissionFields(before, after), kept);
    return change;
}

bool hasCommission(const TAdressExInfo &record)
{
    // A payout mark alone also counts, so a paid-out commission of 0 is still reported as present.
    return record.Vertreter_Provision != 0 || record.Vertreter_Provision_IsClose;
}

} // namespace prov
