// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The candidate scan of a table: the engine's pre-selection never drops a record that contains
// a text, reads only the asked fields, keeps the order and the filter, and takes every character
// of the text literally.

#include "storefixture.h"
#include "store/memtable.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// A and B are the searched texts, N receives the length of A for the filter test, and the memo M
// is only there to show that a non-text field turns the pre-selection off.
const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0}, {QStringLiteral("A"), FieldType::String, 30},
    {QStringLiteral("B"), FieldType::String, 30},  {QStringLiteral("N"), FieldType::Integer, 0},
    {QStringLiteral("M"), FieldType::Memo, 1},
};

// IDs 1..8 in this order.
const QList<QPair<QString, QString>> kTexts = {
    {QStringLiteral("Papier GmbH"), QStringLiteral("Köln")},      {QStringLiteral("Büro ÖKO"), QStringLiteral("x")},
    {QStringLiteral("50% Rabatt"), QStringLiteral("a_b")},        {QStringLiteral("Pfad c:\\temp"), QStringLiteral("")},
    {QStringLiteral("STRASSE"), QStringLiteral("Straße")},        {QString(), QStringLiteral("PAPIER")},
    {QStringLiteral("Meyer [1]"), QStringLiteral("ö")},           {QStringLiteral("nichts"), QStringLiteral("hier")},
};

} // namespace

class TestTableScan : public QObject, public StoreTestCase
{
    Q_OBJECT

private:
    // Opened fresh by init for each test, ordered by the ID index, so visits arrive in ascending
    // ID order.
    std::unique_ptr<Table> m_table;

    // The IDs visited and the IDs whose A or B contains one of the texts, as the caller checks.
    QPair<QList<int>, QList<int>> scan(DataSet &dataSet, const QStringList &texts)
    {
        // visited records what the engine passes to the callback; matching repeats the real
        // containment test, because the pre-selection may hand over more candidates than actually
        // match.
        QList<int> visited;
        QList<int> matching;
        // The callback's values hold the asked field ID first and then the searched fields A and
        // B, which is why A and B are read at positions 1 and 2.
        dataSet.scanContaining({QStringLiteral("ID")}, {QStringLiteral("A"), QStringLiteral("B")}, texts, [&](const QVariantList &values) {
            const int id = values.at(0).toInt();
            visited.append(id);
            for (const QString &text : texts) {
                // A record counts once even if several texts match it; the break keeps its ID from
                // being added twice.
                if (values.at(1).toString().contains(text, Qt::CaseInsensitive) || values.at(2).toString().contains(text, Qt::CaseInsensitive)) {
                    matching.append(id);
                    break;
                }
            }
            // Returning true asks the scan to go on to the next record.
            return true;
        });
        return {visited, matching};
    }

private Q_SLOTS:
    void initTestCase()
    {
        connectDatabase();
        // A unique index on ID and a non-unique one on A; the order test uses A.
        CreateTableIfMissing(*m_connection, QStringLiteral("SCANNED"), kFields,
                             {{QStringLiteral("ID"), QStringLiteral("ID"), true}, {QStringLiteral("A"), QStringLiteral("A"), false}});
        auto table = openTable(*m_connection, QStringLiteral("SCANNED"));
        for (const auto &[a, b] : kTexts) {
            table->append();
            table->fieldByName(QStringLiteral("A")).setString(a);
            table->fieldByName(QStringLiteral("B")).setString(b);
            // N is the length of A: "STRASSE" gives 7, "nichts" gives 6, and row 6, whose A is
            // empty, gives 0.
            table->fieldByName(QStringLiteral("N")).setInteger(int(a.size()));
            table->post();
        }
    }

    // Each test reopens SCANNED in ID order, so a test that changes the index or filter cannot
    // affect the next one.
    void init() { m_table = openTable(*m_connection, QStringLiteral("SCANNED"), QStringLiteral("ID")); }
    void cleanup() { m_table.reset(); }

