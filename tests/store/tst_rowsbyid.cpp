// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Rows read by their IDs and a filter text, as a payout reads the records of its orders.

#include "store/filterterm.h"
#include "storefixture.h"
#include "store/rowsbyid.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},
    {QStringLiteral("NUM"), FieldType::Integer, 0},
    {QStringLiteral("DATE"), FieldType::DateTime, 0},
    {QStringLiteral("DATA"), FieldType::Blob, 1},
};
const IndexList kIndexes = {{QStringLiteral("ID"), QStringLiteral("ID"), true}, {QStringLiteral("DATE"), QStringLiteral("DATE"), false}};
constexpr int kRows = 600;

// Row i (ID i): NUM i % 5, dated in 2024 for even i, in 2025 for odd i, DATA "satz i".
QByteArray dataOf(int id)
{
    return QByteArray("satz ") + QByteArray::number(id);
}

} // namespace

class TestRowsById : public QObject, private StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        connectDatabase();
        RemoveTable(*m_connection, QStringLiteral("Liste"));
        CreateTableIfMissing(*m_connection, QStringLiteral("Liste"), kFields, kIndexes);
        auto table = openTable(*m_connection, QStringLiteral("Liste"));
        Transaction transaction(*m_connection);
        for (int id = 1; id <= kRows; ++id) {
            table->append();
            table->fieldByName(QStringLiteral("NUM")).setInteger(id % 5);
            table->fieldByName(QStringLiteral("DATE")).setValue(id % 2 ? QStringLiteral("15.03.2025 10:00") : QStringLiteral("15.03.2024 10:00"));
            table->fieldByName(QStringLiteral("DATA")).setValue(dataOf(id));
            table->post();
        }
        transaction.commit();
    }

    void readsTheNamedRowsTheFilterFinds_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("no filter, in ID order") << QList<int>{9, 3, 4} << QString() << QList<int>{3, 4, 9};
        QTest::newRow("missing IDs") << QList<int>{0, 2, 700} << QString() << QList<int>{2};
        QTest::newRow("an ID twice") << QList<int>{8, 8} << QString() << QList<int>{8};
        QTest::newRow("none") << QList<int>{} << QString() << QList<int>{};
        QTest::newRow("period filter") << QList<int>{1, 2, 3, 4, 5} << QStringLiteral("DATE>=\"01.01.2025\" AND DATE<=\"31.12.2025\"")
                                       << QList<int>{1, 3, 5};
        QTest::newRow("filter with OR") << QList<int>{5, 6, 7, 10} << QStringLiteral("NUM=0 OR NUM=2") << QList<int>{5, 7, 10};
        QList<int> many;
        QList<int> manyOdd;
        for (int id = kRows; id >= 1; --id)
            many.append(id);
        for (int id = 1; id <= kRows; id += 2)
            manyOdd.append(id);
        QTest::newRow("more IDs than one statement binds") << many << QStringLiteral("DATE>\"31.12.2024\"") << manyOdd;
    }

    void readsTheNamedRowsTheFilterFinds()
    {
        QFETCH(QList<int>, ids);
        QFETCH(QString, filter);
        QFETCH(QList<int>, expected);
        const QList<QVariantList> rows =
            ReadRowsById(*m_connection, QStringLiteral("LISTE"), ids, FilterTerm::parsed(filter), {QStringLiteral("ID"), QStringLiteral("DATA")});
        QList<int> found;
        for (const QVariantList &row : rows) {
            QCOMPARE(row.size(), 2);
            found.append(row.at(0).toInt());
            QCOMPARE(row.at(1).toByteArray(), dataOf(row.at(0).toInt()));
        }
        QCOMPARE(found, expected);
    }

    void refusesWhatIsNotThere_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("field");
        QTest::newRow("table") << "FEHLT" << "" << "ID";
        QTest::newRow("field") << "LISTE" << "" << "NICHTDA";
        QTest::newRow("filter that does not parse") << "LISTE" << "NUM=1; DROP TABLE Liste" << "ID";
    }

    void refusesWhatIsNotThere()
    {
        QFETCH(QString, table);
        QFETCH(QString, filter);
        QFETCH(QString, field);
        QVERIFY_THROWS_EXCEPTION(Error, ReadRowsById(*m_connection, table, {1}, FilterTerm::parsed(filter), {field}));
        QCOMPARE(ReadRowsById(*m_connection, QStringLiteral("LISTE"), {1}, FilterTerm(), {QStringLiteral("ID")}).size(), 1);
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }
};

QTEST_GUILESS_MAIN(TestRowsById)
#include "tst_rowsbyid.moc"
