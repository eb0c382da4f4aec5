// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storefixture.h"
#include "util/error.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// One field of each type. NAME's size of 20 is what truncates the long name in valuesRoundTrip.
// The AutoInc ID numbers rows 1..8 in fill order, since init recreates the table before each test.
const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},      {QStringLiteral("NAME"), FieldType::String, 20},
    {QStringLiteral("NUM"), FieldType::Integer, 0},     {QStringLiteral("AMOUNT"), FieldType::Float, 0},
    {QStringLiteral("DATE"), FieldType::DateTime, 0},   {QStringLiteral("FLAG"), FieldType::Boolean, 0},
    {QStringLiteral("NOTE"), FieldType::Memo, 1},       {QStringLiteral("DATA"), FieldType::Blob, 1},
};
// Index name and expression are the same here. Only ID is unique, and FLAG has no index, which
// navigatesInIndexOrder uses to test ordering by a plain field.
const IndexList kIndexes = {
    {QStringLiteral("ID"), QStringLiteral("ID"), true},
    {QStringLiteral("NAME"), QStringLiteral("NAME"), false},
    {QStringLiteral("NUM"), QStringLiteral("NUM"), false},
    {QStringLiteral("DATE"), QStringLiteral("DATE"), false},
};

// QVariant members let a row leave a field NULL. Row 5's NULL name and row 8's empty QString are
// different values, yet the filter "NAME=" matches both.
struct Row
{
    QVariant name;
    QVariant num;
    QVariant date; ///< "DD.MM.YYYY hh:mm"
    QVariant flag;
};

// IDs 1..8 in this order.
const QList<Row> kRows = {
    {QStringLiteral("Müller"), 10, QStringLiteral("31.12.2008 23:59"), true},
    {QStringLiteral("Meier"), 1, QStringLiteral("31.12.2008 00:00"), false},
    {QStringLiteral("Abt"), QVariant(), QStringLiteral("01.01.2009 00:00"), true},
    {QStringLiteral("müller"), 2, QStringLiteral("30.12.2008 12:00"), false},
    {QVariant(), 2, QVariant(), QVariant()},
    {QStringLiteral("Zander"), QVariant(), QStringLiteral("15.06.2008 08:00"), true},
    {QStringLiteral("Meyer*"), -5, QStringLiteral("01.01.2008 00:00"), false},
    {QString(), 100, QStringLiteral("31.12.2009 10:00"), true},
};

// Walks from first to eof in the current index and filter order, collecting IDs in visiting order.
// It leaves the table at its end.
QList<int> idsOf(Table &table)
{
    QList<int> ids;
    for (table.first(); !table.eof(); table.next())
        ids.append(table.fieldByName(QStringLiteral("ID")).asInteger());
    return ids;
}

