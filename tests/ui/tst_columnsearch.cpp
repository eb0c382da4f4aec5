// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search rules behind the finders' grids: what a typed value becomes, and what it finds.

#include "common/testdatabase.h"
#include "finderdata.h"
#include "store/memtable.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "ui/finders/addresstextquery.h"
#include "ui/finders/columnsearch.h"

#include <QtTest>

using namespace prov;
using namespace prov::ui;
using prov::test::addAddress;
using prov::test::valuesOf;

namespace {

const FieldList kFields = {
    {QStringLiteral("T"), FieldType::String, 40},   {QStringLiteral("I"), FieldType::Integer, 0},
    {QStringLiteral("B"), FieldType::Boolean, 0},   {QStringLiteral("EKEU"), FieldType::Float, 0},
    {QStringLiteral("BST"), FieldType::Float, 0},   {QStringLiteral("D"), FieldType::DateTime, 0},
};


void addArticle(Table &table, const QString &text, double purchase, bool stock)
{
    table.append();
    table.fieldByName(QStringLiteral("BZK")).setString(text);
    table.fieldByName(QStringLiteral("EKEU")).setFloat(purchase);
    table.fieldByName(QStringLiteral("VKEU")).setFloat(purchase * 2);
    table.fieldByName(QStringLiteral("LAART")).setBoolean(stock);
    table.post();
}

} // namespace

class TestColumnSearch : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TestDatabase> m_database;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Table> m_addresses;
    std::unique_ptr<Table> m_articles;

