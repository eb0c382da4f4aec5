// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record position a grid maps its rows to: the same answers from a database table and an
// in-memory table, in every order and filter.

#include "store/filterterm.h"
#include "storefixture.h"
#include "store/memtable.h"
#include "store/recordcount.h"
#include "util/error.h"

#include <QSignalSpy>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},
    {QStringLiteral("NAME"), FieldType::String, 20},
    {QStringLiteral("NUM"), FieldType::Integer, 0},
};
const IndexList kIndexes = {
    {QStringLiteral("ID"), QStringLiteral("ID"), true},
    {QStringLiteral("NUM"), QStringLiteral("NUM"), false},
};
// IDs 1..6 in this order; NULLs and ties show that the position follows the full order.
const QList<QPair<QString, QVariant>> kRows = {
    {QStringLiteral("A"), 30}, {QStringLiteral("B"), QVariant()}, {QStringLiteral("C"), 10},
    {QStringLiteral("D"), 20}, {QStringLiteral("E"), 10},         {QStringLiteral("F"), QVariant()},
};

void fill(DataSet &dataSet)
{
    for (const auto &row : kRows) {
        dataSet.append();
        dataSet.fieldByName(QStringLiteral("NAME")).setString(row.first);
        dataSet.fieldByName(QStringLiteral("NUM")).setValue(row.second);
        dataSet.post();
    }
}

// The in-memory table keeps the ID as a plain integer.
FieldList memoryFields()
{
    FieldList fields = kFields;
    fields[0].type = FieldType::Integer;
    return fields;
}

int currentId(DataSet &dataSet)
{
    return dataSet.fieldByName(QStringLiteral("ID")).asInteger();
}

} // namespace

class TestRecordNumber : public QObject, private StoreTestCase
{
    Q_OBJECT

private:
    std::unique_ptr<DataSet> openDataSet(bool memory, const QString &index, const QString &filter)
    {
        std::unique_ptr<DataSet> dataSet;
        if (memory) {
            auto table = std::make_unique<MemTable>(memoryFields());
            table->open();
            int id = 0;
            for (const auto &row : kRows) {
                table->append();
                table->fieldByName(QStringLiteral("ID")).setInteger(++id);
                table->fieldByName(QStringLiteral("NAME")).setString(row.first);
                table->fieldByName(QStringLiteral("NUM")).setValue(row.second);
                table->post();
            }
            dataSet = std::move(table);
        } else {
            dataSet = openTable(*m_connection, QStringLiteral("Numbers"));
        }
        dataSet->setIndexName(index);
        if (!filter.isEmpty()) {
            dataSet->setFilter(filter);
            dataSet->setFiltered(true);
        }
        dataSet->first();
        return dataSet;
    }

    void addKinds(const char *name, const QString &index, const QString &filter, const QList<int> &ids)
    {
        QTest::addRow("%s, table", name) << false << index << filter << ids;
        QTest::addRow("%s, memory", name) << true << index << filter << ids;
    }

    void addOrderCases()
    {
        QTest::addColumn<bool>("memory");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");
        addKinds("natural order", QString(), QString(), {1, 2, 3, 4, 5, 6});
        addKinds("NULLs first, ties by ID", QStringLiteral("NUM"), QString(), {2, 6, 3, 5, 4, 1});
        addKinds("filtered", QStringLiteral("NUM"), QStringLiteral("NUM>=10"), {3, 5, 4, 1});
        addKinds("empty set", QStringLiteral("NUM"), QStringLiteral("NUM>99"), {});
    }

private Q_SLOTS:
    void initTestCase() { connectDatabase(); }

