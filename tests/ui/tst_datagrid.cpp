// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "settlement/gridcolumns.h"
#include "store/memtable.h"
#include "store/table.h"
#include "ui/widgets/columntitle.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/gridbookmarks.h"
#include "util/usermode.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

namespace {

// Shared schema: the database table uses it as is, and openDataSet turns ID into a plain integer
// for the in-memory table. NAME is the only field with a nonzero third value.
const FieldList kFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},
    {QStringLiteral("NAME"), FieldType::String, 60},
    {QStringLiteral("NUM"), FieldType::Integer, 0},
};
// Grid columns in their default screen order NAME, NUM, ID. ID has width 0 and ends up with the
// grid's default section size, or with the default width passed to ColumnLayout::decode (100 in
// layoutTexts).
const QList<DataSetColumn> kColumns = {
    {QStringLiteral("NAME"), QStringLiteral("Name"), 120},
    {QStringLiteral("NUM"), QStringLiteral("Nummer"), 60},
    {QStringLiteral("ID"), QStringLiteral("Kennung"), 0},
};
// More rows than the model reads in one page.
constexpr int kRowCount = 450;

// Row i (ID i + 1) is named so that the NAME order runs backwards.
QString nameOf(int id)
{
    // The number is zero-padded to three digits, so text order matches number order. ID 1 gives
    // "Name 450" and ID 450 gives "Name 001". In NAME order, ID n therefore sits at row 450 - n;
    // for example, ID 10 ("Name 441") is at row 440.
    return QStringLiteral("Name %1").arg(kRowCount + 1 - id, 3, 10, QLatin1Char('0'));
}

// With setId false the ID is left unset for the AutoInc field to supply. The tests expect IDs 1 to
// 450 in append order either way, for example ID 321 at row 320.
void fill(DataSet &dataSet, bool setId)
{
    // Controls bound to the dataset do not follow each of the 450 appends.
    // aLoopWithDisabledControlsIsFollowedOnceAtItsEnd shows they catch up once when the disabler
    // leaves scope.
    ControlsDisabler quiet(dataSet);
    for (int id = 1; id <= kRowCount; ++id) {
        dataSet.append();
        if (setId)
            dataSet.fieldByName(QStringLiteral("ID")).setInteger(id);
        dataSet.fieldByName(QStringLiteral("NAME")).setString(nameOf(id));
        // NUM cycles through 0 to 6. The filter NUM=3 in bookmarksKeepToTheirRecords keeps IDs 3,
        // 10, 17, and so on, but not 300, because 300 % 7 is 6.
        dataSet.fieldByName(QStringLiteral("NUM")).setInteger(id % 7);
        dataSet.post();
    }
}

// Reads the current record's ID, so tests can check which record the dataset is on without going
// through the grid.
int currentId(DataSet &dataSet)
{
    return dataSet.fieldByName(QStringLiteral("ID")).asInteger();
}

// Measures a rendered header title, so tests can compare bold against plain text and left against
// centred placement.
struct TitleInk
{
    int amount = 0; ///< bold letters take more
    // Stays -1 when no pixel is more than 60 grey levels darker than the background.
    int left = -1;  ///< the first pixel column with ink
};

// The ink of the title of the first column, frame lines left out.
TitleInk titleInk(QHeaderView &header)
{
    // Grabs only the first section's rectangle at its current viewport position, so other titles
    // cannot add ink.
    const QImage image = header.grab(QRect(header.sectionViewportPosition(0), 0, header.sectionSize(0), header.height())).toImage();
    // The pixel in the middle of row 1 is taken as the background grey that every other pixel is
    // measured against.
    const int background = qGray(image.pixel(image.width() / 2, 1));
    TitleInk ink;
    // Skipping column 0, the last two columns, the top two rows and the bottom two rows leaves out
    // the section's frame lines.
    for (int x = 1; x < image.width() - 2; ++x) {
        for (int y = 2; y < image.height() - 2; ++y) {
            // Pixels lighter than the background count as 0. For example, with background 240 and
            // pixel grey 100, dark is 140: it adds 140 to amount and passes the 60 threshold for
            // left.
            const int dark = qMax(0, background - qGray(image.pixel(x, y)));
            ink.amount += dark;
            // x is the outer loop, so the first pixel over the threshold is in the leftmost inked
            // column.
            if (dark > 60 && ink.left < 0)
                ink.left = x;
        }
    }
    return ink;
}

} // namespace

