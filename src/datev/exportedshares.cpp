// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/exportedshares.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/table.h"
#include "util/dates.h"

#include <QSqlQuery>

namespace prov::datev {

namespace {

// Each row is one order's share of an exported booking. LoadExportedShares() and
// RememberExportedShares() are the only readers and writers shown.
const QString TableName = QStringLiteral("PROVDATEVEXPORT");
// All three date columns are DateTime fields, so this one definition serves to convert each of
// them through the dialect.
const FieldDefinition DateField{QStringLiteral("BELEGDATUM"), FieldType::DateTime, 0};

// VERTRETER and BELEG hold 80 characters, which is why RememberExportedShares() cuts the name and
// note to that length. EXPORTIERT is written but not read back.
const FieldList &Fields()
{
    static const FieldList fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {QStringLiteral("ORGID"), FieldType::Integer, 0},
        {QStringLiteral("VERTRETERID"), FieldType::Integer, 0},
        {QStringLiteral("VERTRETER"), FieldType::String, 80},
        {QStringLiteral("BELEG"), FieldType::String, 80},
        {QStringLiteral("BELEGDATUM"), FieldType::DateTime, 0},
        {QStringLiteral("AUFTRAGSDATUM"), FieldType::DateTime, 0},
        {QStringLiteral("NETTO"), FieldType::Float, 0},
        {QStringLiteral("STEUERINDEX"), FieldType::Integer, 0},
        {QStringLiteral("EXPORTIERT"), FieldType::DateTime, 0},
    };
    return fields;
}

const IndexList &Indexes()
{
    static const IndexList indexes = {
        {QStringLiteral("ID"), QStringLiteral("ID"), true},
        {QStringLiteral("ORGID"), QStringLiteral("ORGID"), false},
        {QStringLiteral("BELEGDATUM"), QStringLiteral("BELEGDATUM"), false},
    };
    return indexes;
}

} // namespace

// ORDER BY ID returns the shares in the order they were stored.
QList<ExportedShare> LoadExportedShares(Connection &connection)
{
    QList<ExportedShare> shares;
    if (!connection.schema(TableName))
        return shares;
    QSqlQuery query = connection.execute(QStringLiteral(
        "SELECT ORGID, VERTRETERID, VERTRETER, BELEG, BELEGDATUM, AUFTRAGSDATUM, NETTO, STEUERINDEX FROM PROVDATEVEXPORT ORDER BY ID"));
    const Dialect &dialect = connection.dialect();
    // Converts the engine's stored value back through the dialect to a day number, then to a
    // QDate.
    const auto day = [&dialect, &query](int column) {
        return toQDate(dialect.fromEngineValue(DateField, query.value(column)).toDouble());
    };
    while (query.next()) {
        // The values follow the member order of ExportedShare: order, representative ID and name,
        // note, document date, order date, net, tax index.
        shares.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(), query.value(3).toString(),
                       day(4), day(5), query.value(6).toDouble(), query.value(7).toInt()});
    }
    return shares;
}

void CreateExportedSharesTable(Connection &connection)
{
    CreateTableIfMissing(connection, TableName, Fields(), Indexes());
}

QString ExportedSharesTableName()
{
    return TableName;
}

// Runs no transaction of its own, so the inserts commit or fail with the caller's export
// transaction. Every share gets the same export time.
void RememberExportedShares(Connection &connection, const QList<ExportedShare> &shares, const QDateTime &exportedAt)
{
    const QString sql = QStringLiteral("INSERT INTO PROVDATEVEXPORT (ORGID, VERTRETERID, VERTRETER, BELEG, BELEGDATUM, "
                                       "AUFTRAGSDATUM, NETTO, STEUERINDEX, EXPORTIERT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const Dialect &dialect = connection.dialect();
    // Each date is converted through the dialect the same way LoadExportedShares() reads it back.
    const auto stored = [&dialect](DateTime day) { return dialect.toEngineValue(DateField, day); };
    for (const ExportedShare &share : shares) {
        // The name and note are cut to the 80-character columns.
        connection.execute(sql, {share.orderId, share.vertreterId, share.vertreter.left(80), share.note.left(80),
                                 stored(toDateTime(share.documentDate)), stored(toDateTime(share.orderDate)), share.net,
                                 share.taxIndex, stored(toDateTime(exportedAt))});
    }
}

} // namespace prov::datev
