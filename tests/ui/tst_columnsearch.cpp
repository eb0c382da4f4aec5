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
#include "ui/finders/tfartfinder.h"
#include "ui/finders/tfexadressfinder.h"
#include "ui/finders/tfgridfinderdate.h"
#include "ui/finders/tfgridfinderlist.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/dateedit.h"
#include "ui/widgets/finderrunner.h"
#include "ui/widgets/flatbutton.h"
#include "util/usermode.h"

#include <QLabel>
#include <QListWidget>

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


// Appends one article and posts it. VKEU is always twice the purchase price. The purchase prices
// seeded below (4.4, 9.5, 10.6, 11, 20) sit around the price bands that articlePriceSearch
// expects: 9.5 and 10.6 fall between 9 and 11, and 11 is left out because both bounds are strict.
void addArticle(Table &table, const QString &text, double purchase, bool stock)
{
    table.append();
    table.fieldByName(QStringLiteral("BZK")).setString(text);
    table.fieldByName(QStringLiteral("EKEU")).setFloat(purchase);
    table.fieldByName(QStringLiteral("VKEU")).setFloat(purchase * 2);
    table.fieldByName(QStringLiteral("LAART")).setBoolean(stock);
    table.post();
}

// Builds a list finder whose entries and keys are joined with CRLF, so entry n pairs with key n.
// The typed character picks the preselected entry, and the finder opens at 40,30. The caller owns
// the dialog through the returned pointer.
std::unique_ptr<TFGridFinderListClass> listFinder(const QString &field, const QStringList &entries, const QStringList &keys, QChar typed)
{
    auto finder = std::make_unique<TFGridFinderListClass>();
    finder->FieldName = field;
    finder->EntryText = entries.join(QLatin1String("\r\n"));
    finder->KeyText = keys.join(QLatin1String("\r\n"));
    finder->TypedKey = typed;
    finder->ShowLeft = 40;
    finder->ShowTop = 30;
    return finder;
}

// The column of the article grid that shows \p field.
int articleColumn(DataGrid &grid, const QString &field)
{
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        if (grid.fieldOfColumn(column) == field)
            return column;
    }
    // Returns -1 when no column shows the field; an index built from -1 is invalid, so the grid
    // has no current cell in that column.
    return -1;
}

} // namespace

