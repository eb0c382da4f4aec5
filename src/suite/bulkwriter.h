// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace prov {

class Connection;

/// Appends many rows to one table through a prepared multi-row INSERT, for filling a new database
/// quickly (the demo data). The columns are checked against the table's catalog; values are given
/// as the dataset interface takes them (dates as day numbers). AutoInc columns may be given
/// explicitly; finish() then lets later automatic values follow them. Run it inside a transaction.
class BulkWriter
{
public:
    /// Raises prov::Error when the table or a column does not exist.
    BulkWriter(Connection &connection, const QString &tableName, const QStringList &columns);

    /// One row, a value per column in the order given; raises prov::Error on a write failure.
    void addRow(const QVariantList &values);
    /// Writes the rows still buffered; raises prov::Error on failure.
    void finish();

private:
    QString insertStatement(int rows) const;
    void flush();

    Connection &m_connection;
    QString m_table;
    FieldList m_fields;
    int m_rowsPerStatement = 1;
    QSqlQuery m_fullBatch;
    bool m_fullBatchPrepared = false;
    QVariantList m_pending;
    int m_pendingRows = 0;
};

} // namespace prov