// Each test marked with addKinds runs twice, once on the database table "Names" and once on an
// in-memory table holding the same 450 records.
class TestDataGrid : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and shared by all tests; only the grid and the dataset are
    // rebuilt per test.
    std::unique_ptr<test::TestDatabase> m_database;
    std::unique_ptr<Connection> m_connection;
    // The grid gets this pointer raw through setDataSet, which is why cleanup destroys m_grid
    // before m_dataSet.
    std::unique_ptr<DataSet> m_dataSet;
    std::unique_ptr<DataGrid> m_grid;

    // Memory mode builds and fills a MemTable with explicit IDs. Otherwise it opens the database
    // table that init has just refilled. Both paths leave the dataset on its first record, ID 1.
    void openDataSet(bool memory)
    {
        if (memory) {
            FieldList fields = kFields;
            // Index 0 is ID. An AutoInc type is swapped for a plain integer because fill sets the
            // IDs itself here.
            fields[0].type = FieldType::Integer;
            auto table = std::make_unique<MemTable>(fields);
            table->open();
            fill(*table, true);
            m_dataSet = std::move(table);
        } else {
            auto table = std::make_unique<Table>(m_connection.get());
            table->setTableName(QStringLiteral("Names"));
            table->open();
            m_dataSet = std::move(table);
        }
        m_dataSet->first();
    }

    // Builds a fresh grid on m_dataSet, replacing any earlier one. The object name and accessible
    // name are checked in showsTheDataSetsRecordsAndTitles. A non-empty layoutKey makes the grid
    // store and restore its column layout under that key, as columnLayoutIsStoredPerUser shows.
    DataGrid &showGrid(const QString &layoutKey = {})
    {
        m_grid = std::make_unique<DataGrid>(QStringLiteral("I_DBNAMES"), QStringLiteral("Namen"));
        m_grid->setLayoutKey(layoutKey);
        m_grid->setDataSet(m_dataSet.get(), kColumns);
        m_grid->resize(400, 300);
        m_grid->show();
        // Geometry, header grabs and mouse clicks need a shown window. A failed wait only warns,
        // and the later checks then report the failure.
        if (!QTest::qWaitForWindowExposed(m_grid.get()))
            qWarning("grid not exposed");
        return *m_grid;
    }

    // Adds the "memory" column that openDataSet reads through QFETCH.
    static void addKinds()
    {
        QTest::addColumn<bool>("memory");
        QTest::newRow("database table") << false;
        QTest::newRow("in-memory table") << true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_database = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_database);
        m_connection = m_database->connect();
    }

    // Every test starts from the same table.
    void init()
    {
        // Dropping and recreating the table restarts the AutoInc counter, so the refilled records
        // get IDs 1 to 450 again after earlier tests edited or removed rows. The two index
        // definitions are on ID and NAME, which setIndexName selects later.
        RemoveTable(*m_connection, QStringLiteral("Names"));
        CreateTableIfMissing(*m_connection, QStringLiteral("Names"), kFields,
                             {{QStringLiteral("ID"), QStringLiteral("ID"), true}, {QStringLiteral("NAME"), QStringLiteral("NAME"), false}});
        Table table(m_connection.get());
        table.setTableName(QStringLiteral("Names"));
        table.open();
        fill(table, false);
    }

    // The grid goes first because it still points at the dataset.
    void cleanup()
    {
        m_grid.reset();
        m_dataSet.reset();
    }

    void cleanupTestCase() { m_connection.reset(); }

    void showsTheDataSetsRecordsAndTitles_data() { addKinds(); }
    // The model reports all 450 rows and serves the last one ("Name 001"), although that is more
    // rows than it reads in one page. QTRY is used for the current row because the grid's move to
    // the dataset's record is checked with waiting.
    void showsTheDataSetsRecordsAndTitles()
    {
        QFETCH(bool, memory);
        openDataSet(memory);
        DataGrid &grid = showGrid();
        QCOMPARE(grid.objectName(), QStringLiteral("I_DBNAMES"));
        QCOMPARE(grid.accessibleName(), QStringLiteral("Namen"));
        QCOMPARE(grid.model()->rowCount(), kRowCount);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nummer"));
        QVERIFY(grid.horizontalHeader()->height() > grid.fontMetrics().height());
        QCOMPARE(grid.model()->index(kRowCount - 1, 0).data().toString(), nameOf(kRowCount));
        QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        QTRY_COMPARE(grid.currentIndex().row(), 0);
        QVERIFY(grid.selectionModel()->isRowSelected(0));
    }

    void followsTheDataSetsMoves_data() { addKinds(); }
    // In ID order row r holds ID r + 1, so locating ID 321 must select row 320.
    void followsTheDataSetsMoves()
    {
        QFETCH(bool, memory);
        openDataSet(memory);
        DataGrid &grid = showGrid();
        QVERIFY(m_dataSet->locate(QStringLiteral("ID"), 321, DataSet::LocateOption::Exact));
        QTRY_COMPARE(grid.currentIndex().row(), 320);
        QVERIFY(grid.selectionModel()->isRowSelected(320));
        // The row is scrolled into view.
        QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.currentIndex())));

        m_dataSet->last();
        QTRY_COMPARE(grid.currentIndex().row(), kRowCount - 1);

        // A new order: the grid reads anew and stays on the record.
        QVERIFY(m_dataSet->locate(QStringLiteral("ID"), 10, DataSet::LocateOption::Exact));
        // Switching to NAME order makes the grid reread. ID 10 stays current and now sits at row
        // 440, while row 0 shows nameOf(450), "Name 001".
        m_dataSet->setIndexName(QStringLiteral("NAME"));
        QTRY_COMPARE(grid.currentIndex().row(), kRowCount - 10);
        QCOMPARE(grid.model()->index(0, 0).data().toString(), nameOf(kRowCount));
        QCOMPARE(currentId(*m_dataSet), 10);
    }

    void aLoopWithDisabledControlsIsFollowedOnceAtItsEnd_data() { addKinds(); }
    // Forty next() calls inside the disabler move the dataset from row 0 to row 40. The spy proves
    // the grid changes its current row exactly once, not forty times.
    void aLoopWithDisabledControlsIsFollowedOnceAtItsEnd()
    {
        QFETCH(bool, memory);
        openDataSet(memory);
        DataGrid &grid = showGrid();
        QTRY_COMPARE(grid.currentIndex().row(), 0);
        QSignalSpy current(grid.selectionModel(), &QItemSelectionModel::currentRowChanged);
        {
            ControlsDisabler quiet(*m_dataSet);
            for (int step = 0; step < 40; ++step)
                m_dataSet->next();
        }
        QTRY_COMPARE(grid.currentIndex().row(), 40);
        QCOMPARE(current.count(), 1);
    }

    void choosingARowMovesTheDataSet_data() { addKinds(); }
    // Here the dataset is compared without QTRY, so a key press or click in the grid moves the
    // dataset at once. Two Down presses from row 0 land on row 2, which is ID 3.
    void choosingARowMovesTheDataSet()
    {
        QFETCH(bool, memory);
        openDataSet(memory);
        DataGrid &grid = showGrid();
        QTRY_COMPARE(grid.currentIndex().row(), 0);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(currentId(*m_dataSet), 3);
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(currentId(*m_dataSet), kRowCount);

        grid.scrollToTop();
        // Row 4 in ID order is ID 5. The recordNumber check shows it counts from 0 like the grid
        // rows.
        const QRect cell = grid.visualRect(grid.model()->index(4, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(currentId(*m_dataSet), 5);
        QCOMPARE(m_dataSet->recordNumber(), 4);
    }

    // Runs on the database table only. The edit does not touch ID order, so the record stays at
    // row 6 while its new NAME shows there.
    void editsThroughTheDataSetShowAndKeepTheRow()
    {
        openDataSet(false);
        DataGrid &grid = showGrid();
        QVERIFY(m_dataSet->locate(QStringLiteral("ID"), 7, DataSet::LocateOption::Exact));
        m_dataSet->edit();
        m_dataSet->fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("Geändert"));
        m_dataSet->post();
        QTRY_COMPARE(grid.model()->index(6, 0).data().toString(), QStringLiteral("Geändert"));
        QTRY_COMPARE(grid.currentIndex().row(), 6);
    }

    // The grid only reports the title click. The connected lambda changes the index, and the sort
    // indicator then appears on the clicked section, not before.
    void titlesReportClicksAndShowTheOrder()
    {
        openDataSet(true);
        DataGrid &grid = showGrid();
        QSignalSpy clicked(&grid, &DataGrid::titleClicked);
        QHeaderView *header = grid.horizontalHeader();
        QVERIFY(!header->isSortIndicatorShown());
        connect(&grid, &DataGrid::titleClicked, this, [this](int, const QString &field) { m_dataSet->setIndexName(field); });
        // A point 10 pixels inside the second section, vertically centred, so the click hits
        // section 1 (NUM).
        const QPoint title(header->sectionViewportPosition(1) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().at(0).toInt(), 1);
        QCOMPARE(clicked.first().at(1).toString(), QStringLiteral("NUM"));
        QTRY_VERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
    }

    // The long text goes into the first record, ID 1, which is row 0.
    void cutOffTextsShowAsHints()
    {
        openDataSet(true);
        DataGrid &grid = showGrid();
        m_dataSet->edit();
        const QString longText = QStringLiteral("Müller & Söhne <GmbH> mit einem sehr langen Namen");
        m_dataSet->fieldByName(QStringLiteral("NAME")).setString(longText);
        m_dataSet->post();
        QTRY_COMPARE(grid.model()->index(0, 0).data().toString(), longText);

        // Hides any earlier hint and waits until it is gone, so a stale hint cannot be mistaken
        // for the new one. It then sends the viewport a tool-tip help event at the cell centre and
        // returns the shown text, or an empty string if no hint appeared.
        auto hintAt = [&grid](int row, int column) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(the previous hint stayed)");
            const QPoint position = grid.visualRect(grid.model()->index(row, column)).center();
            QHelpEvent event(QEvent::ToolTip, position, grid.viewport()->mapToGlobal(position));
            QApplication::sendEvent(grid.viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const QString hint = hintAt(0, 0);
        // The hint carries the cut-off text with &, < and > escaped as HTML entities.
        QVERIFY2(hint.contains(QStringLiteral("Müller &amp; Söhne &lt;GmbH&gt;")), qPrintable(hint));
        // A NUM value fits its 60-pixel column, so it gets no hint.
        QCOMPARE(hintAt(0, 1), QString());

        // The callback receives the row and column under the mouse and replaces the built-in
        // cut-off hint for every cell, including ones that fit.
        grid.setHintText([](int row, int column) { return QStringLiteral("Zeile %1, Spalte %2").arg(row).arg(column); });
        QVERIFY(hintAt(1, 1).contains(QStringLiteral("Zeile 1, Spalte 1")));
    }

    // Resizing NAME to 177, moving ID (logical 2) to the front and hiding NUM must survive
    // destroying the grid and building a new one with the same key.
    void columnLayoutIsStoredPerUser()
    {
        openDataSet(true);
        const QString key = QStringLiteral("{C7A48886-F390-4838-B87E-39234D4A9CF4}");
        {
            DataGrid &grid = showGrid(key);
            QHeaderView *header = grid.horizontalHeader();
            QCOMPARE(header->sectionSize(0), 120);
            header->resizeSection(0, 177);
            header->moveSection(2, 0);
            grid.setColumnHidden(1, true);
            m_grid.reset(); // stores what is pending
        }
        const QString stored = ReadUserModeString(key, QString());
        // Entries run in screen order as field, width, visible flag (1 shown, 0 hidden). ID's
        // width is the default section size of a freshly built DataGrid, because its column width
        // is 0.
        QCOMPARE(stored, QStringLiteral("ID,%1,1;NAME,177,1;NUM,60,0").arg(DataGrid().horizontalHeader()->defaultSectionSize()));

        DataGrid &grid = showGrid(key);
        QHeaderView *header = grid.horizontalHeader();
        // sectionSize and isColumnHidden take logical indexes, so the NAME width is read at
        // logical 0 even though ID is now on screen first.
        QCOMPARE(header->logicalIndex(0), 2);
        QCOMPARE(header->sectionSize(0), 177);
        QVERIFY(grid.isColumnHidden(1));
        QCOMPARE(grid.currentField(), QStringLiteral("ID"));

        // Brings back the order, visibility and widths of kColumns, here without rebuilding the
        // grid.
        grid.restoreDefaultLayout();
        QCOMPARE(header->logicalIndex(0), 0);
        QVERIFY(!grid.isColumnHidden(1));
        QCOMPARE(header->sectionSize(0), 120);
    }

    void columnMenuShowsAndHidesColumns()
    {
        openDataSet(true);
        DataGrid &grid = showGrid();
        std::unique_ptr<QMenu> menu(grid.createColumnMenu());
        QList<QAction *> actions = menu->actions();
        // The first three actions follow kColumns order, so action 1 is NUM ("Nummer") and action
        // 2 is ID. The last action restores the default layout.
        QCOMPARE(actions.size(), 5); // three columns, separator, defaults
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Nummer"));
        actions.at(1)->trigger();
        QVERIFY(grid.isColumnHidden(1));
        actions.at(2)->trigger();
        // Only NAME is left: it cannot be hidden.
        menu.reset(grid.createColumnMenu());
        // With NUM and ID hidden, NAME's action (index 0) is disabled, so the last visible column
        // cannot be hidden.
        QVERIFY(!menu->actions().at(0)->isEnabled());
        menu->actions().at(4)->trigger();
        QVERIFY(!grid.isColumnHidden(1));
        QVERIFY(!grid.isColumnHidden(2));
    }

    // Each row decodes a stored text against kColumns with 100 as ID's default width, then encodes
    // it again. Missing fields are appended in kColumns order with their default widths. For a
    // repeated field the first entry wins. Any result with no visible column falls back to the
    // defaults.
    void layoutTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString defaults = QStringLiteral("NAME,120,1;NUM,60,1;ID,100,1");
        QTest::newRow("nothing stored") << "" << defaults;
        QTest::newRow("order, width, hidden") << "NUM,80,0;ID,50,1;NAME,200,1" << "NUM,80,0;ID,50,1;NAME,200,1";
        QTest::newRow("field names in any case") << "id,50,1;name,70,1;num,90,1" << "ID,50,1;NAME,70,1;NUM,90,1";
        QTest::newRow("missing columns join at the end") << "ID,50,1" << "ID,50,1;NAME,120,1;NUM,60,1";
        QTest::newRow("unknown field skipped") << "GONE,50,1;NUM,70,1" << "NUM,70,1;NAME,120,1;ID,100,1";
        QTest::newRow("repeated field skipped") << "NUM,70,1;NUM,90,0" << "NUM,70,1;NAME,120,1;ID,100,1";
        // Each entry here is rejected: a non-numeric width, a negative width, a visible flag of 2,
        // an entry without parts, an empty entry and a width of 99999. Nothing valid is left, so
        // all columns take their defaults.
        QTest::newRow("damaged entries skipped") << "NUM,x,1;ID,-5,1;NAME,70,2;NAME;;ID,99999,1" << defaults;
        QTest::newRow("nothing visible gives the defaults") << "NAME,70,0;NUM,70,0;ID,70,0" << defaults;
        QTest::newRow("garbage") << "\"\\x00;;,,," << defaults;
    }
    void layoutTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ColumnLayout::encode(ColumnLayout::decode(text, kColumns, 100), kColumns), expected);
    }

    void typingSearchesTheCurrentColumn_data() { addKinds(); }
    // The search runs in the current column, NAME, and the dataset is in NAME order. Matching
    // ignores case and works by prefix, so "name 2" lands on the first match, "Name 200", at row
    // 199 because "Name 001" is row 0.
    void typingSearchesTheCurrentColumn()
    {
        QFETCH(bool, memory);
        openDataSet(memory);
        m_dataSet->setIndexName(QStringLiteral("NAME"));
        DataGrid &grid = showGrid();
        grid.setIncrementalSearch(true);
        grid.setFocus();
        QSignalSpy searchTexts(&grid, &DataGrid::searchTextChanged);
        QTest::keyClicks(&grid, QStringLiteral("name 2"));
        QCOMPARE(grid.searchText(), QStringLiteral("name 2"));
        QCOMPARE(m_dataSet->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Name 200"));
        QCOMPARE(grid.currentIndex().row(), 199);
        const auto *label = grid.findChild<QLabel *>(QStringLiteral("searchText"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("name 2"));

        QTest::keyClicks(&grid, QStringLiteral("5"));
        QCOMPARE(m_dataSet->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Name 250"));
        // Backspace shortens the text and searches again from the shorter prefix, so "name 2"
        // returns to "Name 200" instead of staying on "Name 250".
        QTest::keyClick(&grid, Qt::Key_Backspace);
        QCOMPARE(grid.searchText(), QStringLiteral("name 2"));
        QCOMPARE(m_dataSet->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Name 200"));
        // Nothing found: the record stays.
        QTest::keyClicks(&grid, QStringLiteral("x"));
        QCOMPARE(grid.searchText(), QStringLiteral("name 2x"));
        QCOMPARE(m_dataSet->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Name 200"));

        // Escape clears the text, hides the label and sends searchTextChanged with an empty
        // string.
        QTest::keyClick(&grid, Qt::Key_Escape);
        QCOMPARE(grid.searchText(), QString());
        QVERIFY(!label->isVisible());
        QCOMPARE(searchTexts.last().at(0).toString(), QString());

        // A pause ends the search; the next key starts a new one.
        grid.setSearchTimeout(30);
        QTest::keyClicks(&grid, QStringLiteral("name 1"));
        QTRY_COMPARE(grid.searchText(), QString());
        QTest::keyClicks(&grid, QStringLiteral("name 4"));
        QCOMPARE(m_dataSet->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Name 400"));
    }

    // The handler gets the field and the search text on every key press. Returning true means it
    // handled the search; returning false makes the grid run its own locate.
    void aLocateHandlerReplacesTheSearch()
    {
        openDataSet(true);
        DataGrid &grid = showGrid();
        grid.setIncrementalSearch(true);
        QStringList calls;
        grid.setLocateHandler([&calls](DataGrid &, const QString &field, const ColumnSearchValue &value) {
            calls.append(field + QLatin1Char('=') + value.text);
            return value.text != QLatin1String("Na");
        });
        m_dataSet->last();
        grid.setFocus();
        // "N" is handled: the grid leaves the record alone.
        QTest::keyClicks(&grid, QStringLiteral("N"));
        QCOMPARE(calls, QStringList{QStringLiteral("NAME=N")});
        QCOMPARE(currentId(*m_dataSet), kRowCount);
        // "Na" is not: the grid locates it itself.
        QTest::keyClicks(&grid, QStringLiteral("a"));
        QCOMPARE(calls, (QStringList{QStringLiteral("NAME=N"), QStringLiteral("NAME=Na")}));
        QCOMPARE(currentId(*m_dataSet), 1);
    }

    // setIncrementalSearch is never called, so typing leaves both the search text and the record
    // (ID 1) as they were.
    void searchIsOffUnlessAsked()
    {
        openDataSet(true);
        DataGrid &grid = showGrid();
        grid.setFocus();
        QTest::keyClicks(&grid, QStringLiteral("Name 3"));
        QCOMPARE(grid.searchText(), QString());
        QCOMPARE(currentId(*m_dataSet), 1);
    }
    // --- title mark-up ---

    void titleMarkUp_data()
    {
        // "/b" marks where bold starts. boldFrom is the position in the cleaned text, or -1 for no
        // bold part. Every '+' is dropped, a trailing "/b" bolds nothing, and only the first "/b"
        // counts. For example, "A+/bB+C" cleans to "ABC" with bold from 1.
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boldFrom");
        QTest::newRow("all bold") << "/bNachname" << "Nachname" << 0;
        QTest::newRow("bold rest") << "Einkauf /bnetto" << "Einkauf netto" << 8;
        QTest::newRow("plain") << "Lager ?" << "Lager ?" << -1;
        QTest::newRow("plus dropped") << "A+/bB+C" << "ABC" << 1;
        QTest::newRow("mark at the end bolds nothing") << "Text/b" << "Text" << -1;
        QTest::newRow("second mark dropped") << "/bEin /bAus" << "Ein Aus" << 0;
        QTest::newRow("empty") << "" << "" << -1;
    }
    void titleMarkUp()
    {
        QFETCH(QString, marked);
        QFETCH(QString, text);
        QFETCH(int, boldFrom);
        const ColumnTitle title = ParseColumnTitle(marked);
        QCOMPARE(title.text, text);
        QCOMPARE(int(title.boldFrom), boldFrom);
        // The plain and bold parts together must rebuild the cleaned text exactly, with no
        // characters lost or repeated.
        QCOMPARE(title.plainPart() + title.boldPart(), text);
        // The list output shows the same words.
        QCOMPARE(title.text, PlainColumnTitle(marked));
    }

    void markedTitlesShowBoldAndReadPlain()
    {
        openDataSet(true);
        QList<DataSetColumn> columns = kColumns;
        // Builds a new grid each time with only the first column's title changed, and returns the
        // ink of that title.
        auto inkOf = [&](const QString &title) {
            columns[0].title = title;
            m_grid = std::make_unique<DataGrid>();
            m_grid->setDataSet(m_dataSet.get(), columns);
            m_grid->resize(400, 300);
            m_grid->show();
            return titleInk(*m_grid->horizontalHeader()).amount;
        };
        const int plain = inkOf(QStringLiteral("Name"));
        const int bold = inkOf(QStringLiteral("/bName"));
        // Integer arithmetic: with plain at 1000, bold must exceed 1100 to count as clearly
        // heavier.
        QVERIFY2(plain > 0 && bold > plain * 11 / 10, qPrintable(QStringLiteral("%1 / %2").arg(plain).arg(bold)));
        // Screen readers, the column menu and the list output get the words without the marks.
        QCOMPARE(m_grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        std::unique_ptr<QMenu> menu(m_grid->createColumnMenu());
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Name"));
        // The sort mark stays.
        m_dataSet->setIndexName(QStringLiteral("NAME"));
        QTRY_VERIFY(m_grid->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(m_grid->horizontalHeader()->sortIndicatorSection(), 0);
    }

    void titlesCanBeCentred_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "Name";
        QTest::newRow("bold") << "/bName";
        QTest::newRow("partly bold") << "Na/bme";
    }
    // Each title must start within 12 pixels of the left edge by default and more than 30 pixels
    // in once centred.
    void titlesCanBeCentred()
    {
        QFETCH(QString, title);
        openDataSet(true);
        QList<DataSetColumn> columns = kColumns;
        columns[0].title = title;
        DataGrid &grid = showGrid();
        // setDataSet is called again on the same grid, with the title under test, before anything
        // is measured.
        grid.setDataSet(m_dataSet.get(), columns);
        QHeaderView &header = *grid.horizontalHeader();
        const int left = titleInk(header).left;
        QVERIFY(left >= 0 && left < 12);
        grid.setTitleAlignment(0, Qt::AlignCenter);
        const TitleInk centred = titleInk(header);
        // "Name" is far narrower than the 120 pixels of the column.
        QVERIFY2(centred.left > 30, qPrintable(QString::number(centred.left)));
        // A new dataset starts with the default again.
        grid.setDataSet(m_dataSet.get(), columns);
        // The ink starts at exactly the same column as before centring.
        QCOMPARE(titleInk(header).left, left);
    }

    // --- bookmarks ---

    void bookmarksKeepToTheirRecords_data() { addKinds(); }
    // Ctrl+B marks IDs 10 and 300 in that order. Without a caption callback each mark is captioned
    // "Datensatz" followed by the ID. 300 is still current, so isCurrentMarked is true.
    void bookmarksKeepToTheirRecords()
    {
        QFETCH(bool, memory);
        openDataSet(memory);
        DataGrid &grid = showGrid();
        // Records the texts of shown messages in its shown list, so the checks below can compare
        // the bookmark warnings.
        test::RecordingMessageHandler messages;
        GridBookmarks &bookmarks = *grid.bookmarks();
        grid.setFocus();
        for (const int id : {10, 300}) {
            QVERIFY(m_dataSet->locate(QStringLiteral("ID"), id, DataSet::LocateOption::Exact));
            QTest::keyClick(&grid, Qt::Key_B, Qt::ControlModifier);
        }
        QCOMPARE(bookmarks.captions(), (QStringList{QStringLiteral("Datensatz 10"), QStringLiteral("Datensatz 300")}));
        QVERIFY(bookmarks.isCurrentMarked());

        // A new order moves the rows, not the marks.
        m_dataSet->setIndexName(QStringLiteral("NAME"));
        // Ctrl+G goes from the current mark, 300, to the next one, 10, and then back to 300. Marks
        // follow records, not rows, so the rows become 440 and 150 in NAME order.
        QTest::keyClick(&grid, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(currentId(*m_dataSet), 10);
        QCOMPARE(grid.currentIndex().row(), kRowCount - 10);
        QTest::keyClick(&grid, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(currentId(*m_dataSet), 300);
        QCOMPARE(grid.currentIndex().row(), kRowCount - 300);

        // A filter that hides a marked record keeps the mark and the current record.
        m_dataSet->setFilter(QStringLiteral("NUM=3")); // IDs 3, 10, 17, ...; not 300
        m_dataSet->setFiltered(true);
        QVERIFY(bookmarks.goTo(0));
        QCOMPARE(currentId(*m_dataSet), 10);
        // goTo fails for a record hidden by the filter: it shows a message and leaves the record
        // and the mark list unchanged.
        QVERIFY(!bookmarks.goTo(1));
        QCOMPARE(messages.shown, QStringList{QStringLiteral("<B>Der Datensatz des Lesezeichens ist durch den Filter ausgeblendet.")});
        QCOMPARE(currentId(*m_dataSet), 10);
        QCOMPARE(bookmarks.captions().size(), 2);
        m_dataSet->setFiltered(false);
        QVERIFY(bookmarks.goTo(1));
        QCOMPARE(currentId(*m_dataSet), 300);
        QTRY_COMPARE(grid.currentIndex().row(), kRowCount - 300);

        // Ctrl+B on a marked record clears its mark.
        QTest::keyClick(&grid, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(bookmarks.captions(), QStringList{QStringLiteral("Datensatz 10")});
        QVERIFY(!bookmarks.isCurrentMarked());
    }

    void aBookmarkWhoseRecordIsGoneVanishes_data() { addKinds(); }
    // After record 5 is removed, goTo on its mark fails with a message and drops that mark,
    // leaving the current record (ID 40) alone. The remaining mark, ID 6, moves up to index 0.
    void aBookmarkWhoseRecordIsGoneVanishes()
    {
        QFETCH(bool, memory);
        openDataSet(memory);
        DataGrid &grid = showGrid();
        test::RecordingMessageHandler messages;
        GridBookmarks &bookmarks = *grid.bookmarks();
        for (const int id : {5, 6}) {
            QVERIFY(m_dataSet->locate(QStringLiteral("ID"), id, DataSet::LocateOption::Exact));
            bookmarks.toggleCurrent();
        }
        QVERIFY(m_dataSet->locate(QStringLiteral("ID"), 5, DataSet::LocateOption::Exact));
        m_dataSet->remove();
        QVERIFY(m_dataSet->locate(QStringLiteral("ID"), 40, DataSet::LocateOption::Exact));
        QVERIFY(!bookmarks.goTo(0));
        QCOMPARE(messages.shown, QStringList{QStringLiteral("<B>Der Datensatz des Lesezeichens ist nicht mehr vorhanden.")});
        QCOMPARE(bookmarks.captions(), QStringList{QStringLiteral("Datensatz 6")});
        QCOMPARE(currentId(*m_dataSet), 40);
        QVERIFY(bookmarks.goTo(0));
        QCOMPARE(currentId(*m_dataSet), 6);
    }

    // The caption callback builds each mark's label from the record's NAME, so marks appear by
    // name in the row menu's bookmark submenu.
    void theRowMenuListsBookmarksByTheirCaptions()
    {
        openDataSet(true);
        DataGrid &grid = showGrid();
        grid.setBookmarkCaption([](DataSet &data) { return data.fieldByName(QStringLiteral("NAME")).asString() + QStringLiteral(" & Co"); });
        std::unique_ptr<QMenu> menu(grid.createRowMenu());
        auto *marks = menu->findChild<QMenu *>(QStringLiteral("bookmarkMenu"));
        // The bookmark submenu is disabled while no record is marked.
        QVERIFY(marks && !marks->isEnabled());
        // The dataset is still on its first record, so this toggle marks ID 1.
        menu->findChild<QAction *>(QStringLiteral("bookmarkToggle"))->trigger();
        QVERIFY(m_dataSet->locate(QStringLiteral("ID"), 20, DataSet::LocateOption::Exact));
        grid.bookmarks()->toggleCurrent();
        QVERIFY(m_dataSet->locate(QStringLiteral("ID"), 30, DataSet::LocateOption::Exact));

        menu.reset(grid.createRowMenu());
        // The current record, 30, is unmarked, so the toggle offers to set a mark.
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("bookmarkToggle"))->text(), QStringLiteral("Lesezeichen setzen\tStrg+B"));
        marks = menu->findChild<QMenu *>(QStringLiteral("bookmarkMenu"));
        QVERIFY(marks->isEnabled());
        QStringList entries;
        for (QAction *action : marks->actions())
            entries.append(action->text());
        // Entries are the next-mark action, a separator and one entry per mark in marking order.
        // The "&" in each caption is doubled to "&&" so the menu shows a literal ampersand instead
        // of a mnemonic.
        QCOMPARE(entries, (QStringList{QStringLiteral("Nächstes Lesezeichen\tStrg+G"), QString(), nameOf(1) + QStringLiteral(" && Co"),
                                       nameOf(20) + QStringLiteral(" && Co")}));
        marks->actions().at(3)->trigger();
        QCOMPARE(currentId(*m_dataSet), 20);
        menu.reset(grid.createRowMenu());
        QCOMPARE(menu->findChild<QAction *>(QStringLiteral("bookmarkToggle"))->text(), QStringLiteral("Lesezeichen entfernen\tStrg+B"));
        menu->actions().last()->trigger(); // "Alle Lesezeichen entfernen"
        QCOMPARE(grid.bookmarks()->captions(), QStringList{});

        // A new dataset starts without marks.
        grid.bookmarks()->toggleCurrent();
        // Setting a dataset again, even the same one, clears the marks.
        grid.setDataSet(m_dataSet.get(), kColumns);
        QCOMPARE(grid.bookmarks()->captions(), QStringList{});
    }
};

// Creates the application and runs the TestDataGrid slots in declaration order, with init and
// cleanup around each test.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
