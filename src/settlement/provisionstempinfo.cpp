// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/provisionstempinfo.h"

#include "store/connection.h"
#include "store/tableappender.h"
#include "util/error.h"

namespace prov {

namespace {

FieldList makeFields()
{
    // The table has 15 named fields, followed by Adress_0..Adress_19 and XAdress_0..XAdress_9, 45
    // fields in all.
    FieldList fields = {
        {.name = QStringLiteral("ID"), .type = FieldType::AutoInc},
        {.name = QStringLiteral("ORGID"), .type = FieldType::Integer},
        {.name = QStringLiteral("ID_ORDER"), .type = FieldType::Integer},
        {.name = QStringLiteral("ADRESSID"), .type = FieldType::Integer},
        {.name = QStringLiteral("VertreterID"), .type = FieldType::Integer},
        {.name = QStringLiteral("Vertreter"), .type = FieldType::String, .size = 100},
        {.name = QStringLiteral("OrderAdress"), .type = FieldType::String, .size = 200},
        {.name = QStringLiteral("DATE"), .type = FieldType::DateTime},
        {.name = QStringLiteral("Vertreter_DirectProvsion"), .type = FieldType::Float},
        {.name = QStringLiteral("Vertreter_Provision"), .type = FieldType::Float},
        {.name = QStringLiteral("Vertreter_Provision_IsClose"), .type = FieldType::Boolean},
        {.name = QStringLiteral("ORGSTATUS"), .type = FieldType::Integer},
        {.name = QStringLiteral("ProvisionsPayInfo"), .type = FieldType::String, .size = 200},
        {.name = QStringLiteral("STEUERINDEX"), .type = FieldType::Integer},
        {.name = QStringLiteral("ProvisionsInfo"), .type = FieldType::Memo, .size = 1},
    };
    for (int i = 0; i < 20; ++i)
        fields.append(FieldDefinition{.name = QStringLiteral("Adress_%1").arg(i), .type = FieldType::String, .size = 100});
    for (int i = 0; i < 10; ++i)
        fields.append(FieldDefinition{.name = QStringLiteral("XAdress_%1").arg(i), .type = FieldType::String, .size = 100});
    return fields;
}

IndexList makeIndexes()
{
    IndexList indexes;
    // Each index is named and keyed by its field; the third member is set only for ID.
    for (const char *name : {"ID_ORDER", "ID", "Vertreter_Provision_IsClose", "Vertreter_Provision", "Vertreter",
                             "DATE", "OrderAdress"}) {
        const QString tag = QString::fromLatin1(name);
        indexes.append({tag, tag, tag == QLatin1String("ID")});
    }
    return indexes;
}

} // namespace

const FieldList &TProvisionsTempInfo::Fields()
{
    // The list is built once on the first call. Every caller shares the same object by reference,
    // and indexesFor filters it.
    static const FieldList fields = makeFields();
    return fields;
}

const IndexList &TProvisionsTempInfo::Indexes()
{
    static const IndexList indexes = makeIndexes();
    return indexes;
}

QString ProvTempOpenErrorHeading()
{
    return QStringLiteral("<B>Provisionstabelle(Tmp) kann nicht geöffnet werden:<BR></B>");
}

TProvisionsTempInfo::TProvisionsTempInfo() = default;

TProvisionsTempInfo::~TProvisionsTempInfo()
{
    m_table.close();
    // Without a live connection there is nothing to drop. m_connection is still null when Open
    // never succeeded.
    if (!m_connection || !m_connection->isConnected())
        return;
    try {
        // Only the private table: never a table of that name that belongs to the data directory.
        const QString name = QString::fromLatin1(TableName);
        m_connection->forgetSchema(name);
        const TableSchema *schema = m_connection->schema(name);
        if (schema && schema->temporary)
            RemoveTable(*m_connection, name);
    } catch (const Error &) {
        // Gone with the connection anyway.
    }
}

void TProvisionsTempInfo::CreatePROVTEMP1(Connection &connection)
{
    CreateTemporaryTable(connection, QString::fromLatin1(TableName), Fields(), Indexes());
}

void TProvisionsTempInfo::Open(Connection &connection)
{
    // Open on an active table does nothing, so it does not empty a list that is already open.
    if (m_table.isActive())
        return;
    try {
        // Creating the private table anew is what empties a list left from before.
        CreatePROVTEMP1(connection);
        // The connection is stored only after the table was created, so a failed first Open leaves
        // it null and the destructor drops nothing.
        m_connection = &connection;
        m_table.setConnection(&connection);
        m_table.setTableName(QString::fromLatin1(TableName));
        m_table.open();
        m_table.setIndexName(QStringLiteral("ID"));
        m_table.first();
    } catch (const Error &error) {
        m_table.close();
        // The original message gets the heading in front and keeps its error code.
        throw Error(ProvTempOpenErrorHeading() + error.message(), error.code());
    }
}

// Rebuilds the whole table inside one private-table transaction. A fresh table is created without
// indexes, filled through the appender, and then CreateTableIfMissing is given the ID index and
// the current order's index.
void TProvisionsTempInfo::refill(const std::function<void(TableAppender &)> &fill)
{
    if (!m_table.isActive() || !m_connection)
        throw Error(QStringLiteral("Die Tabelle PROVTEMP1 ist nicht geöffnet."));
    const QString name = QString::fromLatin1(TableName);
    // The current order is saved so reopen() restores it; with an empty index name it falls back
    // to ID.
    const QString listOrder = m_table.indexName();
    auto reopen = [&] {
        m_table.open();
        m_table.setIndexName(listOrder.isEmpty() ? QStringLiteral("ID") : listOrder);
        m_table.first();
    };
    // The table object reads the catalog again when it opens.
    m_table.close();
    try {
        Transaction transaction(*m_connection, Transaction::Scope::PrivateTables);
        CreateTemporaryTable(*m_connection, name, Fields(), {});
        {
            TableAppender appender(*m_connection, name);
            fill(appender);
            appender.finish();
        }
        // indexesFor ignores names it does not know, so an unknown listOrder only brings the ID
        // index.
        CreateTableIfMissing(*m_connection, name, Fields(), indexesFor({QStringLiteral("ID"), listOrder}));
        transaction.commit();
    } catch (...) {
        m_connection->forgetSchema(name);
        try {
            reopen();
        } catch (const Error &) {
            // The first error is the one to report.
        }
        throw;
    }
    // The success path does the same forget-and-reopen, so the table object picks up the rebuilt
    // table.
    m_connection->forgetSchema(name);
    reopen();
}

IndexList TProvisionsTempInfo::indexesFor(const QStringList &tags)
{
    IndexList chosen;
    // Tags are matched case-insensitively, and the result keeps the order of Indexes(). For
    // example, {"date", "id"} gives ID, then DATE. Empty or unknown tags are ignored.
    for (const IndexDefinition &index : Indexes()) {
        if (tags.contains(index.name, Qt::CaseInsensitive))
            chosen.append(index);
    }
    return chosen;
}

void TProvisionsTempInfo::setListOrder(const QString &tag)
{
    if (!m_table.isActive() || !m_connection)
        throw Error(QStringLiteral("Die Tabelle PROVTEMP1 ist nicht geöffnet."));
    const IndexList index = indexesFor({tag});
    // An unknown tag creates no index but is still handed to setIndexName below.
    if (!index.isEmpty()) {
        // The index is created in its own transaction, committed before the table switches to it.
        Transaction transaction(*m_connection, Transaction::Scope::PrivateTables);
        CreateTableIfMissing(*m_connection, QString::fromLatin1(TableName), Fields(), index);
        transaction.commit();
    }
    m_table.setIndexName(tag);
}

} // namespace prov
