// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "finderdata.h"
#include "link/linkmime.h"
#include "store/memtable.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "ui/finders/articlerowcolours.h"
#include "ui/finders/articletextsearch.h"
#include "ui/widgets/finderrunner.h"
#include "ui/finders/linkedaddresspanel.h"
#include "ui/finders/linklookup.h"
#include "ui/finders/tfartfinder.h"
#include "ui/finders/tfexadressfinder.h"
#include "ui/widgets/choiceedit.h"
#include "ui/widgets/datagrid.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/widgets/flatbutton.h"
#include "ui/widgets/gridbookmarks.h"
#include "util/usermode.h"

#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QtTest>

using namespace prov;
using namespace prov::ui;
using prov::test::addAddress;
using prov::test::valuesOf;

namespace {

// Number of articles seeded: odd ids are named "Papier n" and even ones "Ordner n", numbers run
// A-1001 to A-1080 and the price equals i. So 40 articles are "Papier", and every number contains
// "A-10".
constexpr int kArticles = 80;

// Builds a Table on the given connection, selects the table by name and opens it; the caller owns
// the result.
std::unique_ptr<Table> openTable(Connection &connection, const QString &name)
{
    auto table = std::make_unique<Table>(&connection);
    table->setTableName(name);
    table->open();
    return table;
}


// The options a row of the article grid is painted with.
class ArticleRowProbe : public ArticleRowDelegate
{
public:
    using ArticleRowDelegate::ArticleRowDelegate;
    // Makes the protected initStyleOption reachable, so a test can read the colours the delegate
    // chooses for a row without painting it.
    QStyleOptionViewItem optionOf(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option;
    }
};

// Remembers the text each row was last painted with.
class PaintedTexts : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Records the text of each painted row before painting as usual; a row painted again
    // overwrites its entry, so the map holds the last text per row.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        lastPainted[index.row()] = index.data().toString();
        QStyledItemDelegate::paint(painter, option, index);
    }
    // Mutable because paint() is const; the keys are row numbers.
    mutable QHash<int, QString> lastPainted;
};

} // namespace

// All tests share one database connection whose tables are seeded once in initTestCase; the
// article table is reopened before each test and dropped after it, so filters set by one test do
// not carry over.
class TestFinders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TestDatabase> m_database;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Table> m_articles;

    // Builds an address finder on the shared connection, sets Command and Context, shows it and
    // only then calls setUp. The command test relies on Command being set before setUp, which
    // empties it once used.
    std::unique_ptr<TFExAdressFinderClass> openAddressFinder(const QString &command = {}, const QString &context = {})
    {
        auto finder = std::make_unique<TFExAdressFinderClass>();
        finder->SourceComponent = prov::SourceComponent(m_connection.get());
        finder->Command = command;
        finder->Context = context;
        finder->show();
        finder->setUp();
        return finder;
    }

    // Drag data of a kind: an address record as the module's lists drag it, one from the suite,
    // an article from the suite, a damaged frame, plain text, or nothing.
    static void setDragData(QMimeData &data, const QString &kind)
    {
        // Any other kind, such as "empty", leaves the data with no formats at all.
        if (kind == QLatin1String("address"))
            data.setData(LinkFrameMimeType, EncodeLinkFrame({0, *OutgoingSuiteRecord(QStringLiteral("1"), int(SuiteRecordKind::Address))}));
        else if (kind == QLatin1String("suite"))
            data.setData(LinkFrameMimeType, EncodeLinkFrame({0, IncomingSuiteRecord(SuiteMessage::Address, 1, QStringLiteral("DB"))}));
        else if (kind == QLatin1String("article"))
            data.setData(LinkFrameMimeType, EncodeLinkFrame({0, IncomingSuiteRecord(SuiteMessage::Article, 1, QStringLiteral("DB"))}));
        else if (kind == QLatin1String("damaged"))
            data.setData(LinkFrameMimeType, QByteArray("ZLNK\x01\x00broken"));
        else if (kind == QLatin1String("text"))
            data.setText(QStringLiteral("2"));
    }

    // Address 1 links 2 and 3, address 2 links 1 and 3, address 3 none; the panel is on.
    std::unique_ptr<TFExAdressFinderClass> openFinderWithLinks()
    {
        // The link table is emptied before the three rows are added, so each call starts from the
        // same links. The row for address 2 holds junk and a repeat; the panel later shows only 1
        // and 3 for it.
        CreateAdressLinkTable(*m_connection);
        {
            auto links = openTable(*m_connection, QStringLiteral("ADRESSLINK"));
            links->emptyTable();
            for (const auto &[self, ids] : QList<std::pair<int, QString>>{{1, QStringLiteral("2,3")}, {2, QStringLiteral("1,x,3,3")}, {3, QStringLiteral("")}}) {
                links->append();
                links->fieldByName(QStringLiteral("SELFID")).setInteger(self);
                links->fieldByName(QStringLiteral("ADRESSID")).setString(ids);
                links->post();
            }
        }
        // The flag is switched on only while this finder is opened and off again at once, so
        // finders opened by other tests see it off.
        WriteUserModeBool(QStringLiteral("CreateFastAdressView.Enabled"), true);
        auto finder = openAddressFinder();
        WriteUserModeBool(QStringLiteral("CreateFastAdressView.Enabled"), false);
        return finder;
    }

