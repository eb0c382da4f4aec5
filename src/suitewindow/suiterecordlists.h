// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"
#include "store/datasetmodel.h"

#include <QList>
#include <QString>

namespace prov::suitewindow {

/// One of the suite's record lists: the table it shows and how its records travel over the link.
struct SuiteRecordList
{
    SuiteRecordKind kind;
    QString title;      ///< tab caption
    QString recordName; ///< caption of one record ("Adresse")
    QString tableName;
    QList<DataSetColumn> columns;
};

/// Addresses, articles and orders, in the suite's order.
const QList<SuiteRecordList> &SuiteRecordLists();
const SuiteRecordList &SuiteRecordListOf(SuiteRecordKind kind);

/// What the suite sends or lets drag for a record of \p list: an address or an article with its
/// tag and the database identity, as the module takes them in; an order with the order tag, which
/// the module does not take.
CopyDataRecord SuiteRecordFor(SuiteRecordKind kind, qint32 id, const QString &databaseIdentity);

} // namespace prov::suitewindow
