// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The suite's tables and the module's rule tables on both engines: names the engines treat
// specially ("DATE", "1caption", mixed case), the settings loader's key seeks, packed memos.

#include "common/testdatabase.h"
#include "storefixture.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionsget.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "store/adressexobject.h"
#include "store/blob.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "util/clock.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <QtTest/QTest>
#include <memory>

using namespace prov;

// Registers the two list types with the meta-type system so QTest columns can carry them through
// addColumn and QFETCH in tablesAsDefined.
Q_DECLARE_METATYPE(prov::FieldList)
Q_DECLARE_METATYPE(prov::IndexList)

namespace {

// A packed value written into a memo field must be stored as it is on both engines.
#define EXPECT_NO_ERROR(statement)                                                                  \
    do {                                                                                            \
        try {                                                                                       \
            statement;                                                                              \
        } catch (const Error &error) {                                                              \
            QFAIL(qPrintable(error.message()));                                                     \
        }                                                                                           \
    } while (false)

// Appends one record, sets each named field in the order given, then posts it. The names go
// through fieldByName, so their case does not have to match the stored field names.
void appendRow(Table &table, const QList<std::pair<QString, QVariant>> &values)
{
    table.append();
    for (const auto &[name, value] : values)
        table.fieldByName(name).setValue(value);
    table.post();
}

} // namespace

class TestSuiteTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test. rulesOnBothEngines later reaches TProvisionsGet only by its name
    // as a string, so the rule classes must be registered first.
    void initTestCase() { registerRuleClasses(); }

    // Each row names the table as the code opens it: with ".ADT", ".adt" or no extension.
    // PROVITEMSGLOBAL2 shares its fields with PROVITEMSGLOBAL but has its own index list.
    void tablesAsDefined_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<FieldList>("fields");
        QTest::addColumn<IndexList>("indexes");
        QTest::newRow("Adressen") << "Adressen.ADT" << AdressenFields() << AdressenIndexes();
        QTest::newRow("ArtikelMain") << "ArtikelMain.ADT" << ArtikelMainFields() << ArtikelMainIndexes();
        QTest::newRow("Auftraege") << "Auftraege.adt" << AuftraegeFields() << AuftraegeIndexes();
        QTest::newRow("AuftragsPositionen") << "AuftragsPositionen" << AuftragsPositionenFields() << AuftragsPositionenIndexes();
        QTest::newRow("setup") << "setup.ADT" << SetupFields() << SetupIndexes();
        QTest::newRow("PROVITEMS") << "PROVITEMS" << ProvItemsFields() << ProvItemsIndexes();
        QTest::newRow("PROVITEMSGLOBAL") << "PROVITEMSGLOBAL" << ProvItemsGlobalFields() << ProvItemsGlobalIndexes();
        QTest::newRow("PROVITEMSGLOBAL2") << "PROVITEMSGLOBAL2" << ProvItemsGlobalFields() << ProvItemsGlobal2Indexes();
    }

    void tablesAsDefined()
    {
        QFETCH(QString, table);
        QFETCH(FieldList, fields);
        QFETCH(IndexList, indexes);
        // Each row gets its own database, so tables from one row never meet the next row's checks.
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        auto connection = db.connect();
        // Suite tables, the provision item table and the global rule tables are all created before
        // the lookup, because a row may name any of them.
        createSuiteTables(*connection);
        CreateProvItemsTable(*connection);
        TProvisionsGlobalInfo global;
        QVERIFY_THROWS_NO_EXCEPTION(global.CreateTables(*connection));
        createSuiteTables(*connection); // a second call leaves the tables alone

        // The schema is looked up under the row's spelling, extension included, so the lookup must
        // ignore case and the extension to return non-null here.
        const TableSchema *schema = connection->schema(table);
        QVERIFY(schema);
        // Fields are compared by position, so the order of definition matters. Names are compared
        // upper-cased because engines may fold the case of names such as "DATE" or mixed-case
        // ones.
        QCOMPARE(schema->fields.size(), fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDefinition &stored = schema->fields.at(i);
            QCOMPARE(stored.name.toUpper(), fields.at(i).name.toUpper());
            QCOMPARE(stored.type, fields.at(i).type);
            // Only text fields keep a declared size worth comparing; for other types the stored
            // size is not checked.
            if (fields.at(i).type == FieldType::String)
                QCOMPARE(stored.size, fields.at(i).size);
        }
        // Only the listed indexes are checked, so extra indexes in the schema pass. The stored
        // field list is joined with ';' to match an expression such as "A;B".
        for (const IndexDefinition &index : indexes) {
            const IndexInfo *info = schema->index(index.name);
            QVERIFY2(info, qPrintable(index.name));
            QCOMPARE(info->unique, index.unique);
            QCOMPARE(info->fields.join(QLatin1Char(';')).toUpper(), index.expression.toUpper());
        }
        QVERIFY(TableFilesExist(*connection, table, indexes));
    }

    // Ident 10 and 9490 sit beside 1 and 949 in key order. DatabaseIdentity must come out as
    // "DB-1", not "zehn", and TaxRate1 as 19.0, so the loader has to match the key exactly.
    void settingsFromSetupRows()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        auto connection = db.connect();
        createSuiteTables(*connection);
        auto setup = test::openTable(*connection, QStringLiteral("setup.ADT"));
        appendRow(*setup, {{"Ident", 10}, {"stringItem", QStringLiteral("zehn")}});
        appendRow(*setup, {{"Ident", 1}, {"stringItem", QStringLiteral("DB-1")}});
        appendRow(*setup, {{"Ident", 949}, {"stringItem", QStringLiteral("19.0")}});
        appendRow(*setup, {{"Ident", 9490}, {"stringItem", QStringLiteral("99")}});
        setup->append();
        setup->fieldByName(QStringLiteral("Ident")).setInteger(650);
        // The memo of row 650 is written compressed as Windows-1252 bytes. Three article groups
        // are expected back from it, and the umlaut must survive both the packing and the code
        // page.
        WriteCompressedBlob(*setup, toCp1252(QStringLiteral("#2Zubehör\r\nAnlagen\r\n#10Teile\r\n")), QStringLiteral("MemoItem"));
        // Turns an Error thrown by post into a test failure carrying its message, rather than an
        // exception leaving the slot.
        EXPECT_NO_ERROR(setup->post());
        setup->close();

        TSettings settings;
        // The loader reads the rows through the connection itself, which is why the setup table
        // object was closed beforehand.
        loadSettingsFromConnection(*connection, settings);
        QCOMPARE(settings.DatabaseIdentity, QStringLiteral("DB-1"));
        QCOMPARE(settings.TaxRate1, 19.0);
        QCOMPARE(settings.ArticleGroups.size(), 3);
        QCOMPARE(settings.ArticleGroups.at(0).Name, QStringLiteral("Zubehör"));
        QCOMPARE(settings.ArticleGroups.at(1).Number, qint16(2));
        QCOMPARE(settings.ArticleGroups.at(2).Name, QStringLiteral("Anlagen"));
    }

    void addressTextsFromAPackedMemo()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        auto connection = db.connect();
        createSuiteTables(*connection);
        // Opens the table lower-cased while it was created as "Adressen.ADT", so the name lookup
        // must ignore case here too.
        auto addresses = test::openTable(*connection, QStringLiteral("adressen.adt"));
        addresses->append();
        addresses->fieldByName(QStringLiteral("NNAME")).setString(QStringLiteral("Müller"));
        WriteCompressedBlob(*addresses,
                            toCp1252(TAdressExObject::MarkerLine() + QStringLiteral("\r\nStraße 1\r\n\r\nÖsterreich")),
                            QStringLiteral("Memo"));
        EXPECT_NO_ERROR(addresses->post());
        addresses->first();
        TAdressExObject object;
        object.read(*addresses);
        // The marker line is not counted, so text(0) is the first line after it. The blank line
        // stays as index 1, which puts "Österreich" at index 2. An index past the end yields empty
        // text rather than an error.
        QCOMPARE(object.text(0), QStringLiteral("Straße 1"));
        QCOMPARE(object.text(2), QStringLiteral("Österreich"));
        QVERIFY(object.text(20).isEmpty());
    }

    void rulesOnBothEngines()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        auto connection = db.connect();
        Table provItems;
        QVERIFY_THROWS_NO_EXCEPTION(OpenProvItems(provItems, *connection));
        // Address 10 is stored before 1, so a Get that simply returned the first row would give
        // prvm_fromSales and 10 instead of the expected values. Provision equals the address, so
        // the result shows which row was read.
        for (int adress : {10, 1}) {
            TProvisionsAdressInfo stored;
            stored.ProvisionsMethode = adress == 1 ? prvm_fix : prvm_fromSales;
            stored.Provision = adress;
            provItems.append();
            provItems.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(adress);
            provItems.fieldByName(QStringLiteral("INFO")).setString(QStringLiteral("Vertreter %1").arg(adress));
            WriteProvItemsRow(provItems, stored);
            provItems.post();
        }
        TProvisionsAdressInfo settings;
        settings.Adress_ID = 1;
        // Only Adress_ID is set as input. Method, provision and Info must all be filled from the
        // row stored for address 1.
        QVERIFY(RunSimpleChannel(QStringLiteral("TProvisionsGet"), connection.get(), &settings, 0, 0, QStringLiteral("Get"), 0, 0));
        QCOMPARE(settings.ProvisionsMethode, prvm_fix);
        QCOMPARE(settings.Provision, 1.0);
        QCOMPARE(settings.Info, QStringLiteral("Vertreter 1"));

        // A fixed clock makes the TODATE comparisons below come out the same on every run.
        Clock::setFixedNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        TProvisionsGlobalInfo global;
        QVERIFY_THROWS_NO_EXCEPTION(global.CreateTables(*connection));
        global.OpenTables(*connection);
        appendRow(global.ArticleTable(), {{"ART_ID", 1}, {"TYPE", 1}, {"VALUE", 2.0}, {"TODATE", toDateTime(QDate(2024, 3, 15))},
                                          {"BZ", QStringLiteral("Säge")}, {"ARTN", QStringLiteral("S1")}});
        appendRow(global.GroupTable(), {{"GRUP", 10}, {"TYPE", 0}, {"VALUE", 5.0}, {"TODATE", 0.0}, {"BZ", QStringLiteral(" Werkzeug ")}});
        TProvisionsGlobalInfoResult result;
        // Article "1" matches the article rule, so its value and its "BZ - ARTN" text win over
        // group 10. Article "10" falls back to the group rule, whose text comes back trimmed.
        // Article "10" with group 1 matches neither rule and returns false.
        QVERIFY(global.FindLineProvision(QStringLiteral("1"), 10, 3, 20, 0, result));
        QCOMPARE(result.Value, 6.0);
        QCOMPARE(result.Text, QStringLiteral("Säge - S1"));
        QVERIFY(global.FindLineProvision(QStringLiteral("10"), 10, 3, 20, 0, result));
        QCOMPARE(result.Value, 3.0);
        QCOMPARE(result.Text, QStringLiteral("Werkzeug"));
        QVERIFY(!global.FindLineProvision(QStringLiteral("10"), 1, 3, 20, 0, result));
        Clock::setFixedNow(QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
        // One day later the article rule is past its TODATE. It is still found, but its value is
        // 0.0.
        QVERIFY(global.FindLineProvision(QStringLiteral("1"), 10, 3, 20, 0, result));
        QCOMPARE(result.Value, 0.0);
        // Clears the fixed time set above, so later code does not run at a frozen moment.
        Clock::setFixedNow(QDateTime());
    }
};

QTEST_GUILESS_MAIN(TestSuiteTables)
#include "tst_suitetables.moc"
