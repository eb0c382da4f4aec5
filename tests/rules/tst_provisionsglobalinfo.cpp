// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/provisionsrulesource.h"
#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "rules/provisionsglobalinfo.h"
#include "store/table.h"
#include "util/clock.h"
#include "util/error.h"

#include <QtTest/QTest>
#include <memory>

using namespace prov;

namespace {

// "Today" of every test: 15 March 2024, 10:30.
const QDate Today(2024, 3, 15);

struct Entry
{
    // add writes this into the field named by its keyField argument, so one struct fills rows of
    // both global tables.
    int key;   // ART_ID or GRUP
    // The rows in lineValues_data show that 0 is a percent of quantity times net unit price, 1 is
    // a fixed value per unit, and 2 is a percent of quantity times unit profit. Any other type,
    // negative ones included, earns 0.
    int type;
    double value;
    // add stores an invalid date as the date-time 0 rather than converting it.
    QDate toDate; // invalid: no end date
    QString bz;
    QString artn;
};

// Holds the database, the connection and the object under test for one test. prepare must run
// before add, because add writes into the tables that OpenTables activates.
struct GlobalFixture
{
    test::TestDatabase db;
    std::unique_ptr<Connection> connection;
    TProvisionsGlobalInfo info;

    // Returns false when no test database is available. Passing false skips CreateTables, so a
    // test can build or leave out the tables itself.
    bool prepare(bool createTables = true)
    {
        if (!db.isAvailable())
            return false;
        connection = db.connect();
        if (createTables)
            info.CreateTables(*connection);
        return true;
    }

    // Appends one row, fills every field of Entry, and posts it. The row's ID is left for the
    // table to assign.
    static void add(Table &table, const char *keyField, const Entry &entry)
    {
        table.append();
        table.fieldByName(QString::fromLatin1(keyField)).setInteger(entry.key);
        table.fieldByName(QStringLiteral("TYPE")).setInteger(entry.type);
        table.fieldByName(QStringLiteral("VALUE")).setFloat(entry.value);
        table.fieldByName(QStringLiteral("TODATE")).setDateTime(entry.toDate.isValid() ? toDateTime(entry.toDate) : 0);
        table.fieldByName(QStringLiteral("BZ")).setString(entry.bz);
        table.fieldByName(QStringLiteral("ARTN")).setString(entry.artn);
        table.post();
    }

    void addArticle(const Entry &entry) { add(info.ArticleTable(), "ART_ID", entry); }
    void addGroup(const Entry &entry) { add(info.GroupTable(), "GRUP", entry); }
};

// Declares a fixture under the given name, so each scope can use it once. It creates both tables,
// opens them, and checks that both are active before the test body runs.
#define PREPARE(fixture)                                                                            \
    GlobalFixture fixture;                                                                          \
    PROV_REQUIRE_DATABASE(fixture.db);                                                              \
    QVERIFY(fixture.prepare());                                                                     \
    fixture.info.OpenTables(*fixture.connection);                                                   \
    QVERIFY(fixture.info.ArticleTable().isActive() && fixture.info.GroupTable().isActive())

} // namespace

class TestProvisionsGlobalInfo : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::RecordingMessageHandler> m_messages;