    void noMatchIsDropped_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("matching");
        // "papier" finds row 1 through A ("Papier GmbH") and row 6 through B ("PAPIER"), so case
        // is ignored in both fields.
        QTest::newRow("any case") << QStringList{"papier"} << QList<int>{1, 6};
        QTest::newRow("umlauts in any case") << QStringList{"öko"} << QList<int>{2};
        // "Ö" hits "Köln", "ÖKO" and "ö", which needs case folding of umlauts even in the middle
        // of a word.
        QTest::newRow("umlaut inside") << QStringList{"Ö"} << QList<int>{1, 2, 7};
        // These rows pass characters such as %, _, \, [ ] and a quote; each must be matched as
        // itself, so "0%" finds only "50% Rabatt" and not every text containing a 0.
        QTest::newRow("percent is literal") << QStringList{"0%"} << QList<int>{3};
        QTest::newRow("underscore is literal") << QStringList{"a_b"} << QList<int>{3};
        QTest::newRow("backslash is literal") << QStringList{"c:\\t"} << QList<int>{4};
        QTest::newRow("bracket is literal") << QStringList{"[1]"} << QList<int>{7};
        QTest::newRow("quote is literal") << QStringList{"'"} << QList<int>{};
        // With several texts a record needs only one of them: "köln" gives row 1 and "hier" gives
        // row 8.
        QTest::newRow("one of several") << QStringList{"köln", "hier"} << QList<int>{1, 8};
        QTest::newRow("nowhere") << QStringList{"qqxq"} << QList<int>{};
    }
    void noMatchIsDropped()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, matching);
        const auto [visited, found] = scan(*m_table, texts);
        // The exact expected IDs, in ascending order, must come out of the candidates.
        QCOMPARE(found, matching);
        // The pre-selection leaves out what cannot match (it may keep a few candidates more).
        if (texts == QStringList{QStringLiteral("qqxq")})
            QCOMPARE(visited, QList<int>{});
        // The scan keeps the table's ID order even when it skips records.
        QVERIFY(std::is_sorted(visited.cbegin(), visited.cend()));
        // An in-memory table visits everything and finds the same.
        MemTable memory(kFields);
        memory.open();
        for (const auto &[a, b] : kTexts) {
            memory.append();
            memory.fieldByName(QStringLiteral("A")).setString(a);
            memory.fieldByName(QStringLiteral("B")).setString(b);
            memory.post();
        }
        QCOMPARE(scan(memory, texts).second, matching);
    }

    void noTextsVisitEveryRecordInOrderAndFilter()
    {
        // Ordered by A and limited to rows whose A is longer than five characters; with no texts
        // the scan must visit exactly the records that first/next walk through, in the same order.
        m_table->setIndexName(QStringLiteral("A"));
        m_table->setFilter(QStringLiteral("N>5"));
        m_table->setFiltered(true);
        QList<int> inOrder;
        for (m_table->first(); !m_table->eof(); m_table->next())
            inOrder.append(m_table->fieldByName(QStringLiteral("ID")).asInteger());
        // The scan must leave the cursor on the record it was on before.
        m_table->first();
        const int current = m_table->fieldByName(QStringLiteral("ID")).asInteger();
        QCOMPARE(scan(*m_table, {}).first, inOrder);
        QCOMPARE(m_table->fieldByName(QStringLiteral("ID")).asInteger(), current);
    }

    void aVisitCanStopTheScan()
    {
        int visits = 0;
        // The third visit makes ++visits equal 3, so the callback returns false and the scan stops
        // there instead of going on through all eight records.
        m_table->scanContaining({QStringLiteral("ID")}, {QStringLiteral("A")}, {}, [&visits](const QVariantList &) { return ++visits < 3; });
        QCOMPARE(visits, 3);
    }

    void aFieldThatIsNoTextIsNotPreSelected()
    {
        // A memo among the searched fields: every record is visited.
        QList<int> visited;
        // "qqxq" is in no record, yet all eight are visited because the memo among the searched
        // fields rules out pre-selecting.
        m_table->scanContaining({QStringLiteral("ID")}, {QStringLiteral("A"), QStringLiteral("M")}, {QStringLiteral("qqxq")},
                                [&visited](const QVariantList &values) {
                                    visited.append(values.at(0).toInt());
                                    return true;
                                });
        QCOMPARE(visited.size(), kTexts.size());
    }
};

QTEST_GUILESS_MAIN(TestTableScan)
#include "tst_tablescan.moc"