private Q_SLOTS:
    void initTestCase()
    {
        m_database = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_database);
        m_connection = m_database->connect();
        createSuiteTables(*m_connection);
        Table addresses(m_connection.get());
        addresses.setTableName(QStringLiteral("Adressen"));
        addresses.open();
        addAddress(addresses, QStringLiteral("Anna"), QStringLiteral("Meier"), QStringLiteral("Meier & Söhne"));
        addAddress(addresses, QStringLiteral("Ann\"a"), QStringLiteral("Müller"), QStringLiteral("Papier GmbH"));
        addAddress(addresses, QStringLiteral("Bernd"), QStringLiteral("Meyer"), QStringLiteral("Papier GmbH"));
        addAddress(addresses, QStringLiteral("Carla"), QStringLiteral("Zander"), QStringLiteral("Zander \"OR\" Co"), {}, false);
        Table articles(m_connection.get());
        articles.setTableName(QStringLiteral("ArtikelMain"));
        articles.open();
        addArticle(articles, QStringLiteral("Papier A4"), 4.4, true);
        addArticle(articles, QStringLiteral("Papier A3"), 9.5, true);
        addArticle(articles, QStringLiteral("Ordner"), 10.6, false);
        addArticle(articles, QStringLiteral("Stift"), 11, false);
        addArticle(articles, QStringLiteral("Locher"), 20, true);
    }

    void init()
    {
        m_addresses = std::make_unique<Table>(m_connection.get());
        m_addresses->setTableName(QStringLiteral("Adressen"));
        m_addresses->open();
        m_articles = std::make_unique<Table>(m_connection.get());
        m_articles->setTableName(QStringLiteral("ArtikelMain"));
        m_articles->open();
        GlobalSettings().CapitalizeSearchText = false;
    }

    void cleanup()
    {
        m_addresses.reset();
        m_articles.reset();
    }

    void cleanupTestCase() { m_connection.reset(); }

    void expressions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("expression"); ///< "-" for none
        QTest::newRow("text with prefix") << "T" << "ab" << true << "T=\"ab*\"";
        QTest::newRow("text without prefix") << "T" << "ab" << false << "T=\"ab\"";
        QTest::newRow("quote in text doubled") << "T" << "a\"b" << false << "T=\"a\"\"b\"";
        QTest::newRow("operators stay inside the text") << "T" << "x\" OR T<>\"" << true << "T=\"x\"\" OR T<>\"\"*\"";
        QTest::newRow("integer") << "I" << "12" << false << "I=12";
        QTest::newRow("integer: text") << "I" << "1x" << false << "-";
        QTest::newRow("Boolean yes") << "B" << "1" << false << "B=1";
        QTest::newRow("Boolean no") << "B" << "nein" << false << "B=0";
        QTest::newRow("Boolean: other text") << "B" << "x" << false << "B=";
        QTest::newRow("price: 10 %") << "EKEU" << "10" << false << "EKEU>9 and EKEU<11";
        QTest::newRow("price 4: both bounds round to 4") << "EKEU" << "4" << false << "EKEU>4 and EKEU<4";
        QTest::newRow("price 2,5: halves to even") << "EKEU" << "2,5" << false << "EKEU>2 and EKEU<3";
        QTest::newRow("price: text") << "EKEU" << "viel" << false << "-";
        QTest::newRow("stock") << "BST" << "100" << false << "BST>90 and BST<110";
        QTest::newRow("date") << "D" << "31.12.2008" << false << "D=\"31.12.2008\"";
        QTest::newRow("date: text") << "D" << "gestern" << false << "-";
        QTest::newRow("missing field") << "NOPE" << "1" << false << "-";
    }
    void expressions()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, prefix);
        QFETCH(QString, expression);
        MemTable table(kFields);
        const std::optional<QString> made = ColumnValueExpression(table, field, value, prefix);
        QCOMPARE(made.value_or(QStringLiteral("-")), expression);
        if (made) {
            // Every expression is one the filter accepts.
            table.setFilter(*made);
        }
    }

    void quotesAndOperatorsFindLiterally()
    {
        TLocateResult result = TextFilter(*m_addresses, QStringLiteral("VName"), QStringLiteral("Ann\""), true);
        QCOMPARE(valuesOf(*m_addresses, QStringLiteral("NName")), QStringList{QStringLiteral("Müller")});
        QVERIFY(result.has(TLocateResult::FilterActive));
        result = TextFilter(*m_addresses, QStringLiteral("VName"), QStringLiteral("x\" OR GSCH=1 OR VName=\""), false);
        QVERIFY(result.has(TLocateResult::Empty));
        QCOMPARE(m_addresses->recordCount(), 0);
        result = TextFilter(*m_addresses, QStringLiteral("Abt"), QStringLiteral("Zander \"OR\" Co"), false);
        QCOMPARE(valuesOf(*m_addresses, QStringLiteral("NName")), QStringList{QStringLiteral("Zander")});
    }

    void addressSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");   ///< NName of the records left, in ID order
        QTest::addColumn<QString>("current");     ///< NName of the current record
        QTest::addColumn<int>("flags");
        const QStringList all = {"Meier", "Müller", "Meyer", "Zander"};
        const int filter = TLocateResult::Handled | TLocateResult::FilterActive;
        QTest::newRow("indexed column: sought, nothing hidden") << "NName" << "Mey" << all << "Meyer" << int(TLocateResult::Handled);
        QTest::newRow("plain column: prefix filter") << "VName" << "Be" << QStringList{"Meyer"} << "Meyer" << filter;
        QTest::newRow("trailing star: pattern as typed") << "Abt" << "*GmbH*" << QStringList{"Müller", "Meyer"} << "Müller" << filter;
        QTest::newRow("a blank: same value as the current record")
            << "Abt" << " " << QStringList{"Meier"} << "Meier" << filter;
        QTest::newRow("nothing found") << "VName" << "Xaver" << QStringList{} << "" << int(TLocateResult::Handled | TLocateResult::Empty);
    }
    void addressSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        QFETCH(QString, current);
        QFETCH(int, flags);
        m_addresses->first();
        const TLocateResult result = AddressGridSearch(*m_addresses, field, QString(), {value, false});
        QCOMPARE(result.Flags, flags);
        if (!current.isEmpty())
            QCOMPARE(m_addresses->fieldByName(QStringLiteral("NName")).asString(), current);
        m_addresses->setIndexName(QStringLiteral("ID"));
        QCOMPARE(valuesOf(*m_addresses, QStringLiteral("NName")), shown);
    }

    void chosenKeysOfListFieldsFilter()
    {
        // The key a column finder hands back is the program's own expression.
        TLocateResult result = ArticleGridSearch(*m_articles, QStringLiteral("LAART"), QStringLiteral("Lager"),
                                                 {QStringLiteral("LAART=1"), true});
        QVERIFY(result.has(TLocateResult::Handled));
        QVERIFY(result.has(TLocateResult::FilterActive));
        QCOMPARE(result.Caption, QStringLiteral("Lager"));
        QCOMPARE(valuesOf(*m_articles, QStringLiteral("BZK")),
                 (QStringList{QStringLiteral("Papier A4"), QStringLiteral("Papier A3"), QStringLiteral("Locher")}));
        // Typed, the same text is no expression but a value.
        m_articles->setFiltered(false);
        result = ArticleGridSearch(*m_articles, QStringLiteral("BZK"), QString(), {QStringLiteral("LAART=1"), false});
        QVERIFY(!m_articles->filtered());
    }

    void articlePriceSearch_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("4: the range is empty") << "4" << QStringList{};
        QTest::newRow("10: above 9, below 11") << "10" << QStringList{"Papier A3", "Ordner"};
        QTest::newRow("20") << "20" << QStringList{"Locher"};
    }
    void articlePriceSearch()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        const TLocateResult result = ArticleGridSearch(*m_articles, QStringLiteral("EKEU"), QString(), {value, false});
        QCOMPARE(result.Caption, value);
        QCOMPARE(result.has(TLocateResult::Empty), shown.isEmpty());
        QCOMPARE(valuesOf(*m_articles, QStringLiteral("BZK")), shown);
    }

    void articleTextSearchSeeksIndexedColumns()
    {
        GlobalSettings().CapitalizeSearchText = true;
        const TLocateResult result = ArticleGridSearch(*m_articles, QStringLiteral("BZK"), QString(), {QStringLiteral("pap"), false});
        QVERIFY(result.has(TLocateResult::Handled));
        QVERIFY(!m_articles->filtered());
        QCOMPARE(m_articles->fieldByName(QStringLiteral("BZK")).asString(), QStringLiteral("Papier A3"));
        QCOMPARE(m_articles->indexName(), QStringLiteral("BZK"));
    }

    void fullTextWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("matches");
        QTest::newRow("a word inside") << "eier" << "Meier & Söhne" << true;
        QTest::newRow("any case, umlauts") << "SÖHNE" << "Meier & Söhne" << true;
        QTest::newRow("no operator: all words") << "meier papier" << "Meier & Söhne" << false;
        QTest::newRow("no operator: all words in one text") << "meier söhne" << "Meier & Söhne" << true;
        QTest::newRow("OR: one word") << "meier OR papier" << "Papier GmbH" << true;
        QTest::newRow("or in any case") << "meier or papier" << "Meier & Söhne" << true;
        QTest::newRow("AND: all words") << "papier AND gmbh" << "Papier GmbH" << true;
        QTest::newRow("first operator decides") << "papier AND xyz OR gmbh" << "Papier GmbH" << false;
        QTest::newRow("star at the end anchors the start") << "pap*" << "Papier GmbH" << true;
        QTest::newRow("star at the end: not inside") << "gmb*" << "Papier GmbH" << false;
        QTest::newRow("question mark: one character") << "M?yer" << "Meyer" << true;
        QTest::newRow("question mark: exactly one") << "*M?er" << "Meyer" << false;
        QTest::newRow("regex characters are plain") << "a.c" << "abc" << false;
        QTest::newRow("quote is plain") << "\"or\"" << "Zander \"OR\" Co" << true;
    }
    void fullTextWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(bool, matches);
        QCOMPARE(AddressTextQuery(text).matches(field), matches);
    }
};

QTEST_MAIN(TestColumnSearch)
#include "tst_columnsearch.moc"