// Returns a sorted copy, for comparing result sets whose order the test does not fix.
QList<int> sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestTable : public QObject, private StoreTestCase
{
    Q_OBJECT

private:
    // setValue receives the Row values as they are: a null QVariant leaves the field NULL, and
    // dates arrive as "DD.MM.YYYY hh:mm" text that the field converts.
    void fill(Table &table)
    {
        for (const Row &row : kRows) {
            table.append();
            table.fieldByName(QStringLiteral("NAME")).setValue(row.name);
            table.fieldByName(QStringLiteral("NUM")).setValue(row.num);
            table.fieldByName(QStringLiteral("DATE")).setValue(row.date);
            table.fieldByName(QStringLiteral("FLAG")).setValue(row.flag);
            table.post();
        }
    }

    // An empty index name gives the table's natural order, which the navigation data shows is ID
    // order.
    std::unique_ptr<Table> openOrders(Connection &connection, const QString &index = QString())
    {
        return openTable(connection, QStringLiteral("Orders.ADT"), index);
    }

private Q_SLOTS:
    void initTestCase() { connectDatabase(); }

    // Every test starts from the same tables.
    void init()
    {
        // Drops the extra tables as well, so tests that create Copies or Foreign_T find no
        // leftovers. Recreating Orders is what restarts its IDs at 1.
        for (const char *name : {"Orders", "Copies", "Foreign_T"})
            RemoveTable(*m_connection, QLatin1String(name));
        CreateTableIfMissing(*m_connection, QStringLiteral("Orders"), kFields, kIndexes);
        auto table = openOrders(*m_connection);
        fill(*table);
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    void opensByNameInAnyCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("as created") << "Orders";
        QTest::newRow("upper with extension") << "ORDERS.ADT";
        QTest::newRow("lower with extension") << "orders.adt";
    }
    // Each spelling must open the same eight rows. hasField("note") shows that field names also
    // ignore case.
    void opensByNameInAnyCase()
    {
        QFETCH(QString, name);
        Table table(m_connection.get());
        table.setTableName(name);
        table.open();
        QCOMPARE(table.recordCount(), kRows.size());
        QCOMPARE(table.fieldDefinitions().size(), kFields.size());
        QVERIFY(table.hasField(QStringLiteral("note")));
    }

    void missingTableAndFieldRaise()
    {
        Table table(m_connection.get());
        table.setTableName(QStringLiteral("NOSUCH.ADT"));
        // Opening a missing table throws; a missing field throws an Error whose message names that
        // field.
        QVERIFY_THROWS_EXCEPTION(Error, table.open());
        auto orders = openOrders(*m_connection);
        try {
            orders->fieldByName(QStringLiteral("NOFIELD"));
            QFAIL("no error for a missing field");
        } catch (const Error &error) {
            QVERIFY(error.message().contains(QStringLiteral("NOFIELD")));
        }
    }

    // NUM order puts NULLs first (3, 6), then -5 (7), 1 (2), 2 (4, 5 by ID), 10 (1) and 100 (8).
    // DATE order puts NULL (5) first and 31.12.2008 00:00 (2) before 23:59 (1). FLAG puts NULL,
    // then false, then true.
    void navigatesInIndexOrder_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("none: by ID") << "" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("ID") << "ID" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("NUM, NULLs first, ties by ID") << "NUM" << QList<int>{3, 6, 7, 2, 4, 5, 1, 8};
        QTest::newRow("tag in other case") << "num" << QList<int>{3, 6, 7, 2, 4, 5, 1, 8};
        QTest::newRow("DATE") << "DATE" << QList<int>{5, 7, 6, 4, 2, 1, 3, 8};
        QTest::newRow("field without index") << "FLAG" << QList<int>{5, 2, 4, 7, 1, 3, 6, 8};
    }
    // The backward walk runs from last() until bof. Reversed, it must equal the forward walk, so
    // both directions keep the same tie order.
    void navigatesInIndexOrder()
    {
        QFETCH(QString, index);
        QFETCH(QList<int>, ids);
        auto table = openOrders(*m_connection, index);
        QCOMPARE(idsOf(*table), ids);

        QList<int> backwards;
        for (table->last(); !table->bof(); table->prior())
            backwards.append(table->fieldByName(QStringLiteral("ID")).asInteger());
        std::reverse(backwards.begin(), backwards.end());
        QCOMPARE(backwards, ids);
    }

    // eof is already true on the last record after last(). A next() there keeps ID 8, and a
    // prior() at the first record keeps ID 3. After streaming past the end, prior() moves to the
    // record before the last in NUM order, ID 1 with NUM 10.
    void edgesKeepTheirRecord()
    {
        auto table = openOrders(*m_connection, QStringLiteral("NUM"));
        table->last();
        QVERIFY(table->eof());
        table->next();
        QVERIFY(table->eof());
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 8);
        table->first();
        QVERIFY(table->bof());
        QVERIFY(!table->eof());
        table->prior();
        QVERIFY(table->bof());
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 3);
        // Past the end while streaming: the last record stays current.
        table->first();
        while (!table->eof())
            table->next();
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 8);
        table->prior();
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 1);
    }

    void unknownIndexRaisesAndKeepsOrder()
    {
        auto table = openOrders(*m_connection, QStringLiteral("NUM"));
        // A failed switch must leave both the index name and the walk order as they were.
        QVERIFY_THROWS_EXCEPTION(Error, table->setIndexName(QStringLiteral("NOSUCH")));
        QCOMPARE(table->indexName(), QStringLiteral("NUM"));
        QCOMPARE(idsOf(*table).first(), 3);
    }

    void changingIndexKeepsRecord()
    {
        auto table = openOrders(*m_connection);
        // After switching to DATE the current record stays ID 4. Its successor in date order is ID
        // 2, because 30.12.2008 12:00 comes just before 31.12.2008 00:00.
        QVERIFY(table->locate(QStringLiteral("ID"), 4, DataSet::LocateOption::Exact));
        table->setIndexName(QStringLiteral("DATE"));
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 4);
        table->next();
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 2);
    }

    // "1" finds ID 2, not ID 1 with NUM 10, so keys compare as numbers and not as text prefixes. A
    // soft seek for 3 fails but lands on the next key, 10 (ID 1). A soft "Mf" lands on "Müller". A
    // date key finds the earliest record of that day.
    void seeksKeys_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("id"); // current record afterwards, 0 when not checked
        QTest::newRow("integer 1 is not 10") << "NUM" << "1" << true << true << 2;
        QTest::newRow("integer 10") << "NUM" << "10" << true << true << 1;
        QTest::newRow("integer missing") << "NUM" << "3" << true << false << 0;
        QTest::newRow("integer soft lands above") << "NUM" << "3" << false << false << 1;
        QTest::newRow("integer soft equal") << "NUM" << "2" << false << true << 4;
        QTest::newRow("integer not a number") << "NUM" << "abc" << true << false << 0;
        QTest::newRow("negative") << "NUM" << "-5" << true << true << 7;
        QTest::newRow("text exact is case-sensitive") << "NAME" << "meier" << true << false << 0;
        QTest::newRow("text exact") << "NAME" << "Meier" << true << true << 2;
        QTest::newRow("text soft") << "NAME" << "Mf" << false << false << 1;
        QTest::newRow("date by day") << "DATE" << "31.12.2008" << true << true << 2;
        QTest::newRow("no index: ID") << "" << "6" << true << true << 6;
    }
    void seeksKeys()
    {
        QFETCH(QString, index);
        QFETCH(QString, key);
        QFETCH(bool, exact);
        QFETCH(bool, result);
        QFETCH(int, id);
        auto table = openOrders(*m_connection, index);
        QCOMPARE(SeekKey(*table, key, exact), result);
        if (id)
            QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), id);
    }

    // The pending AMOUNT change on ID 3, the first row in NUM order, must be posted by the seek,
    // not dropped. Relocating ID 3 afterwards shows 7.5 stored, and the state returns to Browse.
    void seekEndsPendingEdit()
    {
        auto table = openOrders(*m_connection, QStringLiteral("NUM"));
        table->edit();
        table->fieldByName(QStringLiteral("AMOUNT")).setFloat(7.5);
        QVERIFY(SeekKey(*table, QStringLiteral("100"), true));
        QCOMPARE(table->state(), DataSet::State::Browse);
        QVERIFY(table->locate(QStringLiteral("ID"), 3, DataSet::LocateOption::Exact));
        QCOMPARE(table->fieldByName(QStringLiteral("AMOUNT")).asFloat(), 7.5);
    }

    // An exact match is case-sensitive. A prefix match ignores case, umlauts included: "MÜL"
    // matches both müller and Müller, and the earlier ID 1 wins. "*" and "%" count as plain
    // characters. "100" given as text still matches the integer.
    void locates_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<int>("id"); // 0: not found
        QTest::newRow("exact text") << "NAME" << QVariant(QStringLiteral("müller")) << false << 4;
        QTest::newRow("exact is case-sensitive") << "NAME" << QVariant(QStringLiteral("MEIER")) << false << 0;
        QTest::newRow("prefix ignores case, umlauts too") << "name" << QVariant(QStringLiteral("MÜL")) << true << 1;
        QTest::newRow("prefix with wildcard characters is literal") << "NAME" << QVariant(QStringLiteral("Meyer*")) << true << 7;
        QTest::newRow("prefix percent finds nothing") << "NAME" << QVariant(QStringLiteral("%")) << true << 0;
        QTest::newRow("integer") << "NUM" << QVariant(2) << false << 4;
        QTest::newRow("integer as text") << "NUM" << QVariant(QStringLiteral("100")) << false << 8;
    }
    // The search starts from last() yet finds the earliest match, so locate searches the whole
    // order rather than from the current record. When nothing is found, the current record stays
    // ID 8.
    void locates()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, prefix);
        QFETCH(int, id);
        auto table = openOrders(*m_connection, QStringLiteral("ID"));
        table->last();
        const bool found = table->locate(field, value, prefix ? DataSet::LocateOption::CaseInsensitivePrefix : DataSet::LocateOption::Exact);
        QCOMPARE(found, id != 0);
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), id ? id : 8);
    }

    // NULL never satisfies a comparison: "NUM<>2" and "NOT (FLAG=1)" leave out rows 3, 5 and 6.
    // With a date value, "<= day" covers the whole day up to 23:59. In "NUM=1 OR NUM=10 AND
    // FLAG=0", ID 1 fails because its FLAG is true. "NAME>N" picks the lower-case müller, so text
    // compares case-sensitively.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("integer") << "NUM=2" << QList<int>{4, 5};
        QTest::newRow("blanks and case") << "num >= 2 and Num<=10" << QList<int>{1, 4, 5};
        QTest::newRow("negative") << "NUM>-1" << QList<int>{1, 2, 4, 5, 8};
        QTest::newRow("number beyond every integer") << "AMOUNT<88888888888888888888888888888888 OR NUM=2" << QList<int>{4, 5};
        QTest::newRow("not equal") << "NUM<>2" << QList<int>{1, 2, 7, 8};
        QTest::newRow("NULL") << "NUM=NULL" << QList<int>{3, 6};
        QTest::newRow("not NULL") << "NUM<>NULL" << QList<int>{1, 2, 4, 5, 7, 8};
        QTest::newRow("empty value: NULL or empty text") << "NAME=" << QList<int>{5, 8};
        QTest::newRow("date <= day includes its last minute") << "DATE<=\"31.12.2008\"" << QList<int>{1, 2, 4, 6, 7};
        QTest::newRow("date < day") << "DATE<\"31.12.2008\"" << QList<int>{4, 6, 7};
        QTest::newRow("date = day") << "DATE=\"31.12.2008\"" << QList<int>{1, 2};
        QTest::newRow("date > day") << "DATE>\"31.12.2008\"" << QList<int>{3, 8};
        QTest::newRow("date >= day") << "DATE>=\"31.12.2008\"" << QList<int>{1, 2, 3, 8};
        QTest::newRow("date range") << "DATE>=\"01.01.2008\" AND DATE<=\"31.12.2008\"" << QList<int>{1, 2, 4, 6, 7};
        QTest::newRow("Boolean 1") << "FLAG=1" << QList<int>{1, 3, 6, 8};
        QTest::newRow("Boolean 0") << "FLAG=0" << QList<int>{2, 4, 7};
        QTest::newRow("wildcard *") << "NAME=\"M*\"" << QList<int>{1, 2, 7};
        QTest::newRow("wildcard is case-sensitive") << "NAME=\"m*\"" << QList<int>{4};
        QTest::newRow("wildcard ?") << "NAME=\"Me?er\"" << QList<int>{2};
        QTest::newRow("percent and underscore are literal") << "NAME=\"%e_er*\"" << QList<int>{};
        QTest::newRow("exact text") << "NAME=\"Abt\"" << QList<int>{3};
        QTest::newRow("text comparison") << "NAME>\"N\"" << QList<int>{4, 6};
        QTest::newRow("OR and parentheses") << "(NUM=1 OR NUM=10) AND FLAG=1" << QList<int>{1};
        QTest::newRow("AND binds tighter") << "NUM=1 OR NUM=10 AND FLAG=0" << QList<int>{2};
        QTest::newRow("NOT") << "NOT (FLAG=1)" << QList<int>{2, 4, 7};
        QTest::newRow("the settlement's form")
            << "((NUM=2 OR NUM=1) AND ( FLAG=0 OR  FLAG=1))AND DATE>=\"30.12.2008\" AND DATE<=\"31.12.2008\"" << QList<int>{2, 4};
        QTest::newRow("doubled quote in a text") << "NAME=\"a\"\"b\"" << QList<int>{};
    }
    // Results are compared as sets, and recordCount must agree with the filtered walk. Turning the
    // filter off brings back all eight rows.
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        auto table = openOrders(*m_connection);
        table->setFilter(filter);
        table->setFiltered(true);
        QCOMPARE(sorted(idsOf(*table)), sorted(ids));
        QCOMPARE(table->recordCount(), ids.size());
        table->setFiltered(false);
        QCOMPARE(table->recordCount(), kRows.size());
    }

    void longOrChains()
    {
        auto table = openOrders(*m_connection);
        QStringList terms;
        // The chain has 1000 terms, ID=2000 down to ID=2. Only 2, 4, 6 and 8 exist; "Abt" adds 3.
        // The walk is in ID order because no index is set.
        for (int id = 1000; id > 0; --id)
            terms.append(QStringLiteral("ID=%1").arg(id * 2));
        table->setFilter(terms.join(QStringLiteral(" OR ")) + QStringLiteral(" OR NAME=\"Abt\""));
        table->setFiltered(true);
        QCOMPARE(idsOf(*table), (QList<int>{2, 3, 4, 6, 8}));
    }

    // Each text must be rejected when setFilter is called: bad syntax, SQL pieces, values out of
    // range, text where a number belongs, or nesting 200 levels deep.
    void badFiltersRaiseAndKeepPrevious_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("unknown field") << "NOFIELD=1";
        QTest::newRow("no operator") << "NUM 1";
        QTest::newRow("semicolon") << "NUM=1; DROP TABLE Orders";
        QTest::newRow("comment") << "NUM=1 -- x";
        QTest::newRow("quote breaking out") << "NAME=\"x\" OR 1=1";
        QTest::newRow("unclosed quote") << "NAME=\"x";
        QTest::newRow("subquery") << "NUM=(SELECT 1)";
        QTest::newRow("integer beyond its range") << "NUM<88888888888888888888888888888888";
        QTest::newRow("negative integer beyond its range") << "NUM>-3000000000";
        QTest::newRow("day number beyond every calendar") << "DATE>555555555555555555555555555555555555";
        QTest::newRow("text for a number") << "NUM=\"zwei\"";
        QTest::newRow("bad date") << "DATE=\"32.13.2008\"";
        QTest::newRow("unbalanced parenthesis") << "(NUM=1";
        QTest::newRow("wildcard with <") << "NAME<\"M*\"";
        QTest::newRow("deep nesting") << QString(200, QLatin1Char('(')) + "NUM=1" + QString(200, QLatin1Char(')'));
    }
    void badFiltersRaiseAndKeepPrevious()
    {
        QFETCH(QString, filter);
        auto table = openOrders(*m_connection);
        table->setFilter(QStringLiteral("NUM=2"));
        table->setFiltered(true);
        QVERIFY_THROWS_EXCEPTION(Error, table->setFilter(filter));
        // A rejected filter leaves the previous text and its result (IDs 4 and 5) in force.
        QCOMPARE(table->filter(), QStringLiteral("NUM=2"));
        QCOMPARE(idsOf(*table), (QList<int>{4, 5}));
    }

    void smugglingTextsMatchLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote and statement") << "x'; DROP TABLE Orders; --";
        QTest::newRow("or true") << "' OR '1'='1";
        QTest::newRow("backslash") << "\\' OR 1=1 --";
    }
    void smugglingTextsMatchLiterally()
    {
        QFETCH(QString, text);
        auto table = openOrders(*m_connection);
        QString quoted = text;
        // Doubles each quote, the filter's own escape, so the whole text becomes a single value.
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        table->setFilter(QStringLiteral("NAME=\"%1\"").arg(quoted));
        table->setFiltered(true);
        QCOMPARE(table->recordCount(), 0);
        table->append();
        // NAME holds 20 characters, so only texts that fit match after posting. "' OR '1'='1" has
        // 11 and is found again. "x'; DROP TABLE Orders; --" has 25, is stored cut short and does
        // not match.
        table->fieldByName(QStringLiteral("NAME")).setString(text.left(20));
        table->post();
        table->first();
        QCOMPARE(table->recordCount(), text.size() <= 20 ? 1 : 0);
        table->setFiltered(false);
        QCOMPARE(table->recordCount(), kRows.size() + 1);
    }

    // The spy counts dataSetChanged once per post. The new row's ID stays NULL until post, which
    // assigns 9. Its NUM of 5 sits between the 2s and 10 in index order, so the next record is ID
    // 1.
    void insertEditCancelDelete()
    {
        auto table = openOrders(*m_connection, QStringLiteral("NUM"));
        QSignalSpy changed(table.get(), &DataSet::dataSetChanged);
        table->insert();
        QCOMPARE(table->state(), DataSet::State::Insert);
        QVERIFY(table->fieldByName(QStringLiteral("ID")).isNull());
        table->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Neu"));
        table->fieldByName(QStringLiteral("NUM")).setInteger(5);
        table->post();
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 9);
        QCOMPARE(table->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Neu"));
        QCOMPARE(changed.count(), 1);
        // The next record follows the new one in index order.
        table->next();
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 1);

        table->edit();
        table->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Geändert"));
        // Cancel restores the stored values of the edited record. Cancelling an append returns to
        // the record that was current before it, and the count stays at 9.
        table->cancel();
        QCOMPARE(table->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Müller"));

        table->append();
        table->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Verworfen"));
        table->cancel();
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 1);
        QCOMPARE(table->recordCount(), kRows.size() + 1);

        // Outside Edit or Insert state, setting a field throws.
        QVERIFY_THROWS_EXCEPTION(Error, table->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("x")));

        // Removing ID 1 (NUM 10) moves on to ID 8 (NUM 100). Removing ID 8, the last record, makes
        // the new last one current: ID 9 with NUM 5. That leaves 9 - 2 = 7 rows.
        table->remove(); // ID 1 (NUM 10); next is ID 8
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 8);
        table->remove(); // the last one: the new last becomes current
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), 9);
        QCOMPARE(table->recordCount(), kRows.size() - 1);
    }

    void deletingAFilteredSetLeavesOthers()
    {
        auto table = openOrders(*m_connection, QStringLiteral("DATE"));
        table->setFilter(QStringLiteral("DATE>=\"01.01.2008\" AND DATE<=\"31.12.2008\""));
        table->setFiltered(true);
        table->first();
        // A set is empty only when eof and bof are both true, so the loop ends after removing rows
        // 1, 2, 4, 6 and 7. The unfiltered rows 3, 5 and 8 are left.
        while (!(table->eof() && table->bof()))
            table->remove();
        QCOMPARE(table->recordCount(), 0);
        table->setFiltered(false);
        QCOMPARE(sorted(idsOf(*table)), (QList<int>{3, 5, 8}));
    }

    void walksAcrossPageEnds_data()
    {
        QTest::addColumn<int>("count");
        // These counts are added on top of the eight base rows, which the NUM>=1000 filter then
        // leaves out.
        for (const int count : {63, 64, 65, 320, 321, 1400})
            QTest::addRow("%d rows", count) << count;
    }

    // A server engine reads a walk in pages; a set that ends with a page, just before or just
    // after it is walked whole and once, both ways.
    void walksAcrossPageEnds()
    {
        QFETCH(int, count);
        QList<QPair<int, int>> expected; ///< NUM, ID
        {
            Transaction transaction(*m_connection);
            for (int i = 0; i < count; ++i) {
                // NUM cycles through 1000..1006, so each value is shared by many rows. For
                // example, i = 8 gives 1001.
                const int num = 1000 + i % 7;
                m_connection->execute(QStringLiteral("INSERT INTO Orders (NUM) VALUES (?)"), {num});
                expected.append({num, 0});
            }
            transaction.commit();
        }
        // execute returns no new IDs, so they are read back in ID order. The i-th ID is taken for
        // the i-th insert, which holds as long as the auto-increment grows in insert order.
        QSqlQuery ids = m_connection->execute(QStringLiteral("SELECT ID FROM Orders WHERE NUM >= 1000 ORDER BY ID"));
        for (int i = 0; ids.next(); ++i)
            expected[i].second = ids.value(0).toInt();
        ids.finish();
        // Sorting the pairs by NUM, then ID, gives the index order with ties broken by ID.
        std::sort(expected.begin(), expected.end());
        QList<int> forward;
        for (const auto &row : std::as_const(expected))
            forward.append(row.second);

        auto table = openOrders(*m_connection, QStringLiteral("NUM"));
        table->setFilter(QStringLiteral("NUM>=1000"));
        table->setFiltered(true);
        QCOMPARE(idsOf(*table), forward);
        QList<int> backward;
        for (table->last(); !table->bof(); table->prior())
            backward.prepend(table->fieldByName(QStringLiteral("ID")).asInteger());
        QCOMPARE(backward, forward);
    }

    // AMOUNT is not part of the NUM index, so posting an edit must not move the walk. Every record
    // is visited exactly once. ID 1 is the seventh in NUM order, so it gets 7.0.
    void walkWithEditsVisitsEveryRecordOnce()
    {
        auto table = openOrders(*m_connection, QStringLiteral("NUM"));
        QList<int> seen;
        for (table->first(); !table->eof(); table->next()) {
            seen.append(table->fieldByName(QStringLiteral("ID")).asInteger());
            table->edit();
            table->fieldByName(QStringLiteral("AMOUNT")).setFloat(seen.size());
            table->post();
        }
        QCOMPARE(seen, (QList<int>{3, 6, 7, 2, 4, 5, 1, 8}));
        table->setIndexName(QString());
        table->first();
        QCOMPARE(table->fieldByName(QStringLiteral("AMOUNT")).asFloat(), 7.0);
    }

    // Orders is walked in DATE order while rows are appended to Copies on the same connection. The
    // walk must still visit all eight rows.
    void walkWhileWritingAnotherTable()
    {
        CreateTableIfMissing(*m_connection, QStringLiteral("Copies"), kFields, kIndexes);
        auto orders = openOrders(*m_connection, QStringLiteral("DATE"));
        Table copies(m_connection.get());
        copies.setTableName(QStringLiteral("COPIES"));
        copies.open();
        int walked = 0;
        for (orders->first(); !orders->eof(); orders->next()) {
            ++walked;
            copies.append();
            copies.fieldByName(QStringLiteral("NUM")).setInteger(orders->fieldByName(QStringLiteral("ID")).asInteger());
            copies.post();
        }
        QCOMPARE(walked, kRows.size());
        QCOMPARE(copies.recordCount(), kRows.size());
        // Written rows are committed: a second connection sees them.
        auto other = m_database->connect();
        Table seen(other.get());
        seen.setTableName(QStringLiteral("copies"));
        seen.open();
        QCOMPARE(seen.recordCount(), kRows.size());
    }

    // Both connections edit row 2, each in a different field. Because each post writes only the
    // fields it changed, neither post overwrites the other's value.
    void postWritesOnlyChangedFields()
    {
        auto second = m_database->connect();
        auto mine = openOrders(*m_connection);
        auto theirs = openOrders(*second);
        QVERIFY(mine->locate(QStringLiteral("ID"), 2, DataSet::LocateOption::Exact));
        QVERIFY(theirs->locate(QStringLiteral("ID"), 2, DataSet::LocateOption::Exact));
        mine->edit();
        theirs->edit();
        mine->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Mine"));
        theirs->fieldByName(QStringLiteral("AMOUNT")).setFloat(42.25);
        mine->post();
        theirs->post();
        // Each post reads the stored row back: the other change is there too.
        QCOMPARE(theirs->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Mine"));
        auto check = openOrders(*m_connection);
        QVERIFY(check->locate(QStringLiteral("ID"), 2, DataSet::LocateOption::Exact));
        QCOMPARE(check->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Mine"));
        QCOMPARE(check->fieldByName(QStringLiteral("AMOUNT")).asFloat(), 42.25);
    }

    // NAME is cut to its 20 characters ("Ein sehr langer Name"). 0.1 + 0.2 must come back bit for
    // bit. The empty memo line and all 256 byte values survive. NUM, never set, reads back as
    // NULL. The date reads back as text with seconds.
    void valuesRoundTrip()
    {
        auto table = openOrders(*m_connection);
        table->append();
        table->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Ein sehr langer Name, der abgeschnitten wird"));
        table->fieldByName(QStringLiteral("AMOUNT")).setFloat(0.1 + 0.2);
        table->fieldByName(QStringLiteral("DATE")).setDateTime(39813.5); // 31.12.2008 12:00
        table->fieldByName(QStringLiteral("NOTE")).setLines({QStringLiteral("eins"), QStringLiteral("zwei"), QString(), QStringLiteral("vier")});
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        table->fieldByName(QStringLiteral("DATA")).setBytes(bytes);
        table->fieldByName(QStringLiteral("FLAG")).setBoolean(true);
        table->post();
        const int id = table->fieldByName(QStringLiteral("ID")).asInteger();

        auto other = m_database->connect();
        auto reread = openOrders(*other);
        QVERIFY(reread->locate(QStringLiteral("ID"), id, DataSet::LocateOption::Exact));
        QCOMPARE(reread->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Ein sehr langer Name"));
        QCOMPARE(reread->fieldByName(QStringLiteral("AMOUNT")).asFloat(), 0.1 + 0.2);
        QCOMPARE(reread->fieldByName(QStringLiteral("DATE")).asDateTime(), 39813.5);
        QCOMPARE(reread->fieldByName(QStringLiteral("NOTE")).asLines(),
                 (QStringList{QStringLiteral("eins"), QStringLiteral("zwei"), QString(), QStringLiteral("vier")}));
        QCOMPARE(reread->fieldByName(QStringLiteral("DATA")).asBytes(), bytes);
        QVERIFY(reread->fieldByName(QStringLiteral("FLAG")).asBoolean());
        QCOMPARE(reread->fieldByName(QStringLiteral("NUM")).isNull(), true);
        QCOMPARE(reread->fieldByName(QStringLiteral("DATE")).asString(), QStringLiteral("31.12.2008 12:00:00"));
    }

    void memoTakesBytesAsWindows1252()
    {
        // Edits the record that is current right after opening. asString reads the stored bytes as
        // Windows-1252 text, and asBytes returns them unchanged.
        auto table = openOrders(*m_connection);
        table->edit();
        table->fieldByName(QStringLiteral("NOTE")).setBytes(QByteArray("Gr\xfc\xdf" "e \x80"));
        table->post();
        QCOMPARE(table->fieldByName(QStringLiteral("NOTE")).asString(), QStringLiteral("Grüße €"));
        QCOMPARE(table->fieldByName(QStringLiteral("NOTE")).asBytes(), QByteArray("Gr\xfc\xdf" "e \x80"));
    }

    void datesAreReadableByPlainSql()
    {
        auto table = openOrders(*m_connection);
        QVERIFY(table->locate(QStringLiteral("ID"), 1, DataSet::LocateOption::Exact));
        // Unquoted names are folded on PostgreSQL, hence the lower case there. The value is cast
        // to text, and startsWith allows extra digits after the seconds of 23:59:00.
        const QString sql = m_database->isPostgres() ? QStringLiteral("SELECT CAST(date AS text) FROM orders WHERE id = 1")
                                                     : QStringLiteral("SELECT DATE FROM Orders WHERE ID = 1");
        QSqlQuery query = m_connection->execute(sql);
        QVERIFY(query.next());
        QVERIFY2(query.value(0).toString().startsWith(QStringLiteral("2008-12-31 23:59:00")), qPrintable(query.value(0).toString()));
    }

    void bookmarksReturn()
    {
        auto table = openOrders(*m_connection, QStringLiteral("NAME"));
        table->first();
        table->next();
        table->next();
        const Bookmark mark = table->bookmark();
        const int id = table->fieldByName(QStringLiteral("ID")).asInteger();
        table->last();
        // The bookmark returns to the third record in NAME order from the last one. Once that
        // record is removed, going back to it throws.
        table->gotoBookmark(mark);
        QCOMPARE(table->fieldByName(QStringLiteral("ID")).asInteger(), id);
        table->remove();
        QVERIFY_THROWS_EXCEPTION(Error, table->gotoBookmark(mark));
    }

    void notificationsRespectDisabledControls()
    {
        auto table = openOrders(*m_connection);
        QSignalSpy scrolled(table.get(), &DataSet::afterScroll);
        QSignalSpy changed(table.get(), &DataSet::dataSetChanged);
        {
            // afterScroll still fires while controls are disabled, three times for this sequence.
            // dataSetChanged is held back and sent once when the disabler goes out of scope.
            ControlsDisabler disabler(*table);
            table->first();
            table->next();
            table->edit();
            table->fieldByName(QStringLiteral("NUM")).setInteger(3);
            table->post();
            table->remove();
            QCOMPARE(scrolled.count(), 3);
            QCOMPARE(changed.count(), 0);
            QVERIFY(table->controlsDisabled());
        }
        QCOMPARE(changed.count(), 1);
        table->next();
        QCOMPARE(scrolled.count(), 4);
    }

    void plainSqlTableOpensAndWorks()
    {
        const bool pg = m_database->isPostgres();
        // The table comes from plain SQL, not from kFields. Its types must map to String of size
        // 10, Currency, DateTime and Memo.
        m_connection->execute(pg ? QStringLiteral("CREATE TABLE Foreign_T (Code varchar(10), Price numeric(10,2), Seen timestamp, Txt text)")
                                 : QStringLiteral("CREATE TABLE Foreign_T (Code VARCHAR(10), Price DECIMAL(10,2), Seen DATETIME, Txt TEXT)"));
        m_connection->execute(QStringLiteral("CREATE INDEX foreign_t_code ON Foreign_T (Code)"));
        m_connection->execute(QStringLiteral("INSERT INTO Foreign_T VALUES ('B', 2.5, '2009-03-01 10:00:00', 'zwei')"));
        m_connection->execute(QStringLiteral("INSERT INTO Foreign_T VALUES ('A', 1.25, '2009-02-01', 'eins')"));
        m_connection->execute(QStringLiteral("INSERT INTO Foreign_T VALUES ('C', NULL, NULL, NULL)"));
        Table table(m_connection.get());
        table.setTableName(QStringLiteral("FOREIGN_T.ADT"));
        table.setIndexName(QStringLiteral("CODE"));
        table.open();
        const FieldList fields = table.fieldDefinitions();
        QCOMPARE(fields.at(0).type, FieldType::String);
        QCOMPARE(fields.at(0).size, 10);
        QCOMPARE(fields.at(1).type, FieldType::Currency);
        QCOMPARE(fields.at(2).type, FieldType::DateTime);
        QCOMPARE(fields.at(3).type, FieldType::Memo);
        QCOMPARE(table.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("A"));
        // A timestamp at midnight reads back as the date alone, "01.02.2009".
        QCOMPARE(table.fieldByName(QStringLiteral("SEEN")).asString(), QStringLiteral("01.02.2009"));
        table.next();
        table.edit();
        table.fieldByName(QStringLiteral("PRICE")).setFloat(3.75);
        table.post();
        table.next();
        QCOMPARE(table.fieldByName(QStringLiteral("CODE")).asString(), QStringLiteral("C"));
        // Of the three rows, only B is dated in March or later; A falls in February and C has no
        // date. Its price of 3.75 confirms that the edit was stored. Removing B leaves two rows.
        table.setFilter(QStringLiteral("SEEN>=\"01.03.2009\""));
        table.setFiltered(true);
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.fieldByName(QStringLiteral("PRICE")).asFloat(), 3.75);
        table.remove();
        table.setFiltered(false);
        QCOMPARE(table.recordCount(), 2);
    }

    // A server engine reads amounts and its own row identity as text; a walk in an amount's order
    // still goes by number and meets every row once, across pages and both ways.
    void walksForeignTableInNumericOrder()
    {
        const bool pg = m_database->isPostgres();
        m_connection->execute(pg ? QStringLiteral("CREATE TABLE Foreign_T (Code varchar(10), Price numeric(10,2))")
                                 : QStringLiteral("CREATE TABLE Foreign_T (Code VARCHAR(10), Price DECIMAL(10,2))"));
        m_connection->execute(QStringLiteral("CREATE INDEX foreign_t_price ON Foreign_T (Price)"));
        QList<QPair<double, QString>> expected;
        {
            Transaction transaction(*m_connection);
            for (int i = 0; i < 400; ++i) {
                // i * 37 % 150 runs through 0..149, so prices range from 0 to 37.25. For example,
                // i = 5 gives 185 % 150 = 35, which is 8.75.
                const double price = (i * 37 % 150) / 4.0; // 0 to 37.25, each about three times
                const QString code = QStringLiteral("C%1").arg(i);
                m_connection->execute(QStringLiteral("INSERT INTO Foreign_T VALUES (?, ?)"), {code, price});
                expected.append({price, code});
            }
            transaction.commit();
        }
        // Prices are sorted numerically. Reading them as text would put 10.00 before 9.00, and the
        // walk below must not do that.
        std::sort(expected.begin(), expected.end());
        QList<double> expectedPrices;
        QStringList expectedCodes;
        for (const auto &row : std::as_const(expected)) {
            expectedPrices.append(row.first);
            expectedCodes.append(row.second);
        }
        // Codes are compared only as a set, because the order among equal prices is not fixed. The
        // backward walk must still match the forward one exactly.
        std::sort(expectedCodes.begin(), expectedCodes.end());

        Table table(m_connection.get());
        table.setTableName(QStringLiteral("FOREIGN_T"));
        table.setIndexName(QStringLiteral("PRICE"));
        table.open();
        QList<double> prices;
        QStringList codes;
        for (table.first(); !table.eof(); table.next()) {
            prices.append(table.fieldByName(QStringLiteral("PRICE")).asFloat());
            codes.append(table.fieldByName(QStringLiteral("CODE")).asString());
        }
        QCOMPARE(prices, expectedPrices);
        QStringList backward;
        for (table.last(); !table.bof(); table.prior())
            backward.prepend(table.fieldByName(QStringLiteral("CODE")).asString());
        QCOMPARE(backward, codes);
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes, expectedCodes);
    }
};

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