// Creates the database and its seed records once in initTestCase. The two tables are reopened for
// every test function in init, so a filter, index or current record left by one test cannot reach
// the next. cleanup undoes the global settings and the finder runner that single tests change.
class TestColumnSearch : public QObject
{
    Q_OBJECT

private:
    // Owns the test database for the whole run; both tables and the connection depend on it.
    std::unique_ptr<test::TestDatabase> m_database;
    // One connection shared by the seeding tables and by both per-test tables.
    std::unique_ptr<Connection> m_connection;
    // Recreated in init and released in cleanup, so it always starts unfiltered.
    std::unique_ptr<Table> m_addresses;
    std::unique_ptr<Table> m_articles;

private Q_SLOTS:
    void initTestCase()
    {
        m_database = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_database);
        m_connection = m_database->connect();
        // The suite tables must exist before Adressen and ArtikelMain can be opened and filled.
        createSuiteTables(*m_connection);
        Table addresses(m_connection.get());
        addresses.setTableName(QStringLiteral("Adressen"));
        addresses.open();
        // Each seed address exists for one rule: the quote in Ann"a, the two records sharing
        // Papier GmbH, and the quoted OR in Zander's Abt.
        addAddress(addresses, QStringLiteral("Anna"), QStringLiteral("Meier"), QStringLiteral("Meier & Söhne"));
        addAddress(addresses, QStringLiteral("Ann\"a"), QStringLiteral("Müller"), QStringLiteral("Papier GmbH"));
        addAddress(addresses, QStringLiteral("Bernd"), QStringLiteral("Meyer"), QStringLiteral("Papier GmbH"));
        addAddress(addresses, QStringLiteral("Carla"), QStringLiteral("Zander"), QStringLiteral("Zander \"OR\" Co"), {}, false);
        Table articles(m_connection.get());
        articles.setTableName(QStringLiteral("ArtikelMain"));
        articles.open();
        // Papier A3 sorts before Papier A4 in BZK order, so a seek for "pap" lands on A3 even
        // though A4 was added first.
        addArticle(articles, QStringLiteral("Papier A4"), 4.4, true);
        addArticle(articles, QStringLiteral("Papier A3"), 9.5, true);
        addArticle(articles, QStringLiteral("Ordner"), 10.6, false);
        addArticle(articles, QStringLiteral("Stift"), 11, false);
        addArticle(articles, QStringLiteral("Locher"), 20, true);
    }

    void init()
    {
        // Fresh table objects per test: earlier filters, index names and positions are dropped
        // with the old ones.
        m_addresses = std::make_unique<Table>(m_connection.get());
        m_addresses->setTableName(QStringLiteral("Adressen"));
        m_addresses->open();
        m_articles = std::make_unique<Table>(m_connection.get());
        m_articles->setTableName(QStringLiteral("ArtikelMain"));
        m_articles->open();
        // Reset because articleTextSearchSeeksIndexedColumns switches capitalizing on.
        GlobalSettings().CapitalizeSearchText = false;
        // The grid test needs the list finder class registered so a typed key opens it. The
        // part-number edit finder is expected to stay unregistered.
        RegisterFinders();
    }

    void cleanup()
    {
        // Tables go before the runner reset; that reset also keeps a later test from calling a
        // lambda that captured locals of a finished test.
        m_addresses.reset();
        m_articles.reset();
        SetFinderRunner({});
        // Set by articleColumnChoices and the grid test. It decides whether ARTN offers a finder
        // at all.
        GlobalSettings().PrinterDefaults.IncludePartsNoSelector = false;
    }

    // The connection is released here, before the database member it depends on is destroyed with
    // the fixture.
    void cleanupTestCase() { m_connection.reset(); }

    // One row per conversion rule. The price rows expect bounds 10 % below and above the value,
    // rounded to whole numbers.
    void expressions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("expression"); ///< "-" for none
        QTest::newRow("text with prefix") << "T" << "ab" << true << "T=\"ab*\"";
        QTest::newRow("text without prefix") << "T" << "ab" << false << "T=\"ab\"";
        QTest::newRow("quote in text doubled") << "T" << "a\"b" << false << "T=\"a\"\"b\"";
        // The embedded quote is doubled and the star is appended inside the literal, so the OR and
        // <> text stays part of the value instead of becoming operators.
        QTest::newRow("operators stay inside the text") << "T" << "x\" OR T<>\"" << true << "T=\"x\"\" OR T<>\"\"*\"";
        QTest::newRow("integer") << "I" << "12" << false << "I=12";
        QTest::newRow("integer: text") << "I" << "1x" << false << "-";
        QTest::newRow("Boolean yes") << "B" << "1" << false << "B=1";
        QTest::newRow("Boolean no") << "B" << "nein" << false << "B=0";
        QTest::newRow("Boolean: other text") << "B" << "x" << false << "B=";
        QTest::newRow("price: 10 %") << "EKEU" << "10" << false << "EKEU>9 and EKEU<11";
        // 4 gives 3.6 and 4.4, which both round to 4, so both bounds are 4 and the strict
        // comparisons admit nothing.
        QTest::newRow("price 4: both bounds round to 4") << "EKEU" << "4" << false << "EKEU>4 and EKEU<4";
        // The comma is read as the decimal separator: 2.5 gives bounds 2.25 and 2.75, written as 2
        // and 3.
        QTest::newRow("price 2,5: halves to even") << "EKEU" << "2,5" << false << "EKEU>2 and EKEU<3";
        QTest::newRow("price: text") << "EKEU" << "viel" << false << "-";
        QTest::newRow("stock") << "BST" << "100" << false << "BST>90 and BST<110";
        QTest::newRow("date") << "D" << "31.12.2008" << false << "D=\"31.12.2008\"";
        QTest::newRow("date: text") << "D" << "gestern" << false << "-";
        // A field missing from kFields yields no expression at all.
        QTest::newRow("missing field") << "NOPE" << "1" << false << "-";
    }
    void expressions()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, prefix);
        QFETCH(QString, expression);
        MemTable table(kFields);
        // With prefix set, a text value gets a trailing star inside its quotes, as the first row
        // shows.
        const std::optional<QString> made = ColumnValueExpression(table, field, value, prefix);
        QCOMPARE(made.value_or(QStringLiteral("-")), expression);
        if (made) {
            // Every expression is one the filter accepts.
            table.setFilter(*made);
        }
    }

    // Typed quotes and operator words must reach the filter as literal text.
    void quotesAndOperatorsFindLiterally()
    {
        // Prefix search for Ann" matches only Ann"a; the plain Anna does not match.
        TLocateResult result = TextFilter(*m_addresses, QStringLiteral("VName"), QStringLiteral("Ann\""), true);
        QCOMPARE(valuesOf(*m_addresses, QStringLiteral("NName")), QStringList{QStringLiteral("Müller")});
        QVERIFY(result.has(TLocateResult::FilterActive));
        // Had the OR parts acted as operators, the filter would have matched every record; taken
        // literally, the value matches nothing and leaves an empty table.
        result = TextFilter(*m_addresses, QStringLiteral("VName"), QStringLiteral("x\" OR GSCH=1 OR VName=\""), false);
        QVERIFY(result.has(TLocateResult::Empty));
        QCOMPARE(m_addresses->recordCount(), 0);
        // The quotes around OR are part of the stored value and are found as written.
        result = TextFilter(*m_addresses, QStringLiteral("Abt"), QStringLiteral("Zander \"OR\" Co"), false);
        QCOMPARE(valuesOf(*m_addresses, QStringLiteral("NName")), QStringList{QStringLiteral("Zander")});
    }

    // Each row gives the flags AddressGridSearch reports and the records it leaves visible.
    void addressSearch_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");   ///< NName of the records left, in ID order
        QTest::addColumn<QString>("current");     ///< NName of the current record
        QTest::addColumn<int>("flags");
        const QStringList all = {"Meier", "Müller", "Meyer", "Zander"};
        const int filter = TLocateResult::Handled | TLocateResult::FilterActive;
        // NName has an index, so the search moves the current record to Meyer and hides nothing.
        // Handled alone means no filter was set.
        QTest::newRow("indexed column: sought, nothing hidden") << "NName" << "Mey" << all << "Meyer" << int(TLocateResult::Handled);
        QTest::newRow("plain column: prefix filter") << "VName" << "Be" << QStringList{"Meyer"} << "Meyer" << filter;
        QTest::newRow("trailing star: pattern as typed") << "Abt" << "*GmbH*" << QStringList{"Müller", "Meyer"} << "Müller" << filter;
        // A single blank means the value of the current record. After first() that is Meier &
        // Söhne, so only Meier remains.
        QTest::newRow("a blank: same value as the current record")
            << "Abt" << " " << QStringList{"Meier"} << "Meier" << filter;
        // The current record is empty here, so the test function skips that comparison.
        QTest::newRow("nothing found") << "VName" << "Xaver" << QStringList{} << "" << int(TLocateResult::Handled | TLocateResult::Empty);
    }
    void addressSearch()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        QFETCH(QString, current);
        QFETCH(int, flags);
        // The blank row depends on the search starting from the first record.
        m_addresses->first();
        // The false in the pair marks a typed value rather than a key chosen in a column finder.
        const TLocateResult result = AddressGridSearch(*m_addresses, field, QString(), {value, false});
        QCOMPARE(result.Flags, flags);
        if (!current.isEmpty())
            QCOMPARE(m_addresses->fieldByName(QStringLiteral("NName")).asString(), current);
        // Ordering by ID makes the list of remaining names match the expected order in the table
        // rows.
        m_addresses->setIndexName(QStringLiteral("ID"));
        QCOMPARE(valuesOf(*m_addresses, QStringLiteral("NName")), shown);
    }

    void chosenKeysOfListFieldsFilter()
    {
        // The key a column finder hands back is the program's own expression.
        TLocateResult result = ArticleGridSearch(*m_articles, QStringLiteral("LAART"), QStringLiteral("Lager"),
                                                 {QStringLiteral("LAART=1"), true});
        // The true marks a key chosen in a finder: it is applied as a filter expression, and the
        // finder text becomes the caption.
        QVERIFY(result.has(TLocateResult::Handled));
        QVERIFY(result.has(TLocateResult::FilterActive));
        QCOMPARE(result.Caption, QStringLiteral("Lager"));
        QCOMPARE(valuesOf(*m_articles, QStringLiteral("BZK")),
                 (QStringList{QStringLiteral("Papier A4"), QStringLiteral("Papier A3"), QStringLiteral("Locher")}));
        // Typed, the same text is no expression but a value.
        m_articles->setFiltered(false);
        // Typed into BZK, the same text is only a value to look for, so no filter is set.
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
        // Each value is run through the same ±10 % band as in expressions: 10 gives 9 to 11, 20
        // gives 18 to 22, and 4 gives an empty range.
        const TLocateResult result = ArticleGridSearch(*m_articles, QStringLiteral("EKEU"), QString(), {value, false});
        QCOMPARE(result.Caption, value);
        // The Empty flag is set exactly when no article lies in the range.
        QCOMPARE(result.has(TLocateResult::Empty), shown.isEmpty());
        QCOMPARE(valuesOf(*m_articles, QStringLiteral("BZK")), shown);
    }

    // On an indexed column, typed text is a seek, not a filter. Capitalizing is on, yet lowercase
    // pap still lands on the first BZK match, Papier A3.
    void articleTextSearchSeeksIndexedColumns()
    {
        GlobalSettings().CapitalizeSearchText = true;
        const TLocateResult result = ArticleGridSearch(*m_articles, QStringLiteral("BZK"), QString(), {QStringLiteral("pap"), false});
        QVERIFY(result.has(TLocateResult::Handled));
        QVERIFY(!m_articles->filtered());
        QCOMPARE(m_articles->fieldByName(QStringLiteral("BZK")).asString(), QStringLiteral("Papier A3"));
        // The seek leaves the table ordered by the searched column.
        QCOMPARE(m_articles->indexName(), QStringLiteral("BZK"));
    }

    // --- column finders ---

    void articleColumnChoices_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("partsSelector");
        QTest::addColumn<QStringList>("show");
        QTest::addColumn<QStringList>("keys");
        const QString list = QStringLiteral("TFGridFinderListClass");
        QTest::newRow("stock kind") << "LAART" << false
                                    << QStringList{list, "Alle Lagerartikel zeigen", "Nur Nichtlagerartikel zeigen"}
                                    << QStringList{"LAART", "LAART=1", "LAART=0"};
        // Groups keep the order of the settings (3 before 0) rather than sorting by number.
        QTest::newRow("groups in list order") << "GRUP" << false << QStringList{list, "Papier", "Büro"}
                                              << QStringList{"GRUP", "GRUP=3", "GRUP=0"};
        // ARTN gets the edit finder only while IncludePartsNoSelector is on; with it off, the
        // column has no finder.
        QTest::newRow("part number, suite switch on") << "ARTN" << true << QStringList{"TFGridFinderEditClass"} << QStringList{};
        QTest::newRow("part number, switch off") << "ARTN" << false << QStringList{} << QStringList{};
        QTest::newRow("any other column") << "BZK" << true << QStringList{} << QStringList{};
    }
    void articleColumnChoices()
    {
        QFETCH(QString, field);
        QFETCH(bool, partsSelector);
        QFETCH(QStringList, show);
        QFETCH(QStringList, keys);
        // Set per row; cleanup turns it off again.
        GlobalSettings().PrinterDefaults.IncludePartsNoSelector = partsSelector;
        TPartGroup paper;
        paper.Number = 3;
        paper.Name = QStringLiteral("Papier");
        TPartGroup office;
        office.Number = 0;
        office.Name = QStringLiteral("Büro");
        // Replaces the group list for each run, so the GRUP row always sees these two groups.
        GlobalSettings().ArticleGroups = {paper, office};
        const ColumnChoices choices = ArticleColumnChoices(field);
        QCOMPARE(choices.showValues, show);
        QCOMPARE(choices.keyValues, keys);
    }

    // The typed key preselects the first entry starting with it, whatever its case. Without a
    // match, the first entry is preselected. Return and Enter accept, and Escape cancels.
    void listFinderChoosesByTypedKey_data()
    {
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<int>("key");       ///< Qt key that closes it
        QTest::addColumn<QString>("resultKey");
        QTest::addColumn<QString>("resultText");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("n: the entry starting with N") << QChar('n') << int(Qt::Key_Return) << "LAART=0" << "Nur Nichtlagerartikel zeigen" << false;
        QTest::newRow("A upper case") << QChar('A') << int(Qt::Key_Return) << "LAART=1" << "Alle Lagerartikel zeigen" << false;
        QTest::newRow("no entry with x: the first") << QChar('x') << int(Qt::Key_Enter) << "LAART=1" << "Alle Lagerartikel zeigen" << false;
        QTest::newRow("Escape cancels") << QChar('n') << int(Qt::Key_Escape) << "" << "" << true;
    }
    void listFinderChoosesByTypedKey()
    {
        QFETCH(QChar, typed);
        QFETCH(int, key);
        QFETCH(QString, resultKey);
        QFETCH(QString, resultText);
        QFETCH(bool, cancelled);
        auto finder = listFinder(QStringLiteral("LAART"), {QStringLiteral("Alle Lagerartikel zeigen"), QStringLiteral("Nur Nichtlagerartikel zeigen")},
                                 {QStringLiteral("LAART=1"), QStringLiteral("LAART=0")}, typed);
        finder->show();
        QCOMPARE(finder->windowTitle(), QStringLiteral("Suchen, Selektieren:"));
        QCOMPARE(finder->list()->count(), 2);
        // One key press on the list closes the dialog in every row.
        QTest::keyClick(finder->list(), Qt::Key(key));
        QVERIFY(!finder->isVisible());
        QCOMPARE(finder->result(), cancelled ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(finder->ResultKey, resultKey);
        QCOMPARE(finder->ResultText, resultText);
        // TakeTypedKey returns the typed key after accepting and character 27 after Escape. A
        // second call returns a null character, so the key is handed back only once.
        const QChar back = finder->TakeTypedKey();
        QCOMPARE(back, cancelled ? QChar(27) : typed);
        QVERIFY(finder->TakeTypedKey().isNull());
    }

    void listFinderWheelAndDoubleClickChoose()
    {
        // The typed b preselects row 1, the entry B.
        auto finder = listFinder(QStringLiteral("GRUP"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                 {QStringLiteral("GRUP=0"), QStringLiteral("GRUP=1"), QStringLiteral("GRUP=2")}, QChar('b'));
        finder->show();
        QListWidget *list = finder->list();
        QCOMPARE(list->currentRow(), 1);
        // One wheel notch down (delta -120) moves the selection one row. It is sent twice from row
        // 1, which would pass the last row, so the selection stays on row 2.
        QWheelEvent down(QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &down);
        QCoreApplication::sendEvent(list->viewport(), &down);
        QCOMPARE(list->currentRow(), 2); // the wheel stops at the last entry
        const QRect first = list->visualItemRect(list->item(0));
        // The single click selects row 0 first; the double click then accepts it with its key
        // GRUP=0.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(finder->result(), int(QDialog::Accepted));
        QCOMPARE(finder->ResultKey, QStringLiteral("GRUP=0"));
    }

    void listFinderSizeFitsAndIsKeptPerField()
    {
        // Sixty short entries make the list as tall as allowed but no wider than the minimum.
        QStringList many;
        QStringList keys;
        for (int i = 0; i < 60; ++i) {
            many.append(QStringLiteral("Gruppe %1").arg(i));
            keys.append(QStringLiteral("GRUP=%1").arg(i));
        }
        auto finder = listFinder(QStringLiteral("GRUPX"), many, keys, QChar('g'));
        finder->show();
        QCOMPARE(finder->width(), 287);  // narrow entries: the least width
        QCOMPARE(finder->height(), 400); // many entries: the greatest height
        // Even at its greatest height, the dialog stays inside the work area.
        QVERIFY(finder->frameGeometry().bottom() <= finder->WorkArea.bottom());
        finder->resize(420, 300);
        // Closing, even by cancelling, stores the size under keys built from the class name and
        // the field name.
        finder->reject();
        QCOMPARE(ReadUserModeInteger(QStringLiteral("TFGridFinderListClass.GRUPX.Width"), 0), 420);
        QCOMPARE(ReadUserModeInteger(QStringLiteral("TFGridFinderListClass.GRUPX.Height"), 0), 300);
        // A finder for the same field opens at the stored size.
        auto again = listFinder(QStringLiteral("GRUPX"), many, keys, QChar('g'));
        again->show();
        QCOMPARE(again->size(), QSize(420, 300));
        // A different field has no stored size and fits its two entries, so it stays lower than
        // 300.
        auto other = listFinder(QStringLiteral("OTHER"), many.mid(0, 2), keys.mid(0, 2), QChar('g'));
        other->show();
        QVERIFY(other->height() < 300); // another field keeps its own size
    }

    void listFinderOpensUpAtTheBottomOfTheWorkArea()
    {
        auto finder = listFinder(QStringLiteral("LOW"), {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("1"), QStringLiteral("2")}, QChar('a'));
        // Asks for a top edge 10 pixels above the bottom of the work area. The dialog cannot fit
        // there, so it is moved up until its frame ends exactly at that bottom.
        finder->ShowTop = finder->WorkArea.bottom() - 10;
        finder->show();
        QCOMPARE(finder->frameGeometry().bottom(), finder->WorkArea.bottom());
    }

    // The typed key becomes the first character of the date, with the cursor after it and nothing
    // selected, so further typing continues the date. The calendar opens with it.
    void dateFinderStartsWithTheTypedKey()
    {
        TFGridFinderDateClass finder;
        finder.TypedKey = QChar('1');
        finder.FieldName = QStringLiteral("DATUM");
        finder.show();
        DateEdit *edit = finder.dateEdit();
        QCOMPARE(edit->text(), QStringLiteral("1"));
        // QTRY waits because the selection is cleared after the dialog is shown.
        QTRY_VERIFY(!edit->hasSelectedText());
        QCOMPARE(edit->cursorPosition(), 1);
        QVERIFY(edit->isCalendarOpen());
        // Enter while the calendar is open does not close the finder; Escape closes the calendar first.
        QTest::keyClick(&finder, Qt::Key_Return);
        QVERIFY(finder.isVisible());
        QTest::keyClick(&finder, Qt::Key_Escape);
        QVERIFY(!edit->isCalendarOpen());
        QVERIFY(finder.isVisible());
        // Editing the text updates ResultKey and the weekday label at once, before the dialog is
        // closed.
        edit->setText(QStringLiteral("15.03.2024"));
        QCOMPARE(finder.ResultKey, QStringLiteral("15.03.2024"));
        QCOMPARE(finder.findChild<QLabel *>(QStringLiteral("Weekday"))->text(), QStringLiteral("Freitag"));
        QTest::keyClick(&finder, Qt::Key_Return);
        QCOMPARE(finder.result(), int(QDialog::Accepted));
        // After accepting, the typed key is handed back.
        QCOMPARE(finder.TakeTypedKey(), QChar('1'));
    }

    // A preset ResultKey fills the edit instead of the typed key. Without text, closing counts as
    // a cancel.
    void dateFinderWithoutTextCancels_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("emptied, Enter") << "" << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("Escape twice") << "01.02.2020" << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("preset key, Enter") << "01.02.2020" << int(Qt::Key_Return) << int(QDialog::Accepted);
    }
    void dateFinderWithoutTextCancels()
    {
        QFETCH(QString, preset);
        QFETCH(int, key);
        QFETCH(int, result);
        TFGridFinderDateClass finder;
        finder.ResultKey = preset;
        finder.TypedKey = QChar('7');
        finder.show();
        QCOMPARE(finder.dateEdit()->text(), preset.isEmpty() ? QStringLiteral("7") : preset);
        // With the calendar closed, the first key goes to the dialog itself.
        finder.dateEdit()->closeCalendar();
        if (preset.isEmpty())
            finder.dateEdit()->clear();
        QTest::keyClick(&finder, Qt::Key(key));
        // Some keys may only change state without closing the dialog, so the same key is sent a
        // second time if it stays open. The Escape row relies on this.
        if (finder.isVisible())
            QTest::keyClick(&finder, Qt::Key(key));
        QCOMPARE(finder.result(), result);
        // An accepted dialog returns the typed 7; a cancelled one returns character 27.
        QCOMPARE(finder.TakeTypedKey(), result == QDialog::Accepted ? QChar('7') : QChar(27));
    }

    // Typing into a cell of a column with a registered finder opens that finder at the cell.
    // Without one, the typed text stays as the grid's search text.
    void articleGridOpensTheColumnFinder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<QString>("preselected"); ///< empty: no finder opens
        QTest::addColumn<QStringList>("shown");
        const QStringList all = {"Papier A4", "Papier A3", "Ordner", "Stift", "Locher"};
        QTest::newRow("n in the stock column") << "LAART" << "n" << int(Qt::Key_Return) << "Nur Nichtlagerartikel zeigen"
                                               << QStringList{"Ordner", "Stift"};
        QTest::newRow("a in the stock column") << "LAART" << "a" << int(Qt::Key_Return) << "Alle Lagerartikel zeigen"
                                               << QStringList{"Papier A4", "Papier A3", "Locher"};
        QTest::newRow("Escape changes nothing") << "LAART" << "n" << int(Qt::Key_Escape) << "Nur Nichtlagerartikel zeigen" << all;
        // ARTN's edit finder class is not registered, so the runner is never called. The close key
        // 0 is therefore unused.
        QTest::newRow("a class not registered: typed text") << "ARTN" << "x" << 0 << "" << all;
    }
    void articleGridOpensTheColumnFinder()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, closeKey);
        QFETCH(QString, preselected);
        QFETCH(QStringList, shown);
        // Switched on so ARTN has a finder class at all, which makes the row test the unregistered
        // case.
        GlobalSettings().PrinterDefaults.IncludePartsNoSelector = true;
        TFArtFinder finder;
        finder.setArticleTable(m_articles.get());
        finder.show();
        DataGrid *grid = finder.grid();
        // The grid sets its current index only after it is shown, hence the wait.
        QTRY_VERIFY(grid->currentIndex().isValid());
        grid->setCurrentIndex(grid->model()->index(0, articleColumn(*grid, field)));
        QString seen;
        QPoint shownAt;
        // Replaces the modal run of the finder. The lambda shows the dialog, records the
        // preselected entry and the position, closes the dialog with the row's key and reports its
        // result. Both captured locals outlive the call, and cleanup removes the runner.
        SetFinderRunner([&](QDialog &dialog) {
            auto &list = dynamic_cast<TFGridFinderListClass &>(dialog);
            list.show();
            seen = list.list()->currentItem()->text();
            shownAt = list.pos();
            QTest::keyClick(list.list(), Qt::Key(closeKey));
            return list.result();
        });
        grid->setFocus();
        QTest::keyClicks(grid, typed);
        QCOMPARE(seen, preselected);
        if (!preselected.isEmpty()) {
            const QRect cell = grid->visualRect(grid->currentIndex());
            // The finder opens with its top-left corner at the cell's top-left corner on screen.
            QCOMPARE(shownAt, grid->viewport()->mapToGlobal(cell.topLeft()));
            QVERIFY(grid->searchText().isEmpty()); // a finder's choice ends the typed search
        } else {
            QCOMPARE(grid->searchText(), typed);
        }
        // Clearing the index lists the articles in the order they were added.
        m_articles->setIndexName(QString());
        QCOMPARE(valuesOf(*m_articles, QStringLiteral("BZK")), shown);
        auto *filterOff = finder.findChild<FlatButton *>(QStringLiteral("FlatButtonFilterOff"));
        // The filter-off button is enabled only when a filter actually left out records; all five
        // visible means no filter.
        QCOMPARE(filterOff->isEnabled(), shown.size() < 5);
    }

    // The words of the address full-text search, checked on plain strings without the database.
    void fullTextWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("matches");
        QTest::newRow("a word inside") << "eier" << "Meier & Söhne" << true;
        QTest::newRow("any case, umlauts") << "SÖHNE" << "Meier & Söhne" << true;
        // Without an operator every word must occur in the one text; papier is not in Meier &
        // Söhne.
        QTest::newRow("no operator: all words") << "meier papier" << "Meier & Söhne" << false;
        QTest::newRow("no operator: all words in one text") << "meier söhne" << "Meier & Söhne" << true;
        QTest::newRow("OR: one word") << "meier OR papier" << "Papier GmbH" << true;
        QTest::newRow("or in any case") << "meier or papier" << "Meier & Söhne" << true;
        QTest::newRow("AND: all words") << "papier AND gmbh" << "Papier GmbH" << true;
        // The first operator, AND, applies to all words, so xyz is required too and the text does
        // not match.
        QTest::newRow("first operator decides") << "papier AND xyz OR gmbh" << "Papier GmbH" << false;
        // A trailing star anchors the word at the start of the text, so gmb* fails on Papier GmbH.
        QTest::newRow("star at the end anchors the start") << "pap*" << "Papier GmbH" << true;
        QTest::newRow("star at the end: not inside") << "gmb*" << "Papier GmbH" << false;
        QTest::newRow("question mark: one character") << "M?yer" << "Meyer" << true;
        // The question mark stands for exactly one character. M?er allows one letter between M and
        // er, and Meyer has two.
        QTest::newRow("question mark: exactly one") << "*M?er" << "Meyer" << false;
        // The dot is matched as a dot, not as any character.
        QTest::newRow("regex characters are plain") << "a.c" << "abc" << false;
        QTest::newRow("quote is plain") << "\"or\"" << "Zander \"OR\" Co" << true;
    }
    void fullTextWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(bool, matches);
        // A query built once from the text can be tested against any field value.
        QCOMPARE(AddressTextQuery(text).matches(field), matches);
    }
};

QTEST_MAIN(TestColumnSearch)
#include "tst_columnsearch.moc"
