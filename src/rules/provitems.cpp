// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provitems.h"

#include "rules/provisionsadressinfo.h"
#include "store/table.h"
#include "util/error.h"

namespace prov {

const FieldList &ProvItemsFields()
{
    static const FieldList fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {QStringLiteral("ADRESS_ID"), FieldType::Integer, 0},
        {QStringLiteral("INFO"), FieldType::String, 50},
        {QStringLiteral("COND"), FieldType::Blob, 1},
    };
    return fields;
}

const IndexList &ProvItemsIndexes()
{
    static const IndexList indexes = {
        {QStringLiteral("ADRESS_ID"), QStringLiteral("ADRESS_ID"), false},
        {QStringLiteral("INFO"), QStringLiteral("INFO"), false},
        {QStringLiteral("ID"), QStringLiteral("ID"), true},
    };
    return indexes;
}

void CreateProvItemsTable(Connection &connection)
{
    CreateTableIfMissing(connection, QString::fromLatin1(ProvItemsTableName), ProvItemsFields(), ProvItemsIndexes());
}

// Creating the table first lets a fresh database open without a separate setup step; the create
// call uses the bare name "PROVITEMS", while the open uses "PROVITEMS.ADT".
void OpenProvItems(Table &table, Connection &connection)
{
    try {
        CreateProvItemsTable(connection);
        table.setConnection(&connection);
        table.setTableName(QStringLiteral("PROVITEMS.ADT"));
        table.open();
    } catch (const Error &error) {
        // The text gets a German prefix, and the original error code is kept, so a caller that
        // branches on the code still can.
        throw Error(QStringLiteral("Provisionstabelle [PROVITEMS.*] kann nicht geöffnet werden:<BR><B>") + error.message(),
                    error.code());
    }
}

void ReadProvItemsRow(DataSet &dataSet, TProvisionsAdressInfo &settings)
{
    try {
        const QByteArray cond = dataSet.fieldByName(QStringLiteral("COND")).asBytes();
        // An empty COND leaves \p settings as the caller passed them, so a freshly constructed
        // object keeps its initial values.
        if (!cond.isEmpty())
            settings.LoadFromStream(cond);
        settings.ItemID = dataSet.fieldByName(QStringLiteral("ID")).asInteger();
        settings.Info = dataSet.fieldByName(QStringLiteral("INFO")).asString();
    } catch (...) {
        // Clearing before the rethrow means a half-loaded settings object is never taken for a
        // read row.
        settings.Clear();
        throw;
    }
}

void WriteProvItemsRow(DataSet &dataSet, const TProvisionsAdressInfo &settings)
{
    // Only COND is written here; ID, INFO and ADRESS_ID keep whatever the row already holds.
    dataSet.fieldByName(QStringLiteral("COND")).setBytes(settings.SaveToStream());
}

} // namespace prov
