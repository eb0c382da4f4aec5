// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"
#include "store/table.h"

#include <functional>

namespace prov {

class Connection;
class TableAppender;

/// The settlement's working table PROVTEMP1: one row per listed order with its commission and the
/// texts of its customer address. It is private to the connection that opened it, so two users
/// settling in the same data directory never see or change each other's list.
class TProvisionsTempInfo
{
public:
    static constexpr const char *TableName = "PROVTEMP1";
    /// ID, ORGID, ID_ORDER, ADRESSID, VertreterID, Vertreter, OrderAdress, DATE,
    /// Vertreter_DirectProvsion, Vertreter_Provision, Vertreter_Provision_IsClose, ORGSTATUS,
    /// ProvisionsPayInfo, STEUERINDEX, ProvisionsInfo, Adress_0..Adress_19, XAdress_0..XAdress_9.
    static const FieldList &Fields();
    /// ID_ORDER, ID (unique), Vertreter_Provision_IsClose, Vertreter_Provision, Vertreter, DATE,
    /// OrderAdress.
    static const IndexList &Indexes();

    TProvisionsTempInfo();
    /// Drops the table; the connection given to Open must still exist.
    ~TProvisionsTempInfo();
    TProvisionsTempInfo(const TProvisionsTempInfo &) = delete;
    TProvisionsTempInfo &operator=(const TProvisionsTempInfo &) = delete;

    Table &table() { return m_table; }

    /// Makes the table ready and empty on \p connection, on its index "ID". Nothing happens when it
    /// is open already. A failure closes the table and raises prov::Error with its message after
    /// ProvTempOpenErrorHeading().
    void Open(Connection &connection);
    /// Creates the table anew on \p connection; raises prov::Error on failure.
    static void CreatePROVTEMP1(Connection &connection);

    /// Replaces all rows of the open table by those \p fill appends, in one transaction: the
    /// rows are written first and the indexes built afterwards, which costs far less than keeping
    /// them up to date row by row. Only the indexes "ID" and the one of the current order are built
    /// then; the others follow when the list is first sorted by them (setListOrder), since most
    /// lists are never sorted by most of them. The table is closed meanwhile and afterwards open
    /// again on its index of before, on the first row; when \p fill raises, the old rows stay.
    void refill(const std::function<void(TableAppender &)> &fill);
    /// Sorts the open table by index \p tag (a field name); builds the index first when the
    /// last refill left it out. Raises prov::Error.
    void setListOrder(const QString &tag);

private:
    static IndexList indexesFor(const QStringList &tags);
    Table m_table;
    Connection *m_connection = nullptr;
};

/// The heading of every message about the working table.
QString ProvTempOpenErrorHeading();

} // namespace prov