private Q_SLOTS:
    // Seeds 80 articles and four addresses. Their ids follow the insertion order: Meier 1, Müller
    // 2, Meyer 3 and Dora 4, the only one added with false. The second address kind holds quotes
    // to test how group filters escape them, and RegisterFinders lets the registry create a finder
    // from its class name.
    void initTestCase()
    {
        m_database = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_database);
        m_connection = m_database->connect();
        createSuiteTables(*m_connection);
        auto articles = openTable(*m_connection, QStringLiteral("ArtikelMain"));
        // The tests take the id of article i to be i, for example "Papier 13" is id 13.
        for (int i = 1; i <= kArticles; ++i) {
            articles->append();
            articles->fieldByName(QStringLiteral("BZK")).setString(i % 2 ? QStringLiteral("Papier %1").arg(i) : QStringLiteral("Ordner %1").arg(i));
            articles->fieldByName(QStringLiteral("ARTN")).setString(QStringLiteral("A-%1").arg(1000 + i));
            articles->fieldByName(QStringLiteral("VKEU")).setFloat(i);
            articles->post();
        }
        auto addresses = openTable(*m_connection, QStringLiteral("Adressen"));
        addAddress(*addresses, QStringLiteral("Anna"), QStringLiteral("Meier"), QStringLiteral("Meier & Söhne"), QStringLiteral("Kunden"), true);
        addAddress(*addresses, QStringLiteral("Bernd"), QStringLiteral("Müller"), QStringLiteral("Papier GmbH"), QStringLiteral("Lieferanten"), true);
        addAddress(*addresses, QStringLiteral("Carla"), QStringLiteral("Meyer"), QStringLiteral("Büro Meyer"), QStringLiteral("Kunden"), true);
        addAddress(*addresses, QStringLiteral("Dora"), QStringLiteral("Privat"), QString(), QStringLiteral("Kunden"), false);
        // The quotes in this kind must come out doubled in the group's filter expression.
        GlobalSettings().AddressKinds = {QStringLiteral("Kunden"), QStringLiteral("Lieferanten \"A\"")};
        RegisterFinders();
    }

    // A fresh table for each test, so filters left by one test are gone in the next.
    void init() { m_articles = openTable(*m_connection, QStringLiteral("ArtikelMain")); }
    // Drops the article table and sets an empty finder runner, so a runner set by one test does
    // not carry over into the next.
    void cleanup()
    {
        m_articles.reset();
        SetFinderRunner({});
    }
    // The connection is dropped after the last test; the database object goes with the test class.
    void cleanupTestCase() { m_connection.reset(); }

    // --- article finder ---

    void articleSearchStopsAtItsLimits()
    {
        // Every article number matches: the search stops at 51.
        const ArticleTextSearch::Outcome outcome = ArticleTextSearch::run(*m_articles, QStringLiteral("a-10"), {});
        // "a-10" is part of all 80 numbers, so the count reaching the limit shows the search
        // stopped early; the hits are the ids from 1 to 51.
        QCOMPARE(outcome.ids.size(), ArticleTextSearch::kMostHits);
        QCOMPARE(outcome.ids.first(), 1);
        QCOMPARE(outcome.ids.last(), 51);
        // Matching ignores case: "PAPIER" finds the 40 odd ids, so the second hit is 3.
        const ArticleTextSearch::Outcome papers = ArticleTextSearch::run(*m_articles, QStringLiteral("PAPIER"), {});
        QCOMPARE(papers.ids.size(), kArticles / 2);
        QCOMPARE(papers.ids.at(1), 3);
        QVERIFY(!outcome.cancelled);

        int seen = 0;
        // The callback gets the number of rows done and returns whether to go on; it returns false
        // once 5 are done, which cancels the search and leaves no hits.
        const ArticleTextSearch::Outcome cancelled = ArticleTextSearch::run(*m_articles, QStringLiteral("papier"), [&seen](int done) {
            seen = done;
            return done < 5;
        });
        QVERIFY(cancelled.cancelled);
        QVERIFY(cancelled.ids.isEmpty());
        QCOMPARE(seen, 5);
    }

    // The find button stays disabled while the combo is empty. Blanks around the text are removed
    // before searching, and one hit filters the table to "Papier 7". The filter-off button becomes
    // enabled but unchecked, and the text goes into the history; a search without a hit leaves the
    // table unfiltered.
    void articleFinderFiltersByTheFullTextSearch()
    {
        TFArtFinder finder;
        finder.setArticleTable(m_articles.get());
        finder.show();
        QCOMPARE(finder.windowTitle(), QStringLiteral("Artikelauswahl"));
        auto *find = finder.findChild<FlatButton *>(QStringLiteral("flfinder"));
        auto *combo = finder.findChild<QComboBox *>(QStringLiteral("DCCfullS"));
        auto *info = finder.findChild<QLabel *>(QStringLiteral("lbinfo"));
        auto *filterOff = finder.findChild<FlatButton *>(QStringLiteral("FlatButtonFilterOff"));
        QVERIFY(!find->isEnabled());
        combo->setEditText(QStringLiteral("  a-1007  "));
        QVERIFY(find->isEnabled());
        // Clicking trims "  a-1007  " to "a-1007", which only A-1007, the article "Papier 7",
        // contains.
        find->click();
        QCOMPARE(combo->currentText(), QStringLiteral("a-1007"));
        QCOMPARE(info->text(), QStringLiteral("1 Einträge gefunden."));
        QCOMPARE(valuesOf(*m_articles, QStringLiteral("BZK")), QStringList{QStringLiteral("Papier 7")});
        QVERIFY(filterOff->isEnabled());
        QVERIFY(!filterOff->isChecked());
        // The text went into the history.
        QCOMPARE(combo->itemText(0), QStringLiteral("a-1007"));

        combo->setEditText(QStringLiteral("Bleistift"));
        find->click();
        QCOMPARE(info->text(), QStringLiteral("Nichts gefunden."));
        // No hit leaves the whole table in view instead of an empty grid.
        QVERIFY(!m_articles->filtered());
    }

    // The zero-interval timers only fire when events are processed, so they fire inside
    // runFullTextSearch: a click on "fca" cancels the running search. A reject while it runs ends
    // the search first, then closes the window with a single finished(Rejected).
    void cancellingAndClosingEndTheSearchFirst()
    {
        TFArtFinder finder;
        finder.setArticleTable(m_articles.get());
        finder.show();
        auto *combo = finder.findChild<QComboBox *>(QStringLiteral("DCCfullS"));
        auto *info = finder.findChild<QLabel *>(QStringLiteral("lbinfo"));
        combo->setEditText(QStringLiteral("Ordner"));
        QTimer::singleShot(0, &finder, [&finder] { finder.findChild<FlatButton *>(QStringLiteral("fca"))->click(); });
        finder.runFullTextSearch();
        QCOMPARE(info->text(), QStringLiteral("Suche abgebrochen."));
        QVERIFY(!finder.isSearching());
        QVERIFY(finder.isVisible());

        // Closed while it runs: the search ends, then the window closes.
        QSignalSpy finished(&finder, &QDialog::finished);
        // Still inside the search, the reject arrives; the info label shows the search was
        // cancelled before finished is counted.
        QTimer::singleShot(0, &finder, [&finder] { finder.reject(); });
        finder.runFullTextSearch();
        QCOMPARE(info->text(), QStringLiteral("Suche abgebrochen."));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toInt(), int(QDialog::Rejected));
    }

    // With the focus on the grid, the first Escape removes the search filter and keeps the window
    // open; only the second one closes it.
    void escapeSwitchesTheFilterOffThenCloses()
    {
        TFArtFinder finder;
        finder.setArticleTable(m_articles.get());
        finder.show();
        finder.findChild<QComboBox *>(QStringLiteral("DCCfullS"))->setEditText(QStringLiteral("A-1003"));
        finder.runFullTextSearch();
        QVERIFY(m_articles->filtered());
        finder.grid()->setFocus();
        QSignalSpy finished(&finder, &QDialog::finished);
        QTest::keyClick(&finder, Qt::Key_Escape);
        QVERIFY(!m_articles->filtered());
        QCOMPARE(finished.count(), 0);
        QTest::keyClick(&finder, Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
    }

    // Captions join name and number with a blank, leave out an empty part and drop blanks at the
    // ends.
    void articleBookmarkCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("caption");
        QTest::newRow("name and number") << "Papier" << "A-1" << "Papier A-1";
        QTest::newRow("no name") << "" << "A-2" << "A-2";
        QTest::newRow("blanks trimmed") << " Ordner " << "" << "Ordner";
    }
    void articleBookmarkCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, caption);
        // A two-column table that is not open yet, so the first caption is checked on a closed
        // table.
        MemTable articles({{QStringLiteral("BZK"), FieldType::String, 40}, {QStringLiteral("ARTN"), FieldType::String, 20}});
        QCOMPARE(ArticleBookmarkCaption(articles), QString()); // not open
        articles.open();
        articles.append();
        articles.fieldByName(QStringLiteral("BZK")).setString(name);
        articles.fieldByName(QStringLiteral("ARTN")).setString(number);
        articles.post();
        QCOMPARE(ArticleBookmarkCaption(articles), caption);
    }

    // locate moves to each article before Ctrl+B bookmarks it, giving two captions in order;
    // Ctrl+G then goes back to the first bookmark. The keys are handled by the grid: no search
    // text is started and the window stays open.
    void articleFinderBookmarksShowNameAndNumber()
    {
        TFArtFinder finder;
        finder.setArticleTable(m_articles.get());
        finder.show();
        finder.grid()->setFocus();
        for (const QString &number : {QStringLiteral("A-1003"), QStringLiteral("A-1008")}) {
            QVERIFY(m_articles->locate(QStringLiteral("ARTN"), number, DataSet::LocateOption::Exact));
            QTest::keyClick(finder.grid(), Qt::Key_B, Qt::ControlModifier);
        }
        QCOMPARE(finder.grid()->bookmarks()->captions(), (QStringList{QStringLiteral("Papier 3 A-1003"), QStringLiteral("Ordner 8 A-1008")}));
        QTest::keyClick(finder.grid(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(m_articles->fieldByName(QStringLiteral("ARTN")).asString(), QStringLiteral("A-1003"));
        // The keys are the grid's: no search started, the finder still open.
        QCOMPARE(finder.grid()->searchText(), QString());
        QVERIFY(finder.isVisible());
    }

    // A point too near the right edge moves the finder left until its frame fits, keeping the top;
    // a point with enough room is taken as it is.
    void finderStaysInsideTheScreen()
    {
        TFArtFinder finder;
        finder.resize(finder.minimumSize());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        finder.placeAt(QPoint(area.right() - 20, area.top() + 10));
        QVERIFY(finder.frameGeometry().right() <= area.right());
        QCOMPARE(finder.frameGeometry().top(), area.top() + 10);
        finder.placeAt(QPoint(area.left() + 30, area.top() + 40));
        QCOMPARE(finder.pos(), QPoint(area.left() + 30, area.top() + 40));
    }

    // PickArticle hands its dialog to the runner set here and takes the returned int as the
    // dialog's result. The first runner searches for "Papier 13", which leaves only id 13, and
    // accepts, so 13 comes back and the filter is removed again; a rejecting runner gives no id.
    void pickArticleHandsBackTheChosenId()
    {
        SetFinderRunner([](QDialog &dialog) {
            auto &finder = static_cast<TFArtFinder &>(dialog);
            finder.findChild<QComboBox *>(QStringLiteral("DCCfullS"))->setEditText(QStringLiteral("Papier 13"));
            finder.runFullTextSearch();
            return int(QDialog::Accepted);
        });
        QCOMPARE(PickArticle(QPoint(10, 10), m_articles.get()), std::optional<int>(13));
        QVERIFY(!m_articles->filtered());
        SetFinderRunner([](QDialog &) { return int(QDialog::Rejected); });
        QCOMPARE(PickArticle(QPoint(10, 10), m_articles.get()), std::nullopt);
    }

    // --- address finder ---

    void addressFinderIsCreatedByItsClassName()
    {
        // RegisterFinders in initTestCase makes the class name known to the registry; the cast
        // checks the created channel is the address finder.
        std::unique_ptr<TFZontuChannel> channel = ChannelRegistry::create(QStringLiteral("TFExAdressFinderClass"));
        QVERIFY(qobject_cast<TFExAdressFinderClass *>(channel.get()));
        QCOMPARE(channel->windowTitle(), QStringLiteral("Adresse wählen"));
    }

    // The group list starts with "Geschäftsadressen", then lists one entry for each address kind
    // and ends with "Gruppe: Alle". The base filter leaves out Dora, the address added with false,
    // so only three last names are listed.
    void groupListAndBaseFilter()
    {
        auto finder = openAddressFinder();
        QStringList captions;
        for (const TDFilter &entry : finder->groupEntries())
            captions.append(entry.Caption);
        QCOMPARE(captions, (QStringList{QStringLiteral("Geschäftsadressen"), QStringLiteral("Gruppe: Kunden"),
                                        QStringLiteral("Gruppe: Lieferanten \"A\""), QStringLiteral("Gruppe: Alle")}));
        // A quote in a group name stays inside the filter's text.
        QCOMPARE(finder->groupEntries().at(2).Expression, QStringLiteral("GR=\"Lieferanten \"\"A\"\"\""));
        // The order of the list is the insertion order of the three business addresses.
        QCOMPARE(valuesOf(*finder->addresses(), QStringLiteral("NName")),
                 (QStringList{QStringLiteral("Meier"), QStringLiteral("Müller"), QStringLiteral("Meyer")}));
    }

    void entryCommandBecomesTheFirstEntry()
    {
        // The command holds a keyword, a caption and an expression with doubled quotes; it becomes
        // the first group entry, is selected and filters to Meyer, and Command is emptied once
        // used.
        auto finder = openAddressFinder(QStringLiteral("\"EFILTER\",Nur Meyer,\"NName=\"\"Meyer\"\"\""));
        QCOMPARE(finder->groupEntries().first().Caption, QStringLiteral("Nur Meyer"));
        QCOMPARE(finder->findChild<QComboBox *>(QStringLiteral("DFilter_"))->currentText(), QStringLiteral("Nur Meyer"));
        QCOMPARE(valuesOf(*finder->addresses(), QStringLiteral("NName")), QStringList{QStringLiteral("Meyer")});
        QVERIFY(finder->Command.isEmpty());

        // A command that equals an entry's caption selects that entry: "Gruppe: Alle" shows all
        // four addresses.
        auto byCaption = openAddressFinder(QStringLiteral("Gruppe: Alle"));
        QCOMPARE(byCaption->addresses()->recordCount(), 4);
    }

    // A one-character search is ignored. In "meier OR papier", "meier" matches the last name and
    // the company of address 1, and "papier" matches the company "Papier GmbH" of address 2. The
    // first Escape restores the base filter with its three rows, the second closes with no address
    // taken.
    void fullTextSearchAndTheEscapeSequence()
    {
        auto finder = openAddressFinder();
        auto *find = finder->findChild<ChoiceEdit *>(QStringLiteral("DFind"));
        find->setText(QStringLiteral("m"));
        finder->runFullTextSearch();
        QVERIFY(finder->fullTextFilter().isEmpty()); // one character does nothing

        find->setText(QStringLiteral("meier OR papier"));
        finder->runFullTextSearch();
        QCOMPARE(valuesOf(*finder->addresses(), QStringLiteral("NName")), (QStringList{QStringLiteral("Meier"), QStringLiteral("Müller")}));
        // "Meier" matched in two fields: listed twice.
        QCOMPARE(finder->fullTextFilter(), QStringLiteral("ID=1 OR ID=1 OR ID=2"));

        QSignalSpy finished(finder.get(), &QDialog::finished);
        finder->grid()->setFocus();
        QTest::keyClick(finder.get(), Qt::Key_Escape);
        QCOMPARE(finder->addresses()->filter(), QString::fromLatin1(TFExAdressFinderClass::kBaseFilter));
        QCOMPARE(finder->addresses()->recordCount(), 3);
        QCOMPARE(finished.count(), 0);
        QTest::keyClick(finder.get(), Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finder->ResultID, 0);
    }

    // A search without a hit says so, and the grid shows the whole list again, from its first row.
    void searchWithoutAHitSaysSo_data()
    {
        QTest::addColumn<bool>("fullText");
        QTest::newRow("full text") << true;
        QTest::newRow("typed in a column") << false;
    }
    // Both ways of searching, the full text and typing into a grid column, end without a hit. The
    // label starts hidden and then shows its text, also as the accessible name. The grid shows the
    // whole list again with more than one row, and a later search with a hit hides the label.
    void searchWithoutAHitSaysSo()
    {
        QFETCH(bool, fullText);
        auto finder = openAddressFinder();
        DataGrid *grid = finder->grid();
        QTRY_VERIFY(grid->currentIndex().isValid());
        auto *found = finder->findChild<QLabel *>(QStringLiteral("lbFound"));
        QVERIFY(found && found->isHidden());
        if (fullText) {
            finder->findChild<ChoiceEdit *>(QStringLiteral("DFind"))->setText(QStringLiteral("Zyxwvu"));
            finder->runFullTextSearch();
        } else {
            // Moves the current cell to column 1, so typing searches that column instead of the
            // first one.
            grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 1));
            grid->setFocus();
            QTest::keyClicks(grid, QStringLiteral("Zyx"));
        }
        QTRY_VERIFY(found->isVisible());
        QCOMPARE(found->text(), QStringLiteral("Nichts gefunden."));
        // The accessible name repeats the label's text, so the message is read out as well as
        // shown.
        QCOMPARE(QAccessible::queryAccessibleInterface(found)->text(QAccessible::Name), found->text());
        QTRY_COMPARE(grid->model()->rowCount(), finder->addresses()->recordCount());
        QVERIFY(grid->model()->rowCount() > 1);

        finder->findChild<ChoiceEdit *>(QStringLiteral("DFind"))->setText(QStringLiteral("meier"));
        finder->runFullTextSearch();
        QVERIFY(found->isHidden());
    }

    // After a search for "meier" leaves one row, a search without a hit brings back the group's
    // three rows. The recording delegate on the last-name column must then see all three texts
    // painted, not only the current row's.
    void rowsShowAgainAfterASearchWithoutAHit()
    {
        auto finder = openAddressFinder();
        QVERIFY(QTest::qWaitForWindowExposed(finder.get()));
        DataGrid *grid = finder->grid();
        QTRY_VERIFY(grid->currentIndex().isValid());
        auto *find = finder->findChild<ChoiceEdit *>(QStringLiteral("DFind"));
        find->setText(QStringLiteral("meier"));
        finder->runFullTextSearch();
        QCOMPARE(grid->model()->rowCount(), 1);

        // Without a hit the group's rows come back; while the search ran they could only be
        // painted blank, so they are painted again with their texts, not only the current one.
        const int lastName = 2;
        QCOMPARE(grid->fieldOfColumn(lastName), QStringLiteral("NName"));
        PaintedTexts painted;
        // The view does not take ownership of the delegate, so it is removed again at the end
        // before the local delegate goes out of scope while the finder still lives.
        grid->setItemDelegateForColumn(lastName, &painted);
        find->setText(QStringLiteral("Zyxwvu"));
        finder->runFullTextSearch();
        QCOMPARE(grid->model()->rowCount(), 3);
        // QTRY waits for the paint events that follow the search; painting happens later, not
        // inside runFullTextSearch.
        QTRY_VERIFY(painted.lastPainted.size() == 3);
        QTRY_COMPARE(painted.lastPainted.value(1), QStringLiteral("Müller"));
        QTRY_COMPARE(painted.lastPainted.value(2), QStringLiteral("Meyer"));
        QCOMPARE(painted.lastPainted.value(0), QStringLiteral("Meier"));
        grid->setItemDelegateForColumn(lastName, nullptr);
    }

    // Typing "B" in the first-name column filters to Müller. That filter starts the grid's rows
    // over, yet the current cell comes back in the same column, so the next key "e" narrows the
    // same field and the filter becomes VName="Be*".
    void typingGoesOnInTheSameColumnAfterAFilter()
    {
        auto finder = openAddressFinder();
        DataGrid *grid = finder->grid();
        QTRY_VERIFY(grid->currentIndex().isValid());
        const int firstName = 1;
        QCOMPARE(grid->fieldOfColumn(firstName), QStringLiteral("VName"));
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), firstName));
        grid->setFocus();
        // VName has no index: "B" filters, which starts the grid's rows over.
        QTest::keyClicks(grid, QStringLiteral("B"));
        QCOMPARE(valuesOf(*finder->addresses(), QStringLiteral("NName")), QStringList{QStringLiteral("Müller")});
        QCOMPARE(grid->currentField(), QStringLiteral("VName"));
        QTRY_VERIFY(grid->currentIndex().isValid());
        QCOMPARE(grid->currentIndex().column(), firstName);
        QTest::keyClicks(grid, QStringLiteral("e"));
        QCOMPARE(finder->addresses()->filter(), QStringLiteral("VName=\"Be*\""));
    }

    // ChannelEvent with id 2 makes Müller current; a blank typed in the "Abt" column shows the
    // current row's value "Papier GmbH" as the search text and filters to Müller.
    void aTypedBlankShowsTheValueItSearches()
    {
        auto finder = openAddressFinder();
        DataGrid *grid = finder->grid();
        finder->ChannelEvent(QString(), 0, 2);
        QTRY_VERIFY(grid->currentIndex().isValid());
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 3));
        QCOMPARE(grid->currentField(), QStringLiteral("Abt"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(grid->findChild<QLabel *>(QStringLiteral("searchText"))->text(), QStringLiteral("Papier GmbH"));
        QCOMPARE(valuesOf(*finder->addresses(), QStringLiteral("NName")), QStringList{QStringLiteral("Müller")});
    }

    // Id 4 is only reachable with all groups, so the finder switches its group to "Gruppe: Alle";
    // F4 then accepts and hands back the id and the finder's own table.
    void takingAnAddressAndChannelEvents()
    {
        auto finder = openAddressFinder();
        // Address 4 is private: outside the base filter until the groups are switched off.
        finder->ChannelEvent(QString(), 0, 4);
        QCOMPARE(finder->addresses()->fieldByName(QStringLiteral("ID")).asInteger(), 4);
        QCOMPARE(finder->findChild<QComboBox *>(QStringLiteral("DFilter_"))->currentText(), QStringLiteral("Gruppe: Alle"));
        QSignalSpy finished(finder.get(), &QDialog::finished);
        QTest::keyClick(finder.get(), Qt::Key_F4);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(finder->ResultID, 4);
        QCOMPARE(finder->ResultTable, finder->addresses());
    }

    // Placed so its frame would pass the bottom-right corner, the finder is expected to lie inside
    // the available area once shown.
    void addressFinderStaysInsideTheScreen()
    {
        auto finder = std::make_unique<TFExAdressFinderClass>();
        finder->SourceComponent = prov::SourceComponent(m_connection.get());
        finder->resize(finder->minimumSize());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        finder->move(area.right() - 100, area.bottom() - 50);
        finder->show();
        QVERIFY(area.contains(finder->frameGeometry()));
    }

    // The "PrivateAdress" context hides the group combo, the link button and column 0, the group
    // field GR; a finder without a context shows the combo and the column.
    void privateContextHidesTheGroups()
    {
        auto finder = openAddressFinder({}, QStringLiteral("PrivateAdress"));
        QVERIFY(finder->findChild<QComboBox *>(QStringLiteral("DFilter_"))->isHidden());
        QVERIFY(finder->findChild<FlatButton *>(QStringLiteral("fadresslink"))->isHidden());
        QVERIFY(finder->grid()->isColumnHidden(0));
        auto shown = openAddressFinder();
        QVERIFY(!shown->findChild<QComboBox *>(QStringLiteral("DFilter_"))->isHidden());
        QVERIFY(!shown->grid()->isColumnHidden(0));
    }

    // Empty names, black and clNone all give the suite's own colours, and so does an unknown name
    // such as "Rot". A $ number is read with red in the lowest byte: $00FFFF has full red and
    // green and no blue, which is yellow.
    void articleRowColoursFromTheSuite_data()
    {
        QTest::addColumn<QString>("textName");
        QTest::addColumn<QString>("backgroundName");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        const QColor ownText(0x80, 0, 0);
        const QColor ownBackground(0xEA, 0xFA, 0xFF);
        QTest::newRow("no values: the suite's own") << "" << "" << ownText << ownBackground;
        QTest::newRow("black means the suite's own") << "clBlack" << "$000000" << ownText << ownBackground;
        QTest::newRow("names and numbers") << "clRed" << "$00FFFF" << QColor(255, 0, 0) << QColor(255, 255, 0);
        QTest::newRow("no colour: the suite's own") << "Rot" << "clNone" << ownText << ownBackground;
    }
    void articleRowColoursFromTheSuite()
    {
        QFETCH(QString, textName);
        QFETCH(QString, backgroundName);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        const ArticleRowColours colours = ArticleRowColours::fromNames(textName, backgroundName);
        QCOMPARE(colours.withoutStockText, text);
        QCOMPARE(colours.stockBackground, background);
    }

    // The rows expect the text colour only at a stock of exactly 0, not for -2, whether or not
    // stock is kept. The background colour follows LAART alone.
    void articleRowsArePaintedByStock_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("stockKeeping");
        QTest::addColumn<bool>("textColoured");
        QTest::addColumn<bool>("backgroundColoured");
        QTest::newRow("no stock, not kept") << 0.0 << false << true << false;
        QTest::newRow("no stock, kept") << 0.0 << true << true << true;
        QTest::newRow("in stock, kept") << 5.0 << true << false << true;
        QTest::newRow("negative stock, kept") << -2.0 << true << false << true;
    }
    void articleRowsArePaintedByStock()
    {
        QFETCH(double, stock);
        QFETCH(bool, stockKeeping);
        QFETCH(bool, textColoured);
        QFETCH(bool, backgroundColoured);
        MemTable articles({{QStringLiteral("BST"), FieldType::Float, 0}, {QStringLiteral("LAART"), FieldType::Boolean, 0}});
        articles.open();
        articles.append();
        articles.fieldByName(QStringLiteral("BST")).setFloat(stock);
        articles.fieldByName(QStringLiteral("LAART")).setBoolean(stockKeeping);
        articles.post();
        DataSetModel model(&articles, {{QStringLiteral("BST"), QStringLiteral("Bestand")}});
        // Colours unlike any default, so a match can only come from the delegate.
        const ArticleRowColours colours = {QColor(1, 2, 3), QColor(4, 5, 6)};
        const ArticleRowProbe probe(colours);
        const QStyleOptionViewItem option = probe.optionOf(model.index(0, 0));
        QCOMPARE(option.palette.color(QPalette::Text) == colours.withoutStockText, textColoured);
        QCOMPARE(option.backgroundBrush.color() == colours.stockBackground, backgroundColoured);
    }

    // The first eight characters are read as year, month and day and the time follows after one
    // separator character of any kind; the last three digits are not shown. Month 13, an empty
    // text and words give "Unbekannt".
    void addressTimeStampTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date and time") << "20071231 235959999" << "31.12.2007 23:59:59";
        QTest::newRow("any separator") << "20240229T080501000" << "29.02.2024 08:05:01";
        QTest::newRow("empty") << "" << "Unbekannt";
        QTest::newRow("no date") << "20071332 000000000" << "Unbekannt";
        QTest::newRow("text") << "gestern" << "Unbekannt";
    }
    void addressTimeStampTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(AddressTimeStampText(stored), shown);
    }

    // Each column's field and header are collected in order. "adr_42_" is headed "PLZ", the time
    // stamp "adr_47_" is the last column and starts hidden while "match0" is shown, and the first
    // row's stamp reads "Unbekannt".
    void addressColumnsAndTheHiddenTimeStamp()
    {
        auto finder = openAddressFinder();
        DataGrid *grid = finder->grid();
        QStringList fields;
        QStringList titles;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            fields.append(grid->fieldOfColumn(column));
            titles.append(grid->model()->headerData(column, Qt::Horizontal).toString());
        }
        QCOMPARE(fields, (QStringList{"GR", "VName", "NName", "Abt", "Strasse", "adr_42_", "Ort", "KNR", "match0", "adr_47_"}));
        QCOMPARE(titles.at(5), QStringLiteral("PLZ"));
        // The time stamp is there for who shows it; it starts hidden.
        QVERIFY(grid->isColumnHidden(9));
        QVERIFY(!grid->isColumnHidden(8));
        // The hidden column still has data, so showing it would display the text without
        // reloading.
        QCOMPARE(grid->model()->index(0, 9).data().toString(), QStringLiteral("Unbekannt"));
    }

    // The drag text joins company, last name and first name. A drag released over the finder's own
    // frame does nothing, while one released outside it accepts the current address 2.
    void aRowDraggedOutOfTheFinderIsChosen()
    {
        auto finder = openAddressFinder();
        finder->ChannelEvent(QString(), 0, 2);
        QCOMPARE(finder->currentDragText(), QStringLiteral("Papier GmbH Müller Bernd"));
        auto *dragOut = finder->grid()->findChild<SuiteDragOut *>();
        QVERIFY(dragOut);
        QSignalSpy finished(finder.get(), &QDialog::finished);
        // Released over the finder itself: nothing happens.
        Q_EMIT dragOut->dragFinished(finder->frameGeometry().center(), false);
        QCOMPARE(finished.count(), 0);
        Q_EMIT dragOut->dragFinished(finder->frameGeometry().bottomRight() + QPoint(20, 20), false);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(finder->ResultID, 2);
    }

    // The two separator characters are read as blanks, and an empty part leaves no extra blank,
    // since the result is trimmed.
    void dragTextsReadTheSuiteSeparatorsAsBlanks_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("text");
        QTest::newRow("all three") << "Büro" << "Meyer" << "Carla" << "Büro Meyer Carla";
        QTest::newRow("no company: trimmed") << "" << "Meyer" << "Carla" << "Meyer Carla";
        QTest::newRow("separators") << QStringLiteral("A\u00ACB") << QStringLiteral("C\u00B6D") << "" << "A B C D";
    }
    void dragTextsReadTheSuiteSeparatorsAsBlanks()
    {
        QFETCH(QString, company);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, text);
        QCOMPARE(AddressDragText(company, last, first), text);
    }

    // Blanks are trimmed; non-numbers, negatives, zero, empty parts, repeats and numbers too large
    // for an int are dropped. At most "most" ids are kept, in their order: "1,2,3,4,5" with 3
    // gives 1, 2, 3.
    void linkedIdsAreNumbersAndCapped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("most");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("plain") << "2,3" << 10 << QList<int>{2, 3};
        QTest::newRow("blanks, junk, repeats") << " 4 ,x,-5,4,0,,7" << 10 << QList<int>{4, 7};
        QTest::newRow("too large") << "99999999999,8" << 10 << QList<int>{8};
        QTest::newRow("capped") << "1,2,3,4,5" << 3 << QList<int>{1, 2, 3};
        QTest::newRow("empty") << "" << 10 << QList<int>{};
    }
    void linkedIdsAreNumbersAndCapped()
    {
        QFETCH(QString, text);
        QFETCH(int, most);
        QFETCH(QList<int>, ids);
        QCOMPARE(ParseLinkedIds(text, most), ids);
    }

    // With the panel on, the link button is hidden and the first address's links 2 and 3 are
    // shown. Of 41 quick lookups only the last one's rows arrive, and address 3 shows the empty
    // label. Going to a linked address moves the finder's current row, and "fgoto" goes to the
    // first linked row; the finder is destroyed while a lookup is still running.
    void linkPanelShowsOnlyTheLatestLookup()
    {
        auto finder = openFinderWithLinks();
        LinkedAddressPanel *panel = finder->linkPanel();
        QVERIFY(panel);
        QVERIFY(finder->findChild<FlatButton *>(QStringLiteral("fadresslink"))->isHidden());
        QTRY_VERIFY(!panel->isLookingUp());
        QCOMPARE(panel->shownIds(), (QList<int>{2, 3}));

        // Quick moves: only the last lookup's rows arrive.
        for (int round = 0; round < 20; ++round) {
            panel->showLinksOf(1);
            panel->showLinksOf(2);
        }
        // The last request after the loop asks for address 2 once more, so its links 1 and 3 are
        // what must arrive.
        panel->showLinksOf(2);
        QTRY_VERIFY(!panel->isLookingUp());
        // "1,x,3,3" for address 2 gives 1 and 3: junk and the repeat are dropped.
        QCOMPARE(panel->shownIds(), (QList<int>{1, 3}));
        panel->showLinksOf(3);
        QTRY_VERIFY(!panel->isLookingUp());
        QCOMPARE(panel->shownIds(), QList<int>{});
        QVERIFY(panel->findChild<QLabel *>(QStringLiteral("LinkEmpty"))->isVisibleTo(panel));

        // "Gehe zur Adresse" shows the linked address in the finder.
        panel->showLinksOf(1);
        QTRY_VERIFY(!panel->isLookingUp());
        Q_EMIT panel->goToAddress(3);
        QCOMPARE(finder->addresses()->fieldByName(QStringLiteral("ID")).asInteger(), 3);
        // The button goes to the first linked address unless another row was chosen.
        panel->showLinksOf(1);
        QTRY_VERIFY(!panel->isLookingUp());
        panel->findChild<FlatButton *>(QStringLiteral("fgoto"))->click();
        QCOMPARE(finder->addresses()->fieldByName(QStringLiteral("ID")).asInteger(), 2);

        // Closing while a lookup runs stops and joins the worker.
        panel->showLinksOf(2);
        // Destroying the finder while the lookup runs must neither hang nor crash the test.
        finder.reset();
    }

    // Each row names where a drag comes from and what it carries: a row of the finder's grid is
    // taken even with no data, the panel's own list only with an address frame, and the search
    // field not at all. From elsewhere only a suite address is taken.
    void whatTheLinkPanelTakes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<bool>("takes");
        QTest::newRow("finder row, no data") << "grid" << "empty" << true;
        QTest::newRow("linked row") << "panel" << "address" << true;
        QTest::newRow("text from the search field") << "search" << "text" << false;
        QTest::newRow("suite address") << "" << "suite" << true;
        QTest::newRow("suite article") << "" << "article" << false;
        QTest::newRow("text from elsewhere") << "" << "text" << false;
        QTest::newRow("nothing from elsewhere") << "" << "empty" << false;
        QTest::newRow("damaged frame") << "" << "damaged" << false;
    }
    void whatTheLinkPanelTakes()
    {
        QFETCH(QString, source);
        QFETCH(QString, dragged);
        QFETCH(bool, takes);
        auto finder = openFinderWithLinks();
        LinkedAddressPanel *panel = finder->linkPanel();
        QVERIFY(panel);
        const QHash<QString, QObject *> sources = {
            {QStringLiteral("grid"), finder->grid()},
            {QStringLiteral("panel"), panel->findChild<QTreeWidget *>(QStringLiteral("LinkList"))},
            {QStringLiteral("search"), finder->findChild<ChoiceEdit *>(QStringLiteral("DFind"))},
        };
        QMimeData data;
        setDragData(data, dragged);
        // An empty source name is not in the hash, so value() gives nullptr: a drag from no widget
        // of this program.
        QCOMPARE(panel->takesDrop(&data, sources.value(source)), takes);
        // A list of another window is not the finder's.
        DataGrid elsewhere;
        // A grid of another window may only be taken from when the data itself is taken, so
        // "finder row, no data" may differ from it but text, articles, nothing and damaged frames
        // stay refused.
        QVERIFY(!panel->takesDrop(&data, &elsewhere) || takes);
    }

    // shownFor picks whose links are listed (address 1 links 2 and 3, address 3 none), row is
    // where the drop lands, and goesTo the address that becomes current.
    void anAddressDroppedOnALinkedRowGoesToThatRow_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<int>("shownFor");
        QTest::addColumn<int>("row"); // -1: below the rows
        QTest::addColumn<int>("goesTo"); // 0: nowhere
        QTest::newRow("linked row on the first row") << "address" << 1 << 0 << 2;
        QTest::newRow("suite address on the second row") << "suite" << 1 << 1 << 3;
        QTest::newRow("below the rows") << "address" << 1 << -1 << 0;
        QTest::newRow("plain text") << "text" << 1 << 0 << 0;
        QTest::newRow("article from the suite") << "article" << 1 << 0 << 0;
        QTest::newRow("damaged frame") << "damaged" << 1 << 0 << 0;
        QTest::newRow("empty panel") << "address" << 3 << -1 << 0;
    }
    void anAddressDroppedOnALinkedRowGoesToThatRow()
    {
        QFETCH(QString, dragged);
        QFETCH(int, shownFor);
        QFETCH(int, row);
        QFETCH(int, goesTo);
        auto finder = openFinderWithLinks();
        LinkedAddressPanel *panel = finder->linkPanel();
        QVERIFY(panel);
        finder->ChannelEvent(QString(), 0, shownFor);
        QTRY_VERIFY(!panel->isLookingUp());
        auto *list = panel->findChild<QTreeWidget *>(QStringLiteral("LinkList"));
        // Address 1 lists two linked rows, address 3 none.
        QCOMPARE(list->topLevelItemCount(), shownFor == 3 ? 0 : 2);
        QWidget *viewport = list->viewport();
        // Below the rows means 4 pixels above the bottom of the viewport, which the two rows do
        // not reach.
        const QPoint point = row >= 0 ? list->visualItemRect(list->topLevelItem(row)).center() : QPoint(10, viewport->height() - 4);

        QMimeData data;
        setDragData(data, dragged);
        // Any address data is accepted on entering, even where the drop then leads nowhere; move
        // and drop are accepted only over a linked row.
        const bool address = dragged == QLatin1String("address") || dragged == QLatin1String("suite");

        QSignalSpy goTo(panel, &LinkedAddressPanel::goToAddress);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QCOMPARE(enter.isAccepted(), address);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(move.isAccepted(), goesTo != 0);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCOMPARE(drop.isAccepted(), goesTo != 0);
        if (goesTo != 0) {
            QTRY_COMPARE(goTo.count(), 1);
            QCOMPARE(finder->addresses()->fieldByName(QStringLiteral("ID")).asInteger(), goesTo);
        } else {
            // Processes pending events so that a queued goToAddress would be counted before
            // checking none came.
            QCoreApplication::processEvents(); // where a drop's answer would arrive
            QCOMPARE(goTo.count(), 0);
            // With no drop taken, the current address stays the one whose links are shown.
            QCOMPARE(finder->addresses()->fieldByName(QStringLiteral("ID")).asInteger(), shownFor);
        }
    }

    void aMissingPreselectedAddressIsReported()
    {
        // The handler collects the messages the finder shows, so their text can be compared.
        test::RecordingMessageHandler messages;
        auto finder = std::make_unique<TFExAdressFinderClass>();
        finder->SourceComponent = prov::SourceComponent(m_connection.get());
        // 999 is not among the seeded ids; setUp is called without showing the window and reports
        // the address as missing.
        finder->ResultID = 999;
        finder->setUp();
        QCOMPARE(messages.shown, QStringList{QStringLiteral("<B>Die Adresse wurde nicht gefunden.")});
    }
};

// Creates the application and runs the slots, with init and cleanup around each and initTestCase
// and cleanupTestCase around all.
QTEST_MAIN(TestFinders)
#include "tst_finders.moc"
