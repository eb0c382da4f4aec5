// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "adressinfosettings.h"
#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "rules/itemstream.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsget.h"
#include "rules/provitems.h"
#include "store/memtable.h"
#include "store/table.h"
#include "util/error.h"

#include <QtTest/QTest>
#include <memory>

using namespace prov;
using namespace prov::test;

namespace {

// prepare opens PROVITEMS through OpenProvItems, which also creates the table when it is missing,
// and reports whether the table ended up active.
struct ProvItemsFixture
{
    test::TestDatabase db;
    std::unique_ptr<Connection> connection;
    Table table;

    bool prepare()
    {
        if (!db.isAvailable())
            return false;
        connection = db.connect();
        OpenProvItems(table, *connection);
        return table.isActive();
    }

    // A row as the address screen stores it; returns its ID.
    int addRow(const TProvisionsAdressInfo &settings, const QString &info)
    {
        // ADRESS_ID and INFO are set directly and WriteProvItemsRow fills COND. ID is read only
        // after post, once the auto-increment field has its value.
        table.append();
        table.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(settings.Adress_ID);
        table.fieldByName(QStringLiteral("INFO")).setString(info);
        WriteProvItemsRow(table, settings);
        table.post();
        return table.fieldByName(QStringLiteral("ID")).asInteger();
    }

    // Skips WriteProvItemsRow, so a test can put any bytes, including empty or truncated ones,
    // into COND.
    void addRawRow(int adressID, const QByteArray &cond)
    {
        table.append();
        table.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(adressID);
        table.fieldByName(QStringLiteral("INFO")).setString(QStringLiteral("roh"));
        table.fieldByName(QStringLiteral("COND")).setBytes(cond);
        table.post();
    }
};

#define PREPARE(fixture)                                                                            \
    ProvItemsFixture fixture;                                                                       \
    PROV_REQUIRE_DATABASE(fixture.db);                                                              \
    QVERIFY(fixture.prepare())

} // namespace

class TestProvItems : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::RecordingMessageHandler> m_messages;

