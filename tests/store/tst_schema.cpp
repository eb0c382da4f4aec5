// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/serveraddress.h"
#include "storefixture.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},     {QStringLiteral("ADRESS_ID"), FieldType::Integer, 0},
    {QStringLiteral("INFO"), FieldType::String, 50},   {QStringLiteral("GRUP"), FieldType::Smallint, 0},
    {QStringLiteral("EntryValue"), FieldType::Currency, 0}, {QStringLiteral("Rate"), FieldType::Float, 0},
    {QStringLiteral("TODATE"), FieldType::DateTime, 0}, {QStringLiteral("DONE"), FieldType::Boolean, 0},
    {QStringLiteral("MEMO"), FieldType::Memo, 1},       {QStringLiteral("COND"), FieldType::Blob, 1},
};
const IndexList kIndexes = {
    {QStringLiteral("ADRESS_ID"), QStringLiteral("ADRESS_ID"), false},
    {QStringLiteral("INFO"), QStringLiteral("INFO"), false},
    {QStringLiteral("ID"), QStringLiteral("ID"), true},
};

int rowCount(Connection &connection, const QString &table)
{
    return openTable(connection, table)->recordCount();
}

void addRow(Connection &connection, const QString &table, const QString &info)
{
    appendInfo(*openTable(connection, table), info);
}

} // namespace

