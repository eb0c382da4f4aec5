// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provisionsget.h"

#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "store/table.h"

namespace prov {

void TProvisionsGet::Execute(const SourceComponent &source, TPersistent *dataObject, int, int,
                             const QString &command, int, int)
{
    // The data object's type is checked, and the command compared, before any table is touched. A
    // wrong type or command returns without effect.
    auto *settings = dynamic_cast<TProvisionsAdressInfo *>(dataObject);
    if (command != QLatin1String("Get") || !settings)
        return;
    Table table;
    // OpenProvItems is called outside the try block, so its error reaches the caller instead of
    // being swallowed below.
    OpenProvItems(table, source.connection());
    try {
        table.setIndexName(QStringLiteral("ADRESS_ID"));
        // The address ID is looked up as text on the ADRESS_ID index. The settings object is only
        // written when a row is found.
        if (SeekKey(table, QString::number(settings->Adress_ID), true))
            ReadProvItemsRow(table, *settings);
        table.close();
    } catch (...) {
        // The calculator treats a failed read like a missing row: no commission, no message.
    }
}

void registerRuleClasses()
{
    // Each command object is registered under its class name, so it can be created by that name.
    SimpleChannelRegistry::registerClass<TFZontuSimpleChannel>(QStringLiteral("TFZontuSimpleChannel"));
    SimpleChannelRegistry::registerClass<TProvisionsGet>(QStringLiteral("TProvisionsGet"));
}

} // namespace prov