private Q_SLOTS:
    // Registers the channel classes once, so RunSimpleChannel can create TProvisionsGet by name.
    void initTestCase() { registerRuleClasses(); }
    void init() { m_messages = std::make_unique<test::RecordingMessageHandler>(); }
    void cleanup() { m_messages.reset(); }

    // The expected layout is an auto-increment ID, ADRESS_ID, a 50-character INFO, and a COND
    // blob, with a unique index on ID. Opening the existing table a second time must not raise.
    void openCreatesTheTable()
    {
        PREPARE(f);
        QVERIFY(f.table.isActive());
        const TableSchema *schema = f.connection->schema(QStringLiteral("PROVITEMS"));
        QVERIFY(schema);
        QCOMPARE(schema->fields.size(), 4);
        QCOMPARE(schema->fields.at(0).type, FieldType::AutoInc);
        QCOMPARE(schema->fields.at(1).name.toUpper(), QStringLiteral("ADRESS_ID"));
        QCOMPARE(schema->fields.at(2).size, 50);
        QCOMPARE(schema->fields.at(3).type, FieldType::Blob);
        QVERIFY(schema->index(QStringLiteral("ADRESS_ID")));
        QVERIFY(schema->index(QStringLiteral("INFO")));
        QVERIFY(schema->index(QStringLiteral("ID")) && schema->index(QStringLiteral("ID"))->unique);
        QVERIFY(m_messages->shown.isEmpty());
        // A second open on an existing table changes nothing.
        Table again;
        QVERIFY_THROWS_NO_EXCEPTION(OpenProvItems(again, *f.connection));
        QVERIFY(again.isActive());
    }

    // A PROVITEMS holding only ID already exists, so the indexes cannot be built. OpenProvItems
    // raises, the table stays inactive, and the message runs past 70 characters with detail after
    // the fixed prefix.
    void openFailureIsReported()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        auto connection = db.connect();
        // A foreign table of that name lacks the fields the indexes need.
        CreateTableIfMissing(*connection, QStringLiteral("PROVITEMS"), {{QStringLiteral("ID"), FieldType::AutoInc, 0}},
                             {{QStringLiteral("ID"), QStringLiteral("ID"), true}});
        Table table;
        QString message;
        try {
            OpenProvItems(table, *connection);
        } catch (const Error &error) {
            message = error.message();
        }
        QVERIFY(!table.isActive());
        // Raised for the caller to show; nothing shown here.
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(message.startsWith(QStringLiteral("Provisionstabelle [PROVITEMS.*] kann nicht geöffnet werden:<BR><B>")));
        QVERIFY(message.size() > 70);
    }

    // Seeks the new row through the ID index. ItemID comes back from ID and Info from INFO,
    // alongside the settings decoded from COND.
    void rowRoundTrip()
    {
        PREPARE(f);
        const int id = f.addRow(settingsOf(prvm_fix, st_high, 17, 12.5), QStringLiteral("Firma Müller Hans"));
        f.table.setIndexName(QStringLiteral("ID"));
        QVERIFY(SeekKey(f.table, QString::number(id), true));
        TProvisionsAdressInfo read;
        ReadProvItemsRow(f.table, read);
        QCOMPARE(read.ProvisionsMethode, prvm_fix);
        QCOMPARE(read.VorsteuerIndex, st_high);
        QCOMPARE(read.Adress_ID, 17);
        QCOMPARE(read.Provision, 12.5);
        QCOMPARE(read.ItemID, id);
        QCOMPARE(read.Info, QStringLiteral("Firma Müller Hans"));
    }

    // COND holds exactly the bytes of SaveToStream. Split by ReadItemStream they form four items,
    // the fourth being the provision written as text with a decimal comma.
    void condIsStoredUncompressed()
    {
        PREPARE(f);
        const TProvisionsAdressInfo settings = settingsOf(prvm_fix, st_none, 4, 12.5);
        f.addRow(settings, QStringLiteral("x"));
        f.table.first();
        const QByteArray stored = f.table.fieldByName(QStringLiteral("COND")).asBytes();
        QCOMPARE(stored, settings.SaveToStream());
        const TAdressExInfoDatas items = ReadItemStream(stored);
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(3).SimpleData, QStringLiteral("12,5"));
    }

    // An empty COND leaves the caller's settings untouched, while ItemID and Info are still taken
    // from the row.
    void emptyCondKeepsTheSettings()
    {
        PREPARE(f);
        f.addRawRow(5, QByteArray());
        f.table.first();
        TProvisionsAdressInfo read = settingsOf(prvm_fromSales, st_low, 99, 3);
        ReadProvItemsRow(f.table, read);
        QCOMPARE(read.ProvisionsMethode, prvm_fromSales);
        QCOMPARE(read.VorsteuerIndex, st_low);
        QCOMPARE(read.Adress_ID, 99);
        QCOMPARE(read.Provision, 3.0);
        QVERIFY(read.ItemID > 0);
        QCOMPARE(read.Info, QStringLiteral("roh"));
    }

    // With the last 4 bytes cut off, COND no longer decodes, and the settings fall back to
    // inactive, no tax and address 0. Info is still read.
    void damagedCondGivesDefaults()
    {
        PREPARE(f);
        f.addRawRow(5, settingsOf(prvm_fix, st_high, 5, 2).SaveToStream().chopped(4));
        f.table.first();
        TProvisionsAdressInfo read = settingsOf(prvm_fromSales, st_low, 99, 3);
        ReadProvItemsRow(f.table, read);
        QCOMPARE(read.ProvisionsMethode, prvm_inactiv);
        QCOMPARE(read.VorsteuerIndex, st_none);
        QCOMPARE(read.Adress_ID, 0);
        QCOMPARE(read.Info, QStringLiteral("roh"));
    }

    // This table has no INFO field, so reading raises an Error. The settings are reset to their
    // defaults first, including ItemID 0.
    void readFailureClearsAndPasses()
    {
        MemTable rows({{QStringLiteral("ID"), FieldType::Integer, 0}, {QStringLiteral("COND"), FieldType::Blob, 1}});
        rows.open();
        rows.append();
        rows.fieldByName(QStringLiteral("ID")).setInteger(3);
        rows.fieldByName(QStringLiteral("COND")).setBytes(settingsOf(prvm_fix, st_high, 5, 2).SaveToStream());
        rows.post();
        rows.first();
        TProvisionsAdressInfo read = settingsOf(prvm_fromSales, st_low, 99, 3);
        QVERIFY_THROWS_EXCEPTION(Error, ReadProvItemsRow(rows, read));
        QCOMPARE(read.ProvisionsMethode, prvm_inactiv);
        QCOMPARE(read.Adress_ID, 0);
        QCOMPARE(read.ItemID, 0);
    }

    void getFindsTheRow_data()
    {
        QTest::addColumn<bool>("throughTable");
        QTest::newRow("connection") << false;
        QTest::newRow("table stands for its connection") << true;
    }

    // Among three addresses, Get picks the row whose ADRESS_ID equals settings.Adress_ID, here 1.
    // A table passed as the source works like the connection it belongs to.
    void getFindsTheRow()
    {
        QFETCH(bool, throughTable);
        PREPARE(f);
        f.addRow(settingsOf(prvm_fromProfit, st_low, 10, 7.5), QStringLiteral("zehn"));
        f.addRow(settingsOf(prvm_fix, st_high, 1, 25), QStringLiteral("eins"));
        f.addRow(settingsOf(prvm_no, st_none, 100, 0), QStringLiteral("hundert"));
        TProvisionsAdressInfo settings;
        settings.Adress_ID = 1;
        const SourceComponent source = throughTable ? SourceComponent(&f.table) : SourceComponent(f.connection.get());
        QVERIFY(RunSimpleChannel(QStringLiteral("TProvisionsGet"), source, &settings, 0, 0, QStringLiteral("Get"), 0, 0));
        QCOMPARE(settings.ProvisionsMethode, prvm_fix);
        QCOMPARE(settings.VorsteuerIndex, st_high);
        QCOMPARE(settings.Provision, 25.0);
        QCOMPARE(settings.Info, QStringLiteral("eins"));
        QVERIFY(settings.ItemID > 0);
    }

    // With no row for address 2, Get succeeds but leaves the defaults, keeping the address and
    // ItemID 0.
    void getWithoutRowLeavesTheSettings()
    {
        PREPARE(f);
        f.addRow(settingsOf(prvm_fix, st_high, 12, 25), QStringLiteral("zwölf"));
        TProvisionsAdressInfo settings;
        settings.Adress_ID = 2;
        QVERIFY(RunSimpleChannel(QStringLiteral("TProvisionsGet"), f.connection.get(), &settings, 0, 0, QStringLiteral("Get"), 0, 0));
        QCOMPARE(settings.ProvisionsMethode, prvm_inactiv);
        QCOMPARE(settings.Adress_ID, 2);
        QCOMPARE(settings.ItemID, 0);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // On a fresh database Get creates PROVITEMS before looking, so the lookup returns defaults
    // instead of failing.
    void getCreatesAMissingTable()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        auto connection = db.connect();
        TProvisionsAdressInfo settings;
        settings.Adress_ID = 3;
        QVERIFY(RunSimpleChannel(QStringLiteral("TProvisionsGet"), connection.get(), &settings, 0, 0, QStringLiteral("Get"), 0, 0));
        QCOMPARE(settings.ProvisionsMethode, prvm_inactiv);
        QVERIFY(connection->schema(QStringLiteral("PROVITEMS")));
    }

    void otherCommandsDoNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("lower case") << "get";
        QTest::newRow("upper case") << "GET";
        QTest::newRow("empty") << "";
        QTest::newRow("other") << "Put";
    }

    // Only the exact command "Get" acts; other spellings, an empty command and other commands
    // still return true but leave the settings at their defaults.
    void otherCommandsDoNothing()
    {
        QFETCH(QString, command);
        PREPARE(f);
        f.addRow(settingsOf(prvm_fix, st_high, 1, 25), QStringLiteral("eins"));
        TProvisionsAdressInfo settings;
        settings.Adress_ID = 1;
        QVERIFY(RunSimpleChannel(QStringLiteral("TProvisionsGet"), f.connection.get(), &settings, 0, 0, command, 0, 0));
        QCOMPARE(settings.ProvisionsMethode, prvm_inactiv);
        QCOMPARE(settings.ItemID, 0);
    }

    // A class name that was never registered makes RunSimpleChannel return false.
    void unknownClassDoesNothing()
    {
        PREPARE(f);
        TProvisionsAdressInfo settings;
        settings.Adress_ID = 1;
        QVERIFY(!RunSimpleChannel(QStringLiteral("TProvisionsSet"), f.connection.get(), &settings, 0, 0, QStringLiteral("Get"), 0, 0));
        QVERIFY(!SimpleChannelRegistry::isRegistered(QStringLiteral("TProvisionsSet")));
    }

    // Repeated registration is harmless, and names are matched without regard to case. The base
    // class TFZontuSimpleChannel is registered as well, and creating it does not yield a
    // TProvisionsGet.
    void registryIsCaseInsensitiveAndIdempotent()
    {
        registerRuleClasses();
        registerRuleClasses();
        QVERIFY(SimpleChannelRegistry::isRegistered(QStringLiteral("tprovisionsget")));
        QVERIFY(SimpleChannelRegistry::isRegistered(QStringLiteral("TFZontuSimpleChannel")));
        const auto channel = SimpleChannelRegistry::create(QStringLiteral("TPROVISIONSGET"));
        QVERIFY(dynamic_cast<TProvisionsGet *>(channel.get()));
        const auto base = SimpleChannelRegistry::create(QStringLiteral("TFZontuSimpleChannel"));
        QVERIFY(base && !dynamic_cast<TProvisionsGet *>(base.get()));
    }

    // A data object of another type, or none at all, is skipped without raising, and the run still
    // returns true.
    void wrongDataObjectIsIgnored()
    {
        PREPARE(f);
        f.addRow(settingsOf(prvm_fix, st_high, 0, 25), QStringLiteral("null"));
        TPersistent other;
        QVERIFY(RunSimpleChannel(QStringLiteral("TProvisionsGet"), f.connection.get(), &other, 0, 0, QStringLiteral("Get"), 0, 0));
        QVERIFY(RunSimpleChannel(QStringLiteral("TProvisionsGet"), f.connection.get(), nullptr, 0, 0, QStringLiteral("Get"), 0, 0));
    }

    // A table with no connection cannot supply one, so the channel raises this exact message
    // instead of reading.
    void sourceWithoutConnectionRaises()
    {
        TProvisionsAdressInfo settings;
        Table detached;
        try {
            RunSimpleChannel(QStringLiteral("TProvisionsGet"), SourceComponent(&detached), &settings, 0, 0, QStringLiteral("Get"), 0, 0);
            QFAIL("no exception");
        } catch (const Error &error) {
            QCOMPARE(error.message(), QStringLiteral("Virtual-Data-Access-Error, Source-ClassType not contains \r\n TAdsConnection"));
        }
    }
};

QTEST_GUILESS_MAIN(TestProvItems)
#include "tst_provitems.moc"
