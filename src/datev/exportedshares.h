// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace prov {
class Connection;
}

namespace prov::datev {

/// One order's part of an exported booking (table PROVDATEVEXPORT): what was booked for it, so
/// that the next export books only what changed since, and can write the same booking again.
struct ExportedShare
{
    int orderId = 0;       ///< the order's ID (ORGID)
    int vertreterId = 0;
    QString vertreter;     ///< the representative's name as the order's record holds it
    QString note;          ///< the payout note the booking stands for
    QDate documentDate;    ///< Belegdatum
    QDate orderDate;
    double net = 0;        ///< booked net amount; negative: booked back
    int taxIndex = 2;      ///< the representative's tax index when it was booked
};

/// Every share exported so far; none when nothing was ever exported. Creates nothing.
QList<ExportedShare> LoadExportedShares(Connection &connection);
/// Creates the table when it is missing.
void CreateExportedSharesTable(Connection &connection);
/// The table's name, for the export's lock.
QString ExportedSharesTableName();
/// Stores \p shares as exported at \p exportedAt; call inside the export's transaction.
void RememberExportedShares(Connection &connection, const QList<ExportedShare> &shares, const QDateTime &exportedAt);

} // namespace prov::datev
