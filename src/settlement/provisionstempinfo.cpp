// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/provisionstempinfo.h"

#include "store/connection.h"
#include "util/error.h"
#include "util/messages.h"

namespace prov {

namespace {

FieldList makeFields()
{
    FieldList fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {QStringLiteral("ORGID"), FieldType::Integer, 0},
        {QStringLiteral("ID_ORDER"), FieldType::Integer, 0},
        {QStringLiteral("ADRESSID"), FieldType::Integer, 0},
        {QStringLiteral("VertreterID"), FieldType::Integer, 0},
        {QStringLiteral("Vertreter"), FieldType::String, 100},
        {QStringLiteral("OrderAdress"), FieldType::String, 200},
        {QStringLiteral("DATE"), FieldType::DateTime, 0},
        {QStringLiteral("Vertreter_DirectProvsion"), FieldType::Float, 0},
        {QStringLiteral("Vertreter_Provision"), FieldType::Float, 0},
        {QStringLiteral("Vertreter_Provision_IsClose"), FieldType::Boolean, 0},
        {QStringLiteral("ORGSTATUS"), FieldType::Integer, 0},
        {QStringLiteral("ProvisionsPayInfo"), FieldType::String, 200},
        {QStringLiteral("STEUERINDEX"), FieldType::Integer, 0},
        {QStringLiteral("ProvisionsInfo"), FieldType::Memo, 1},
    };
    for (int i = 0; i < 20; ++i)
        fields.append({QStringLiteral("Adress_%1").arg(i), FieldType::String, 100});
    for (int i = 0; i < 10; ++i)
        fields.append({QStringLiteral("XAdress_%1").arg(i), FieldType::String, 100});
    return fields;
}

IndexList makeIndexes()
{
    IndexList indexes;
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
    if (!m_connection || !m_connection->isConnected())
        return;
    try {
        RemoveTable(*m_connection, QString::fromLatin1(TableName));
    } catch (const Error &) {
        // Gone with the connection anyway.
    }
}

void TProvisionsTempInfo::CreatePROVTEMP1(Connection &connection)
{
    CreateTemporaryTable(connection, QString::fromLatin1(TableName), Fields(), Indexes());
}

bool TProvisionsTempInfo::CreateTableFiles(Connection &connection)
{
    try {
        CreatePROVTEMP1(connection);
        return true;
    } catch (const Error &error) {
        ShowHtmlMessage(ProvTempOpenErrorHeading() + error.message());
        return false;
    }
}

void TProvisionsTempInfo::Open(Connection &connection)
{
    if (m_table.isActive())
        return;
    try {
        // Creating the private table anew is what empties a list left from before.
        if (!CreateTableFiles(connection))
            throw Error(QStringLiteral("Tabelle kann nicht erzeugt werden."));
        m_connection = &connection;
        m_table.setConnection(&connection);
        m_table.setTableName(QString::fromLatin1(TableName));
        m_table.open();
        m_table.setIndexName(QStringLiteral("ID"));
        m_table.first();
    } catch (const Error &error) {
        m_table.close();
        ShowHtmlMessage(ProvTempOpenErrorHeading() + error.message());
    }
}

} // namespace prov
