// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Filters made by code give the rows of the filter texts they replace, on the table (the engine's
// SQL) and in memory (the evaluator), and compare a text as it stands.

#include "store/filterterm.h"
#include "store/memtable.h"
#include "store/recordcount.h"
#include "storefixture.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

// This declaration lets FilterTerm serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(prov::FilterTerm)

namespace {

using Op = FilterNode::Op;

// ID is AutoInc, so the nine rows of kRows get IDs 1 to 9 in insertion order on both datasets.
const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},    {QStringLiteral("NAME"), FieldType::String, 30},
    {QStringLiteral("NUM"), FieldType::Integer, 0},   {QStringLiteral("AMOUNT"), FieldType::Float, 0},
    {QStringLiteral("DATE"), FieldType::DateTime, 0}, {QStringLiteral("FLAG"), FieldType::Boolean, 0},
};

// One value per field except ID. An invalid QVariant stores NULL, while an empty QString stores an
// empty text.
struct Row
{
    QVariant name;
    QVariant num;
    QVariant amount;
    QVariant date; ///< "DD.MM.YYYY hh:mm"
    QVariant flag;
};

// IDs 1..9 in this order: moments around midnight and year ends, texts that are syntax in a filter text.
const QList<Row> kRows = {
    {QStringLiteral("Müller"), 10, 1.5, QStringLiteral("31.12.2008 23:59"), true},
    {QStringLiteral("Meier"), 1, 2.0, QStringLiteral("31.12.2008 00:00"), false},
    {QStringLiteral("Abt"), QVariant(), QVariant(), QStringLiteral("01.01.2009 00:00"), true},
    {QStringLiteral("Meyer*"), 2, -0.5, QStringLiteral("30.12.2008 12:00"), false},
    {QVariant(), 2, QVariant(), QVariant(), QVariant()},
    {QStringLiteral("O\"Neil"), QVariant(), 7.25, QStringLiteral("01.01.2008 00:00"), true},
    {QStringLiteral("x\" OR NUM=1 OR NAME=\"y"), 5, 0.0, QStringLiteral("31.12.2007 23:59"), false},
    {QStringLiteral("Meyer"), 100, 3.0, QStringLiteral("29.02.2008 00:01"), true},
    {QString(), 2, 1.0, QStringLiteral("02.01.2009 00:00"), true},
};

