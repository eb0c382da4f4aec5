// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/connection.h"
#include "store/table.h"
#include "suite/suiteschema.h"

namespace prov::test {

/// Replaces the order table by one of an older suite, without EXTB, holding one unpaid invoice 7003.
inline void ReplaceOrdersByOlderTable(Connection &connection)
{
    RemoveTable(connection, QStringLiteral("Auftraege"));
    FieldList fields = AuftraegeFields();
    fields.removeIf([](const FieldDefinition &field) { return field.name.compare(QStringLiteral("EXTB"), Qt::CaseInsensitive) == 0; });
    CreateTableIfMissing(connection, QStringLiteral("Auftraege"), fields, AuftraegeIndexes());
    Table orders(&connection);
    orders.setTableName(QStringLiteral("Auftraege"));
    orders.open();
    orders.append();
    orders.fieldByName(QStringLiteral("ID_ORDER")).setInteger(7003);
    orders.fieldByName(QStringLiteral("POT")).setInteger(PotInvoice);
    orders.fieldByName(QStringLiteral("STATUS")).setInteger(StatusUnpaid);
    orders.post();
    orders.close();
}

} // namespace prov::test