    void init()
    {
        RemoveTable(*m_connection, QStringLiteral("Numbers"));
        CreateTableIfMissing(*m_connection, QStringLiteral("Numbers"), kFields, kIndexes);
        fill(*openTable(*m_connection, QStringLiteral("Numbers")));
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    void numbersFollowTheWalk_data() { addOrderCases(); }
    void numbersFollowTheWalk()
    {
        QFETCH(bool, memory);
        QFETCH(QString, index);
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        auto dataSet = openDataSet(memory, index, filter);
        QList<int> walked;
        for (dataSet->first(); !dataSet->eof(); dataSet->next()) {
            QCOMPARE(dataSet->recordNumber(), walked.size());
            walked.append(currentId(*dataSet));
        }
        QCOMPARE(walked, ids);
        if (ids.isEmpty())
            QCOMPARE(dataSet->recordNumber(), -1);
    }

    void movesToEveryNumber_data() { addOrderCases(); }
    void movesToEveryNumber()
    {
        QFETCH(bool, memory);
        QFETCH(QString, index);
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        auto dataSet = openDataSet(memory, index, filter);
        // Backwards, so that no move is a plain next().
        for (int number = int(ids.size()) - 1; number >= 0; --number) {
            QVERIFY(dataSet->moveToRecord(number));
            QCOMPARE(currentId(*dataSet), ids.at(number));
            QCOMPARE(dataSet->recordNumber(), number);
            QVERIFY(!dataSet->eof());
        }
        if (!ids.isEmpty()) {
            // Navigation goes on from the record moved to.
            QVERIFY(dataSet->moveToRecord(1));
            dataSet->next();
            QCOMPARE(currentId(*dataSet), ids.at(2));
            dataSet->prior();
            dataSet->prior();
            QCOMPARE(currentId(*dataSet), ids.at(0));
        }
    }

    // Counting without positioning finds what the filtered walk finds; a missing table or a
    // filter that does not parse is an error, never a count.
    void countsWhatTheFilterFinds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::newRow("no filter") << QStringLiteral("Numbers") << QString() << 6;
        QTest::newRow("range") << QStringLiteral("Numbers") << QStringLiteral("NUM>=10") << 4;
        QTest::newRow("NULLs") << QStringLiteral("Numbers") << QStringLiteral("NUM = NULL") << 2;
        QTest::newRow("either field") << QStringLiteral("Numbers") << QStringLiteral("NUM=10 OR NAME=\"A\"") << 3;
        QTest::newRow("none") << QStringLiteral("Numbers") << QStringLiteral("NUM>99") << 0;
        QTest::newRow("missing table") << QStringLiteral("Fehlt") << QString() << -1;
        QTest::newRow("unknown field") << QStringLiteral("Numbers") << QStringLiteral("WERT>1") << -1;
        QTest::newRow("broken filter") << QStringLiteral("Numbers") << QStringLiteral("NUM>=(") << -1;
    }
    void countsWhatTheFilterFinds()
    {
        QFETCH(QString, table);
        QFETCH(QString, filter);
        QFETCH(int, count);
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(Error, CountFilteredRecords(*m_connection, table, FilterTerm::parsed(filter)));
            return;
        }
        QCOMPARE(CountFilteredRecords(*m_connection, table, FilterTerm::parsed(filter)), count);
        auto walked = openDataSet(false, QString(), filter);
        QCOMPARE(walked->recordCount(), count);
    }

    void numbersOutsideTheSetKeepTheRecord_data()
    {
        QTest::addColumn<bool>("memory");
        QTest::newRow("table") << false;
        QTest::newRow("memory") << true;
    }
    void numbersOutsideTheSetKeepTheRecord()
    {
        QFETCH(bool, memory);
        auto dataSet = openDataSet(memory, QStringLiteral("NUM"), QString());
        QVERIFY(dataSet->moveToRecord(2));
        QSignalSpy scrolled(dataSet.get(), &DataSet::afterScroll);
        for (int number : {-1, 6, 1000}) {
            QVERIFY(!dataSet->moveToRecord(number));
            QCOMPARE(currentId(*dataSet), 3);
        }
        QCOMPARE(scrolled.count(), 0);
        QVERIFY(dataSet->moveToRecord(0));
        QCOMPARE(scrolled.count(), 1);
    }

    void hiddenOrUnpostedRecordHasNoNumber_data() { numbersOutsideTheSetKeepTheRecord_data(); }
    void hiddenOrUnpostedRecordHasNoNumber()
    {
        QFETCH(bool, memory);
        auto dataSet = openDataSet(memory, QStringLiteral("NUM"), QStringLiteral("NUM>=10"));
        QVERIFY(dataSet->moveToRecord(1));
        QCOMPARE(currentId(*dataSet), 5);
        dataSet->edit();
        dataSet->fieldByName(QStringLiteral("NUM")).setInteger(5);
        dataSet->post();
        // Still current, but the filter no longer shows it.
        QCOMPARE(currentId(*dataSet), 5);
        QCOMPARE(dataSet->recordNumber(), -1);

        dataSet->append();
        QCOMPARE(dataSet->recordNumber(), -1);
        dataSet->cancel();
    }

    void movingEndsAPendingEdit_data() { numbersOutsideTheSetKeepTheRecord_data(); }
    void movingEndsAPendingEdit()
    {
        QFETCH(bool, memory);
        auto dataSet = openDataSet(memory, QString(), QString());
        dataSet->edit();
        dataSet->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Anna"));
        QVERIFY(dataSet->moveToRecord(3));
        QCOMPARE(dataSet->state(), DataSet::State::Browse);
        QVERIFY(dataSet->moveToRecord(0));
        QCOMPARE(dataSet->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Anna"));
    }
};

QTEST_GUILESS_MAIN(TestRecordNumber)
#include "tst_recordnumber.moc"