private Q_SLOTS:
    // A fresh recording handler per test keeps shown empty at the start. Fixing the clock at Today
    // 10:30 makes every end-date comparison repeatable.
    void init()
    {
        m_messages = std::make_unique<test::RecordingMessageHandler>();
        Clock::setFixedNow(QDateTime(Today, QTime(10, 30)));
    }

    // Hands Clock an invalid QDateTime and drops the handler, so no fixed time or recorded message
    // carries into the next test.
    void cleanup()
    {
        Clock::setFixedNow(QDateTime());
        m_messages.reset();
    }

    // Both tables must carry the same eight fields in this order, with indexes on BZ, ARTN and
    // TODATE and a unique one on ID. Only the article table has an ART_ID index and only the group
    // table a GRUP index; the opened tables use those as their active indexes.
    void tablesAsCreated()
    {
        PREPARE(f);
        for (const char *name : {"PROVITEMSGLOBAL", "PROVITEMSGLOBAL2"}) {
            const TableSchema *schema = f.connection->schema(QString::fromLatin1(name));
            QVERIFY(schema);
            QStringList fields;
            for (const FieldDefinition &field : schema->fields)
                fields.append(field.name.toUpper());
            QCOMPARE(fields, (QStringList{"ID", "ART_ID", "BZ", "ARTN", "TYPE", "GRUP", "VALUE", "TODATE"}));
            QVERIFY(schema->index(QStringLiteral("BZ")));
            QVERIFY(schema->index(QStringLiteral("ARTN")));
            QVERIFY(schema->index(QStringLiteral("TODATE")));
            QVERIFY(schema->index(QStringLiteral("ID"))->unique);
        }
        QVERIFY(f.connection->schema(QStringLiteral("PROVITEMSGLOBAL"))->index(QStringLiteral("ART_ID")));
        QVERIFY(!f.connection->schema(QStringLiteral("PROVITEMSGLOBAL"))->index(QStringLiteral("GRUP")));
        QVERIFY(f.connection->schema(QStringLiteral("PROVITEMSGLOBAL2"))->index(QStringLiteral("GRUP")));
        QCOMPARE(f.info.ArticleTable().indexName().toUpper(), QStringLiteral("ART_ID"));
        QCOMPARE(f.info.GroupTable().indexName().toUpper(), QStringLiteral("GRUP"));
        QVERIFY(m_messages->shown.isEmpty());
    }

    void lineValues_data()
    {
        QTest::addColumn<bool>("article");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("netUnitPrice");
        QTest::addColumn<double>("unitProfit");
        QTest::addColumn<double>("expected");
        // 5 % of 3 × 20 = 3; unitProfit 99 plays no part for type 0.
        QTest::newRow("article percent of net") << true << 0 << 5.0 << 3.0 << 20.0 << 99.0 << 3.0;
        // 1.5 per unit × 4 units = 6; both prices are ignored.
        QTest::newRow("article per unit") << true << 1 << 1.5 << 4.0 << 99.0 << 99.0 << 6.0;
        // 10 % of 2 × 7.5 = 1.5; netUnitPrice is ignored for type 2.
        QTest::newRow("group percent of profit") << false << 2 << 10.0 << 2.0 << 99.0 << 7.5 << 1.5;
        // A negative quantity passes straight through: 2 × -3 = -6.
        QTest::newRow("returned goods") << true << 1 << 2.0 << -3.0 << 10.0 << 1.0 << -6.0;
        // A loss is not clamped: 10 % of 1 × -4 = -0.4.
        QTest::newRow("negative profit") << false << 2 << 10.0 << 1.0 << 10.0 << -4.0 << -0.4;
        QTest::newRow("unknown type") << true << 3 << 10.0 << 1.0 << 10.0 << 1.0 << 0.0;
        QTest::newRow("negative type") << false << -1 << 10.0 << 1.0 << 10.0 << 1.0 << 0.0;
        // 2.5 % of 0.99 = 0.02475 comes back unrounded.
        QTest::newRow("no rounding") << true << 0 << 2.5 << 1.0 << 0.99 << 0.0 << 0.02475;
    }

    // Stores one entry, as article 7 or group 3, and asks for article "7" in group 3, so the same
    // call finds either one. The text is BZ and ARTN joined with " - " for an article. For a group
    // without an end date it is BZ trimmed, so " Werkzeug " becomes "Werkzeug"; the entry's type
    // is passed back unchanged.
    void lineValues()
    {
        QFETCH(bool, article);
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(double, quantity);
        QFETCH(double, netUnitPrice);
        QFETCH(double, unitProfit);
        QFETCH(double, expected);
        PREPARE(f);
        if (article)
            f.addArticle({7, type, value, QDate(), QStringLiteral("Bohrer"), QStringLiteral("B-100")});
        else
            f.addGroup({3, type, value, QDate(), QStringLiteral(" Werkzeug "), QString()});
        TProvisionsGlobalInfoResult result;
        // The arguments are article ID as text, group number, quantity, net unit price, unit
        // profit, and the result to fill.
        QVERIFY(f.info.FindLineProvision(QStringLiteral("7"), 3, quantity, netUnitPrice, unitProfit, result));
        QCOMPARE(result.Value, expected);
        QCOMPARE(result.Text, article ? QStringLiteral("Bohrer - B-100") : QStringLiteral("Werkzeug"));
        QCOMPARE(result.Type, type);
    }

    void precedence_data()
    {
        QTest::addColumn<QString>("articleID");
        QTest::addColumn<int>("groupNo");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Article 1: 10 per unit; article 2: expired; group 5: 1 per unit; group 6: expired.
        QTest::newRow("article beats group") << "1" << 5 << true << 10.0 << "Artikel eins - A1";
        // An expired article entry still counts as found: it yields 0 and empty text, and group 5
        // is never consulted.
        QTest::newRow("expired article hides group") << "2" << 5 << true << 0.0 << "";
        QTest::newRow("group when no article entry") << "3" << 5 << true << 1.0 << "Gruppe fünf";
        // An expired group entry is found too, with value 0 and empty text.
        QTest::newRow("expired group") << "3" << 6 << true << 0.0 << "";
        // Only when neither table has an entry does the call return false.
        QTest::newRow("nothing") << "3" << 7 << false << 0.0 << "";
        // Keys must match exactly: "10" does not find article 1, and group 50 does not find group
        // 5.
        QTest::newRow("key 1 is not key 10") << "10" << 50 << false << 0.0 << "";
    }

    // Result starts as 77 and "alt" so that each row proves the call overwrites it, even when
    // nothing is found. With the clock at Today, article 2 ended yesterday, group 5 ends in a
    // year, and group 6 ended 30 days ago.
    void precedence()
    {
        QFETCH(QString, articleID);
        QFETCH(int, groupNo);
        QFETCH(bool, found);
        QFETCH(double, value);
        QFETCH(QString, text);
        PREPARE(f);
        f.addArticle({1, 1, 10, QDate(), QStringLiteral("Artikel eins"), QStringLiteral("A1")});
        f.addArticle({2, 1, 20, Today.addDays(-1), QStringLiteral("Artikel zwei"), QStringLiteral("A2")});
        f.addGroup({5, 1, 1, Today.addYears(1), QStringLiteral("Gruppe fünf"), QString()});
        f.addGroup({6, 1, 2, Today.addDays(-30), QStringLiteral("Gruppe sechs"), QString()});
        TProvisionsGlobalInfoResult result;
        result.Value = 77;
        result.Text = QStringLiteral("alt");
        QCOMPARE(f.info.FindLineProvision(articleID, groupNo, 1, 100, 10, result), found);
        QCOMPARE(result.Value, value);
        QCOMPARE(result.Text, text);
    }

    // An entry ending on Today holds for that whole day, up to 23:59:59.999, and lapses at the
    // next midnight.
    void expiryByTheClock_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("applies");
        // The entry's last day is Today.
        QTest::newRow("start of the last day") << QDateTime(Today, QTime(0, 0)) << true;
        QTest::newRow("end of the last day") << QDateTime(Today, QTime(23, 59, 59, 999)) << true;
        QTest::newRow("midnight after") << QDateTime(Today.addDays(1), QTime(0, 0)) << false;
        QTest::newRow("a year later") << QDateTime(Today.addYears(1), QTime(12, 0)) << false;
        QTest::newRow("a year before") << QDateTime(Today.addYears(-1), QTime(12, 0)) << true;
    }

    // Both tables get an entry ending Today before the clock moves to the row's time. Article "4"
    // is found in the article table. Article "99" has no entry there, so the same result is
    // refilled from group 8, with found true whether or not the entry has lapsed.
    void expiryByTheClock()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, applies);
        PREPARE(f);
        f.addArticle({4, 1, 2, Today, QStringLiteral("Säge"), QStringLiteral("S4")});
        f.addGroup({8, 1, 3, Today, QStringLiteral(" Sägen "), QString()});
        Clock::setFixedNow(now);
        TProvisionsGlobalInfoResult result;
        QVERIFY(f.info.FindLineProvision(QStringLiteral("4"), 8, 1, 0, 0, result));
        QCOMPARE(result.Value, applies ? 2.0 : 0.0);
        QCOMPARE(result.Text, applies ? QStringLiteral("Säge - S4") : QString());
        QVERIFY(f.info.FindLineProvision(QStringLiteral("99"), 8, 1, 0, 0, result));
        QCOMPARE(result.Value, applies ? 3.0 : 0.0);
        // With an end date the group's name is taken as it stands.
        QCOMPARE(result.Text, applies ? QStringLiteral(" Sägen ") : QString());
    }

    // Only the article table exists, built with the real field and index lists. Although article 1
    // is stored, the lookup returns false with value 0, and nothing is shown.
    void groupTableMissingFindsNothing()
    {
        GlobalFixture f;
        PROV_REQUIRE_DATABASE(f.db);
        QVERIFY(f.prepare(false));
        CreateTableIfMissing(*f.connection, QStringLiteral("PROVITEMSGLOBAL"), ProvItemsGlobalFields(), ProvItemsGlobalIndexes());
        f.info.OpenTables(*f.connection);
        QVERIFY(f.info.ArticleTable().isActive());
        QVERIFY(!f.info.GroupTable().isActive());
        f.addArticle({1, 1, 10, QDate(), QStringLiteral("A"), QStringLiteral("1")});
        TProvisionsGlobalInfoResult result;
        QVERIFY(!f.info.FindLineProvision(QStringLiteral("1"), 0, 1, 1, 1, result));
        QCOMPARE(result.Value, 0.0);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // OpenTables does not create missing tables: both stay inactive, no schema appears, and the
    // lookup quietly returns false.
    void noTablesStayClosedSilently()
    {
        GlobalFixture f;
        PROV_REQUIRE_DATABASE(f.db);
        QVERIFY(f.prepare(false));
        f.info.OpenTables(*f.connection);
        QVERIFY(!f.info.ArticleTable().isActive());
        QVERIFY(!f.info.GroupTable().isActive());
        QVERIFY(!f.connection->schema(QStringLiteral("PROVITEMSGLOBAL")));
        TProvisionsGlobalInfoResult result;
        QVERIFY(!f.info.FindLineProvision(QStringLiteral("1"), 0, 1, 1, 1, result));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // Opening an already open pair again keeps the stored rows usable: 10 per unit × 2 = 20.
    void openTwiceChangesNothing()
    {
        PREPARE(f);
        f.addArticle({1, 1, 10, QDate(), QStringLiteral("A"), QStringLiteral("1")});
        f.info.OpenTables(*f.connection);
        TProvisionsGlobalInfoResult result;
        QVERIFY(f.info.FindLineProvision(QStringLiteral("1"), 0, 2, 1, 1, result));
        QCOMPARE(result.Value, 20.0);
    }

    // "eins" cannot serve as an integer key. Either a false return or a raised Error with this
    // prefix is accepted, but in both cases the result is cleared and nothing is shown.
    void lookupFailureIsReported()
    {
        PREPARE(f);
        f.addArticle({1, 1, 10, QDate(), QStringLiteral("A"), QStringLiteral("1")});
        TProvisionsGlobalInfoResult result;
        // Not a number on an integer key.
        bool found = true;
        QString raised;
        try {
            found = f.info.FindLineProvision(QStringLiteral("eins"), 0, 1, 1, 1, result);
        } catch (const Error &error) {
            found = false;
            raised = error.message();
        }
        QVERIFY(!found);
        QCOMPARE(result.Value, 0.0);
        QVERIFY(result.Text.isEmpty());
        QVERIFY(m_messages->shown.isEmpty());
        if (!raised.isEmpty())
            QVERIFY(raised.startsWith(QStringLiteral("<B>Provisionstabellen(Global) können nicht geöffnet werden:<BR></B>")));
    }

    // What a calculation cannot read is kept by the rule source for its caller to show; the line
    // earns nothing and nothing is shown meanwhile.
    void ruleSourceKeepsWhatCannotBeRead()
    {
        GlobalFixture f;
        PROV_REQUIRE_DATABASE(f.db);
        QVERIFY(f.prepare(false));
        // Foreign tables of those names lack the keys the lookups need.
        for (const char *name : {"PROVITEMSGLOBAL", "PROVITEMSGLOBAL2"})
            CreateTableIfMissing(*f.connection, QString::fromLatin1(name), {{QStringLiteral("ID"), FieldType::AutoInc, 0}},
                                 {{QStringLiteral("ID"), QStringLiteral("ID"), true}});
        // Opening the line entries succeeds even though the tables hold only ID. The failure comes
        // at lookup time and is collected once in problems(), with a message naming both tables.
        DatabaseRuleSource rules(*f.connection);
        QVERIFY(rules.openLineEntries());
        TProvisionsGlobalInfoResult result;
        QVERIFY(!rules.FindLineProvision(QStringLiteral("1"), 0, 1, 1, 1, result));
        QCOMPARE(result.Value, 0.0);
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(rules.problems().size(), 1);
        QVERIFY(rules.problems().first().startsWith(
            QStringLiteral("Provisionstabellen[PROVITEMSGLOBAL.*  PROVITEMSGLOBAL2.*] können nicht geöffnet werden:<BR><B>")));
    }

    // A PROVITEMSGLOBAL2 holding only ID already exists, so setting up the indexes fails.
    // CreateTables must raise an Error with this prefix rather than show anything.
    void createFailureIsReported()
    {
        GlobalFixture f;
        PROV_REQUIRE_DATABASE(f.db);
        QVERIFY(f.prepare(false));
        CreateTableIfMissing(*f.connection, QStringLiteral("PROVITEMSGLOBAL2"), {{QStringLiteral("ID"), FieldType::AutoInc, 0}},
                             {{QStringLiteral("ID"), QStringLiteral("ID"), true}});
        QString raised;
        try {
            f.info.CreateTables(*f.connection);
        } catch (const Error &error) {
            raised = error.message();
        }
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(raised.startsWith(QStringLiteral("<B>Provisionstabellen(Global) können nicht eingerichtet werden:<BR></B>")));
    }
};

QTEST_GUILESS_MAIN(TestProvisionsGlobalInfo)
#include "tst_provisionsglobalinfo.moc"
