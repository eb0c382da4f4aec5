// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/commissionjournal.h"

#include "calc/adressexinfo.h"

namespace prov {

namespace {

QJsonObject commissionFields(const TAdressExInfo &record)
{
    return {{QStringLiteral("Vertreter"), record.VertreterID},
            {QStringLiteral("Provision"), record.Vertreter_Provision},
            {QStringLiteral("ausgezahlt"), record.Vertreter_Provision_IsClose},
            {QStringLiteral("Notiz"), record.ProvisionsPayInfo}};
}

} // namespace

JournalChange orderCommissionChange(const QString &action, int idOrder, const TAdressExInfo &before,
                                    const TAdressExInfo &after, const QStringList &kept)
{
    JournalChange change{action, JournalObject::Order, QString::number(idOrder)};
    change.adressId = after.VertreterID > 0 ? after.VertreterID : before.VertreterID;
    change.orderNumber = idOrder;
    setChangedFields(change, commissionFields(before), commissionFields(after), kept);
    return change;
}

bool hasCommission(const TAdressExInfo &record)
{
    return record.Vertreter_Provision != 0 || record.Vertreter_Provision_IsClose;
}

} // namespace prov