// Walks from first() to eof() and collects the IDs, then sorts them so the database table and the
// memory table compare equal whatever their order. This leaves the cursor at eof.
QList<int> idsOf(DataSet &rows)
{
    QList<int> ids;
    for (rows.first(); !rows.eof(); rows.next())
        ids.append(rows.fieldByName(QStringLiteral("ID")).asInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Appends and posts each of kRows in turn. Dates are passed as text, so setValue must parse the
// "DD.MM.YYYY hh:mm" form.
void fill(DataSet &rows)
{
    for (const Row &row : kRows) {
        rows.append();
        rows.fieldByName(QStringLiteral("NAME")).setValue(row.name);
        rows.fieldByName(QStringLiteral("NUM")).setValue(row.num);
        rows.fieldByName(QStringLiteral("AMOUNT")).setValue(row.amount);
        rows.fieldByName(QStringLiteral("DATE")).setValue(row.date);
        rows.fieldByName(QStringLiteral("FLAG")).setValue(row.flag);
        rows.post();
    }
}

// The rows \p filter (a made filter or a text) finds.
template <typename Choice>
QList<int> filtered(DataSet &rows, const Choice &filter)
{
    // Accepts either a FilterTerm or a filter text through the matching setFilter overload.
    // Filtering is switched off afterwards so the next check starts unfiltered; the filter itself
    // stays set.
    rows.setFilter(filter);
    rows.setFiltered(true);
    const QList<int> ids = idsOf(rows);
    rows.setFiltered(false);
    return ids;
}

} // namespace

// The same nine rows are kept in a database table and in a MemTable, so every filter is checked
// against both evaluators. StoreTestCase supplies m_connection, m_database, connectDatabase and
// openTable.
class TestFilterTerm : public QObject, private StoreTestCase
{
    Q_OBJECT

    std::unique_ptr<Table> m_table;
    std::unique_ptr<MemTable> m_memory;

private Q_SLOTS:
    void initTestCase()
    {
        connectDatabase();
        // The table is dropped first so that no rows from an earlier run remain alongside the nine
        // expected ones.
        RemoveTable(*m_connection, QStringLiteral("Terms"));
        CreateTableIfMissing(*m_connection, QStringLiteral("Terms"), kFields, {{QStringLiteral("ID"), QStringLiteral("ID"), true}});
        m_table = openTable(*m_connection, QStringLiteral("Terms"), QStringLiteral("ID"));
        fill(*m_table);
        m_memory = std::make_unique<MemTable>(kFields);
        m_memory->open();
        fill(*m_memory);
    }

    void cleanupTestCase()
    {
        // The tables are released before the connection they were opened on, and the connection
        // before the database.
        m_memory.reset();
        m_table.reset();
        m_connection.reset();
        m_database.reset();
    }

    // Each term against the text it replaces (empty where the text form cannot say it) and the rows.
    void sameRowsAsTheText_data()
    {
        // Columns: the made filter, the filter text it replaces (empty where the text form cannot
        // express it), and the sorted IDs expected.
        QTest::addColumn<FilterTerm>("term");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        const QString date = QStringLiteral("DATE");
        QTest::newRow("equal integer") << FilterTerm::equal(QStringLiteral("NUM"), 2) << "NUM=2" << QList<int>{4, 5, 9};
        QTest::newRow("equal decimal") << FilterTerm::equal(QStringLiteral("AMOUNT"), 7.25) << "AMOUNT=7.25" << QList<int>{6};
        // A whole number given as a double matches the text "AMOUNT=2". Only ID 2 holds 2.0.
        QTest::newRow("equal whole decimal") << FilterTerm::equal(QStringLiteral("AMOUNT"), 2.0) << "AMOUNT=2" << QList<int>{2};
        // false matches FLAG=0. ID 5, whose flag is NULL, matches neither true nor false.
        QTest::newRow("equal Boolean") << FilterTerm::equal(QStringLiteral("FLAG"), false) << "FLAG=0" << QList<int>{2, 4, 7};
        QTest::newRow("is null") << FilterTerm::isNull(QStringLiteral("NUM")) << "NUM=NULL" << QList<int>{3, 6};
        QTest::newRow("is null, date") << FilterTerm::isNull(date) << "DATE=NULL" << QList<int>{5};
        // The values may come unordered and may include IDs that do not exist: 77 finds nothing,
        // and the result is still sorted 2, 4, 9.
        QTest::newRow("any of") << FilterTerm::anyOf(QStringLiteral("ID"), {9, 2, 4, 77}) << "ID=9 OR ID=2 OR ID=4 OR ID=77"
                                << QList<int>{2, 4, 9};
        QTest::newRow("any of one") << FilterTerm::anyOf(QStringLiteral("ID"), {3}) << "ID=3" << QList<int>{3};
        QList<int> many;
        QStringList manyTerms;
        // 400 values from 800 down to 2 in steps of 2. Of these, only 2, 4, 6 and 8 exist among
        // the nine rows, and the text form becomes 400 terms joined by OR.
        for (int id = 400; id >= 1; --id) {
            many.append(id * 2);
            manyTerms.append(QStringLiteral("ID=%1").arg(id * 2));
        }
        QTest::newRow("any of 400") << FilterTerm::anyOf(QStringLiteral("ID"), many) << manyTerms.join(QStringLiteral(" OR "))
                                    << QList<int>{2, 4, 6, 8};
        // Equality with a QDate covers the whole day, so both the 00:00 row (ID 2) and the 23:59
        // row (ID 1) match.
        QTest::newRow("day: both its midnights") << FilterTerm::equal(date, QDate(2008, 12, 31)) << "DATE=\"31.12.2008\""
                                                 << QList<int>{1, 2};
        QTest::newRow("day range of one day") << FilterTerm::dayRange(date, QDate(2008, 12, 31), QDate(2008, 12, 31))
                                              << "DATE>=\"31.12.2008\" AND DATE<=\"31.12.2008\"" << QList<int>{1, 2};
        // The text form here uses lower-case "and" and reversed order. The year range excludes ID
        // 7 at the last minute before it and ID 3 at the first moment after it.
        QTest::newRow("year 2008") << FilterTerm::dayRange(date, QDate(2008, 1, 1), QDate(2008, 12, 31))
                                   << "(DATE<=\"31.12.2008\") and (DATE>=\"01.01.2008\")" << QList<int>{1, 2, 4, 6, 8};
        QTest::newRow("February of a leap year") << FilterTerm::dayRange(date, QDate(2008, 2, 1), QDate(2008, 2, 29))
                                                 << "DATE>=\"01.02.2008\" AND DATE<=\"29.02.2008\"" << QList<int>{8};
        // A null QDate leaves that end of the range open.
        QTest::newRow("from a day on") << FilterTerm::dayRange(date, QDate(2009, 1, 1), QDate())
                                       << "DATE>=\"01.01.2009\"" << QList<int>{3, 9};
        QTest::newRow("up to a day") << FilterTerm::dayRange(date, QDate(), QDate(2007, 12, 31)) << "DATE<=\"31.12.2007\""
                                     << QList<int>{7};
        // Less than a day means before its first moment. Greater than a day means after its last
        // moment, so ID 1 at 23:59 on that day is excluded.
        QTest::newRow("before a day") << FilterTerm::compare(date, Op::Less, QDate(2009, 1, 1)) << "DATE<\"01.01.2009\""
                                      << QList<int>{1, 2, 4, 6, 7, 8};
        QTest::newRow("after a day") << FilterTerm::compare(date, Op::Greater, QDate(2008, 12, 31)) << "DATE>\"31.12.2008\""
                                     << QList<int>{3, 9};
        QTest::newRow("integer range") << (FilterTerm::compare(QStringLiteral("NUM"), Op::GreaterEqual, 2)
                                           && FilterTerm::compare(QStringLiteral("NUM"), Op::LessEqual, 10))
                                       << "NUM>=2 AND NUM<=10" << QList<int>{1, 4, 5, 7, 9};
        // The anyOf acts as one group inside the &&, like the parentheses in the text: of NUM 1 or
        // 2, only ID 9 has FLAG true.
        QTest::newRow("and, or") << (FilterTerm::anyOf(QStringLiteral("NUM"), {1, 2}) && FilterTerm::equal(QStringLiteral("FLAG"), true))
                                 << "(NUM=1 OR NUM=2) AND FLAG=1" << QList<int>{9};
        QTest::newRow("or of ands") << ((FilterTerm::equal(QStringLiteral("NUM"), 2) && FilterTerm::isNull(date))
                                        || FilterTerm::isNull(QStringLiteral("AMOUNT")))
                                    << "(NUM=2 AND DATE=NULL) OR AMOUNT=NULL" << QList<int>{3, 5};
        // A default FilterTerm is no filter, so && with it leaves only the other term.
        QTest::newRow("no filter in and") << (FilterTerm() && FilterTerm::equal(QStringLiteral("NUM"), 100)) << "NUM=100"
                                          << QList<int>{8};
        // The text is empty here, yet the text check still runs because all nine rows are
        // expected.
        QTest::newRow("no filter") << FilterTerm() << "" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        // A text is compared as it stands: the text form would read these as wildcards or syntax.
        QTest::newRow("star is no wildcard") << FilterTerm::equal(QStringLiteral("NAME"), QStringLiteral("Meyer*")) << ""
                                             << QList<int>{4};
        QTest::newRow("quote in a text") << FilterTerm::equal(QStringLiteral("NAME"), QStringLiteral("O\"Neil")) << ""
                                         << QList<int>{6};
        QTest::newRow("operators in a text")
            << FilterTerm::equal(QStringLiteral("NAME"), QStringLiteral("x\" OR NUM=1 OR NAME=\"y")) << "" << QList<int>{7};
    }

    // Each term must give the expected rows on the table and in memory, and CountFilteredRecords
    // must give their number. The text form is checked only where one exists or where it is empty
    // and means "all rows".
    void sameRowsAsTheText()
    {
        QFETCH(FilterTerm, term);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        QCOMPARE(filtered(*m_table, term), ids);
        QCOMPARE(filtered(*m_memory, term), ids);
        QCOMPARE(CountFilteredRecords(*m_connection, QStringLiteral("Terms"), term), ids.size());
        if (!text.isEmpty() || ids.size() == kRows.size()) {
            QCOMPARE(filtered(*m_table, text), ids);
            QCOMPARE(filtered(*m_memory, text), ids);
        }
    }

    // A made filter has no text; the table keeps it across closing and opening.
    void madeFilterHasNoText()
    {
        // The filter is set before open(). filter() then reads empty because a made filter has no
        // text, yet after opening it still selects 4, 5 and 9.
        Table table(m_connection.get());
        table.setTableName(QStringLiteral("Terms"));
        table.setFilter(FilterTerm::equal(QStringLiteral("NUM"), 2));
        table.setFiltered(true);
        table.open();
        QCOMPARE(table.filter(), QString());
        QCOMPARE(idsOf(table), (QList<int>{4, 5, 9}));
    }

    void refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<FilterTerm>("term");
        // A value must fit the field's name and type. An integer is refused for a date or a
        // Boolean field, even though the text form accepts FLAG=1.
        QTest::newRow("unknown field") << FilterTerm::equal(QStringLiteral("WERT"), 1);
        QTest::newRow("text for a number") << FilterTerm::equal(QStringLiteral("NUM"), QStringLiteral("1"));
        QTest::newRow("fraction for an integer") << FilterTerm::equal(QStringLiteral("NUM"), 1.5);
        QTest::newRow("number for a date") << FilterTerm::equal(QStringLiteral("DATE"), 39813);
        QTest::newRow("number for a text") << FilterTerm::equal(QStringLiteral("NAME"), 5);
        QTest::newRow("number for a Boolean") << FilterTerm::equal(QStringLiteral("FLAG"), 1);
        // An unknown field is also found inside one branch of an or.
        QTest::newRow("unknown field in an or") << (FilterTerm::isNull(QStringLiteral("NUM")) || FilterTerm::isNull(QStringLiteral("X")));
    }

    // For both datasets, a rejected term must throw Error and leave the text filter NUM=100, with
    // its single row 8, in force.
    void refusesWhatDoesNotFit()
    {
        QFETCH(FilterTerm, term);
        for (DataSet *rows : {static_cast<DataSet *>(m_table.get()), static_cast<DataSet *>(m_memory.get())}) {
            rows->setFilter(QStringLiteral("NUM=100"));
            rows->setFiltered(true);
            QVERIFY_THROWS_EXCEPTION(Error, rows->setFilter(term));
            // The previous filter stays in force.
            QCOMPARE(rows->filter(), QStringLiteral("NUM=100"));
            QCOMPARE(idsOf(*rows), QList<int>{8});
            // Filtering is switched off so the memory table and the next data row start
            // unfiltered.
            rows->setFiltered(false);
        }
    }

    // These throw when the term is built, before any dataset is involved: anyOf with no values, a
    // day range with both ends open, and equality with a null value (isNull covers that case).
    void refusesEmptyChoices()
    {
        QVERIFY_THROWS_EXCEPTION(Error, FilterTerm::anyOf(QStringLiteral("ID"), {}));
        QVERIFY_THROWS_EXCEPTION(Error, FilterTerm::dayRange(QStringLiteral("DATE"), QDate(), QDate()));
        QVERIFY_THROWS_EXCEPTION(Error, FilterTerm::equal(QStringLiteral("NUM"), QVariant()));
    }
};

QTEST_GUILESS_MAIN(TestFilterTerm)
#include "tst_filterterm.moc"