class TestSchema : public QObject, private StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { connectDatabase(); }

    void init()
    {
        for (const char *name : {"PROVITEMS", "PARTIAL", "TEMPO"})
            RemoveTable(*m_connection, QLatin1String(name));
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    void createsFieldsAndIndexesAsGiven()
    {
        QVERIFY(!TableFilesExist(*m_connection, QStringLiteral("PROVITEMS.ADT")));
        CreateTableIfMissing(*m_connection, QStringLiteral("PROVITEMS.ADT"), kFields, kIndexes);
        QVERIFY(TableFilesExist(*m_connection, QStringLiteral("provitems"), kIndexes));
        const TableSchema *schema = m_connection->schema(QStringLiteral("Provitems"));
        QVERIFY(schema);
        QCOMPARE(schema->fields.size(), kFields.size());
        for (int i = 0; i < kFields.size(); ++i) {
            QCOMPARE(schema->fields.at(i).name.toUpper(), kFields.at(i).name.toUpper());
            QCOMPARE(schema->fields.at(i).type, kFields.at(i).type);
            QCOMPARE(schema->fields.at(i).size, kFields.at(i).size);
        }
        for (const IndexDefinition &index : kIndexes) {
            const IndexInfo *info = schema->index(index.name);
            QVERIFY2(info, qPrintable(index.name));
            QCOMPARE(info->fields.size(), 1);
            QCOMPARE(info->fields.first().toUpper(), index.name.toUpper());
            QCOMPARE(info->unique, index.unique);
        }
    }

    void existingTableIsNeverRecreated()
    {
        CreateTableIfMissing(*m_connection, QStringLiteral("PROVITEMS"), kFields, kIndexes);
        addRow(*m_connection, QStringLiteral("PROVITEMS"), QStringLiteral("bleibt"));
        const FieldList other = {{QStringLiteral("ID"), FieldType::AutoInc, 0}, {QStringLiteral("X"), FieldType::Integer, 0}};
        CreateTableIfMissing(*m_connection, QStringLiteral("provitems.adt"), other, {});
        QCOMPARE(rowCount(*m_connection, QStringLiteral("PROVITEMS")), 1);
        QCOMPARE(m_connection->schema(QStringLiteral("PROVITEMS"))->fields.size(), kFields.size());
    }

    void missingIndexesAreAdded()
    {
        CreateTableIfMissing(*m_connection, QStringLiteral("PARTIAL"), kFields, {kIndexes.at(2)});
        addRow(*m_connection, QStringLiteral("PARTIAL"), QStringLiteral("b"));
        addRow(*m_connection, QStringLiteral("PARTIAL"), QStringLiteral("a"));
        QVERIFY(TableFilesExist(*m_connection, QStringLiteral("PARTIAL")));
        QVERIFY(!TableFilesExist(*m_connection, QStringLiteral("PARTIAL"), kIndexes));
        CreateTableIfMissing(*m_connection, QStringLiteral("PARTIAL"), kFields, kIndexes);
        QVERIFY(TableFilesExist(*m_connection, QStringLiteral("PARTIAL"), kIndexes));
        QCOMPARE(rowCount(*m_connection, QStringLiteral("PARTIAL")), 2);
        Table table(m_connection.get());
        table.setTableName(QStringLiteral("PARTIAL"));
        table.setIndexName(QStringLiteral("INFO"));
        table.open();
        QCOMPARE(table.fieldByName(QStringLiteral("INFO")).asString(), QStringLiteral("a"));
    }

    void removeTableDropsAndToleratesMissing()
    {
        CreateTableIfMissing(*m_connection, QStringLiteral("PROVITEMS"), kFields, kIndexes);
        RemoveTable(*m_connection, QStringLiteral("ProvItems.ADT"));
        QVERIFY(!TableFilesExist(*m_connection, QStringLiteral("PROVITEMS")));
        RemoveTable(*m_connection, QStringLiteral("PROVITEMS"));
        Table table(m_connection.get());
        table.setTableName(QStringLiteral("PROVITEMS"));
        QVERIFY_THROWS_EXCEPTION(Error, table.open());
        // Created again, it is empty.
        CreateTableIfMissing(*m_connection, QStringLiteral("PROVITEMS"), kFields, kIndexes);
        QCOMPARE(rowCount(*m_connection, QStringLiteral("PROVITEMS")), 0);
    }

    void secondConnectionSeesNewTable()
    {
        auto other = m_database->connect();
        QVERIFY(!TableFilesExist(*other, QStringLiteral("PROVITEMS")));
        CreateTableIfMissing(*m_connection, QStringLiteral("PROVITEMS"), kFields, kIndexes);
        QVERIFY(TableFilesExist(*other, QStringLiteral("PROVITEMS"), kIndexes));
    }

    void temporaryTableIsPrivateAndRecreated()
    {
        CreateTemporaryTable(*m_connection, QStringLiteral("TEMPO"), kFields, kIndexes);
        QVERIFY(TableFilesExist(*m_connection, QStringLiteral("TEMPO"), kIndexes));
        QVERIFY(m_connection->schema(QStringLiteral("TEMPO"))->temporary);
        addRow(*m_connection, QStringLiteral("TEMPO"), QStringLiteral("x"));
        auto other = m_database->connect();
        QVERIFY(!TableFilesExist(*other, QStringLiteral("TEMPO")));
        // Made anew: empty again.
        CreateTemporaryTable(*m_connection, QStringLiteral("TEMPO"), kFields, kIndexes);
        QCOMPARE(rowCount(*m_connection, QStringLiteral("TEMPO")), 0);
        Table table(m_connection.get());
        table.setTableName(QStringLiteral("TEMPO"));
        table.open();
        QVERIFY(table.lockTable());
        table.append();
        table.fieldByName(QStringLiteral("INFO")).setString(QStringLiteral("y"));
        table.post();
        table.close();
        // Gone with its connection.
        auto third = m_database->connect();
        CreateTemporaryTable(*third, QStringLiteral("TEMPO"), kFields, kIndexes);
        third->disconnect();
        third->connect();
        QVERIFY(!TableFilesExist(*third, QStringLiteral("TEMPO")));
    }

    void privateTableTransactionLeavesOtherWritersFree()
    {
        CreateTableIfMissing(*m_connection, QStringLiteral("PROVITEMS"), kFields, kIndexes);
        Transaction transaction(*m_connection, Transaction::Scope::PrivateTables);
        CreateTemporaryTable(*m_connection, QStringLiteral("TEMPO"), kFields, kIndexes);
        addRow(*m_connection, QStringLiteral("TEMPO"), QStringLiteral("privat"));
        // Another user books while this one fills its private list; were the engine's write lock
        // held, this write would end with "database is locked" after the busy timeout.
        auto other = m_database->connect();
        addRow(*other, QStringLiteral("PROVITEMS"), QStringLiteral("gebucht"));
        transaction.commit();
        QCOMPARE(rowCount(*m_connection, QStringLiteral("PROVITEMS")), 1);
        QCOMPARE(rowCount(*m_connection, QStringLiteral("TEMPO")), 1);
    }

    void openLocationChoosesEngine_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("remote");
        QTest::newRow("directory") << "/data/zontu" << false;
        QTest::newRow("directory with =") << "/data/a=b" << false;
        QTest::newRow("uri") << "postgresql://u@h/db" << true;
        QTest::newRow("short uri") << "postgres://h/db" << true;
        QTest::newRow("key=value") << "host=h dbname=db" << true;
        QTest::newRow("key=value with a socket folder") << "host=/run/postgresql dbname=db password=geheim" << true;
        QTest::newRow("directory with = after a slash") << "/data/host=h dbname=db" << false;
    }
    void openLocationChoosesEngine()
    {
        QFETCH(QString, location);
        QFETCH(bool, remote);
        QCOMPARE(looksLikeServerAddress(location), remote);
        QCOMPARE(parseServerAddress(location).has_value(), remote);
    }

    void serverTypeArgument()
    {
        QCOMPARE(ServerTypeFromArgument(QStringLiteral("1")), ServerType::Local);
        QCOMPARE(ServerTypeFromArgument(QStringLiteral("2")), ServerType::Remote);
        QCOMPARE(ServerTypeFromArgument(QStringLiteral(" 1")), ServerType::Remote);
    }

    void directoryIsNoServer()
    {
        Connection connection;
        connection.setServerType(ServerType::Remote);
        connection.setConnectPath(QStringLiteral("/data/zontu"));
        try {
            connection.connect();
            QFAIL("a directory opened as a server");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QStringLiteral("keine Serveradresse")));
        }
        QVERIFY(!connection.isConnected());
    }

    void passwordNeverShown()
    {
        Connection connection;
        connection.setServerType(ServerType::Remote);
        connection.setConnectPath(QStringLiteral("postgresql://user:geheim99@127.0.0.1:1/nodb?connect_timeout=2"));
        QVERIFY(!connection.displayPath().contains(QStringLiteral("geheim99")));
        try {
            connection.connect();
            QFAIL("connected to a closed port");
        } catch (const Error &error) {
            QVERIFY2(!error.message().contains(QStringLiteral("geheim99")), qPrintable(error.message()));
        }
        connection.setConnectPath(QStringLiteral("host=127.0.0.1 port=1 password='geh eim99' connect_timeout=2"));
        QVERIFY(!connection.displayPath().contains(QStringLiteral("eim99")));
        QVERIFY_THROWS_EXCEPTION(Error, connection.connect());
    }

    void nestedTransactionsJoinTheOuterOne()
    {
        CreateTableIfMissing(*m_connection, QStringLiteral("PROVITEMS"), kFields, kIndexes);
        {
            Transaction outer(*m_connection);
            {
                Transaction inner(*m_connection);
                addRow(*m_connection, QStringLiteral("PROVITEMS"), QStringLiteral("innen"));
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(rowCount(*m_connection, QStringLiteral("PROVITEMS")), 1);
        {
            Transaction outer(*m_connection);
            addRow(*m_connection, QStringLiteral("PROVITEMS"), QStringLiteral("verworfen"));
        }
        QCOMPARE(rowCount(*m_connection, QStringLiteral("PROVITEMS")), 1);
        {
            Transaction outer(*m_connection);
            {
                Transaction inner(*m_connection);
                addRow(*m_connection, QStringLiteral("PROVITEMS"), QStringLiteral("abgebrochen"));
            }
            QVERIFY_THROWS_EXCEPTION(Error, outer.commit());
        }
        QCOMPARE(rowCount(*m_connection, QStringLiteral("PROVITEMS")), 1);
    }

    void localDatabaseFileIsCreatedInAnExistingDirectory()
    {
        const QString dir = m_database->dataDir() + QStringLiteral("/neu");
        QVERIFY(QDir().mkpath(dir));
        auto connection = Connection::openLocation(dir);
        QVERIFY(connection->isConnected());
        QVERIFY(QFile::exists(dir + QStringLiteral("/zontu.db")));
        QCOMPARE(connection->serverType(), ServerType::Local);
    }

    void missingLocalDirectoryIsRefusedAndNotCreated()
    {
        const QString dir = m_database->dataDir() + QStringLiteral("/vertippt/tiefer");
        QVERIFY_THROWS_EXCEPTION(Error, Connection::openLocation(dir));
        QVERIFY(!QFileInfo::exists(dir));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
