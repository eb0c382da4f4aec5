// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "store/connection.h"
#include "store/datasetmodel.h"
#include "store/memtable.h"
#include "store/table.h"

#include <QSignalSpy>
#include <QtTest>

using namespace prov;

namespace {

// A dataset of a million generated rows that counts what the model asks of it.
class CountingDataSet : public MemTable
{
public:
    // The two columns are declared but no rows are ever stored; every row the model sees comes
    // from the two overrides below.
    CountingDataSet() : MemTable({{QStringLiteral("ID"), FieldType::Integer, 0}, {QStringLiteral("NAME"), FieldType::String, 20}}) {}

    // Counts each call so the tests can check that the model asks for the size once and does not
    // ask while notifications are held back. The answer is always one million.
    int recordCount() override
    {
        ++counts;
        return 1000000;
    }
    // Builds rows on demand, and row i holds ID i+1 and "Name i+1". For example, first=999999 and
    // count=1 give one row with ID 1000000 and "Name 1000000". The loop stops at the millionth row
    // even if count runs past it, while fetchedRows adds the requested count, not the rows
    // returned.
    QList<QVariantList> fetchRows(int first, int count) override
    {
        ++fetches;
        fetchedRows += count;
        QList<QVariantList> rows;
        for (int i = first; i < first + count && i < 1000000; ++i)
            rows.append({i + 1, QStringLiteral("Name %1").arg(i + 1)});
        return rows;
    }

    // Public counters read directly by the tests. They are never reset, so tests compare against a
    // value saved earlier.
    int counts = 0;
    int fetches = 0;
    int fetchedRows = 0;
};

} // namespace

class TestDataSetModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The row count comes from a single recordCount call, and reading a cell loads only the page
    // around it. Only the page at row 0 gets read twice.
    void largeSetIsReadInPages()
    {
        CountingDataSet dataSet;
        dataSet.open();
        // Each column is given as field name, title and width. The lower-case "name" still shows
        // the NAME values, as the checks further down expect.
        DataSetModel model(&dataSet, {{QStringLiteral("name"), QStringLiteral("Name"), 120}, {QStringLiteral("ID"), QStringLiteral("Nr."), 0}});
        QCOMPARE(model.rowCount(), 1000000);
        QCOMPARE(model.columnCount(), 2);
        // Building the model and asking for its row and column counts reads no rows.
        QCOMPARE(dataSet.fetches, 0);
        QCOMPARE(model.data(model.index(999999, 0)).toString(), QStringLiteral("Name 1000000"));
        // Qt::UserRole gives the raw value instead of display text: row 999998 holds ID 999999.
        QCOMPARE(model.data(model.index(999998, 1), Qt::UserRole).toInt(), 999999);
        QCOMPARE(model.data(model.index(5, 1)).toString(), QStringLiteral("6"));
        // Rows 999999 and 999998 share one page, so only two fetches were needed: one for the end
        // of the set and one for row 5.
        QCOMPARE(dataSet.fetches, 2);
        // Both fetches together asked for at most 1000 rows, which bounds the page size.
        QVERIFY(dataSet.fetchedRows <= 1000);
        QCOMPARE(model.rowCount(), 1000000);
        // The count is kept after the first call, so the second rowCount asked nothing.
        QCOMPARE(dataSet.counts, 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.columns().at(0).width, 120);
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).isValid()); // the title keeps its height

        // A few pages are kept; the oldest goes first.
        for (int page = 0; page < 40; ++page)
            model.data(model.index(page * 1000, 0));
        // The loop read 40 pages at rows 0, 1000, … 39000. Row 39000 is still cached, so the cache
        // keeps at least the most recent page.
        const int before = dataSet.fetches;
        model.data(model.index(39000, 0));
        QCOMPARE(dataSet.fetches, before);
        // The page at row 0 was loaded before the others, so it has already been dropped and must
        // be fetched again.
        model.data(model.index(0, 0));
        QCOMPARE(dataSet.fetches, before + 1);
    }

    // While a dataset is worked on (its notifications held back) the model reads nothing new.
    void amountsAlignRight_data()
    {
        // Each row pairs a field with whether its cells should be right-aligned. Only Float and
        // Currency are, and an unknown field yields no alignment instead of an error.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("right");
        QTest::newRow("Float") << QStringLiteral("AMOUNT") << true;
        QTest::newRow("Currency") << QStringLiteral("PRICE") << true;
        QTest::newRow("Integer") << QStringLiteral("ID") << false;
        QTest::newRow("String") << QStringLiteral("NAME") << false;
        QTest::newRow("DateTime") << QStringLiteral("DAY") << false;
        QTest::newRow("missing field") << QStringLiteral("NOSUCHFIELD") << false;
    }

    void amountsAlignRight()
    {
        QFETCH(QString, field);
        QFETCH(bool, right);
        MemTable table({{QStringLiteral("ID"), FieldType::Integer, 0},
                        {QStringLiteral("NAME"), FieldType::String, 20},
                        {QStringLiteral("AMOUNT"), FieldType::Float, 0},
                        {QStringLiteral("PRICE"), FieldType::Currency, 0},
                        {QStringLiteral("DAY"), FieldType::DateTime, 0}});
        table.open();
        // Only AMOUNT gets a value; PRICE stays empty and is still expected right-aligned.
        // Alignment therefore follows the field type, not the value.
        table.append();
        table.fieldByName(QStringLiteral("AMOUNT")).setValue(12.5);
        table.post();
        DataSetModel model(&table, {{QStringLiteral("NAME"), QStringLiteral("Name"), 0}, {field, QStringLiteral("Feld"), 0}});
        const QVariant alignment = model.data(model.index(0, 1), Qt::TextAlignmentRole);
        if (right)
            QCOMPARE(alignment.value<Qt::Alignment>(), Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        else
            QVERIFY2(!alignment.isValid(), qPrintable(alignment.toString()));
        // The first column is text in every case.
        QVERIFY(!model.data(model.index(0, 0), Qt::TextAlignmentRole).isValid());
    }

    // ControlsDisabler holds back the dataset's notifications for its scope. During that time the
    // model answers from cached pages and returns an invalid value where it would have to fetch.
    // When the scope ends, it reports the rows it gave out blank.
    void readsNothingWhileHeldBack()
    {
        CountingDataSet dataSet;
        dataSet.open();
        DataSetModel model(&dataSet, {{QStringLiteral("NAME"), QStringLiteral("Name"), 0}});
        // This loads the first page, so row 1 can be answered later while notifications are held
        // back.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Name 1"));
        const int fetches = dataSet.fetches;
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        {
            ControlsDisabler heldBack(dataSet);
            QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("Name 2")); // kept page
        }
        QCOMPARE(changed.count(), 0); // nothing was left blank
        {
            ControlsDisabler heldBack(dataSet);
            // Row 500000 is not cached, so an invalid value comes back and no fetch happens.
            QVERIFY(!model.data(model.index(500000, 0)).isValid());
            QCOMPARE(dataSet.fetches, fetches);
        }
        // The view is told to read again what it was given blank, though nothing changed.
        QCOMPARE(changed.count(), 1);
        // The dataChanged arguments are top-left and bottom-right; the range they span must
        // include the row that was left blank.
        const QModelIndex first = changed.at(0).at(0).toModelIndex();
        const QModelIndex last = changed.at(0).at(1).toModelIndex();
        QVERIFY(first.row() <= 500000 && last.row() >= 500000);
        QCOMPARE(model.data(model.index(500000, 0)).toString(), QStringLiteral("Name 500001"));

        // A new model that has never asked for its size. While notifications are held back it
        // reports 0 rows without calling recordCount, and it resets when the scope ends.
        DataSetModel fresh(&dataSet, {{QStringLiteral("NAME"), QStringLiteral("Name"), 0}});
        const int counts = dataSet.counts;
        QSignalSpy reset(&fresh, &QAbstractItemModel::modelReset);
        {
            ControlsDisabler heldBack(dataSet);
            QCOMPARE(fresh.rowCount(), 0);
            QCOMPARE(dataSet.counts, counts);
        }
        QCOMPARE(reset.count(), 1); // the view asks for the count again
        QCOMPARE(fresh.rowCount(), 1000000);
    }

    // The model resets on each post to a real table, follows its NAME index order and its filter,
    // and shows no rows once the table is closed.
    void followsTheTable()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        auto connection = database.connect();
        CreateTableIfMissing(*connection, QStringLiteral("Grid"),
                             {{QStringLiteral("ID"), FieldType::AutoInc, 0},
                              {QStringLiteral("NAME"), FieldType::String, 20},
                              {QStringLiteral("AMOUNT"), FieldType::Float, 0}},
                             {{QStringLiteral("NAME"), QStringLiteral("NAME"), false}});
        Table table(connection.get());
        table.setTableName(QStringLiteral("GRID"));
        table.setIndexName(QStringLiteral("NAME"));
        table.open();
        DataSetModel model(&table, {{QStringLiteral("NAME"), QStringLiteral("Name"), 0}, {QStringLiteral("AMOUNT"), QStringLiteral("Betrag"), 0},
                                    {QStringLiteral("NOFIELD"), QStringLiteral("Leer"), 0}});
        // A new, empty table gives zero rows.
        QCOMPARE(model.rowCount(), 0);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        for (const char *name : {"Berta", "Anton", "Cäsar"}) {
            table.append();
            // "Cäsar" is built with QStringLiteral because QLatin1String would read the UTF-8
            // bytes of the source literal as Latin-1 and garble the umlaut.
            table.fieldByName(QStringLiteral("NAME")).setString(QLatin1String(name) == QLatin1String("Cäsar") ? QStringLiteral("Cäsar") : QLatin1String(name));
            table.fieldByName(QStringLiteral("AMOUNT")).setFloat(1.5);
            table.post();
        }
        // One modelReset per post, so three posts give three resets.
        QCOMPARE(reset.count(), 3);
        QCOMPARE(model.rowCount(), 3);
        // Rows come in NAME index order, not insertion order: Anton, Berta, Cäsar.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Anton"));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("Cäsar"));
        // A column whose field does not exist shows empty text instead of failing.
        QVERIFY(model.data(model.index(0, 2)).toString().isEmpty());
        // record() returns the whole row in table field order (ID, NAME, AMOUNT), so value(1) of
        // row 1 is Berta.
        QCOMPARE(model.record(1).value(1).toString(), QStringLiteral("Berta"));

        // The callback receives the whole record and the column number. Column 1 formats AMOUNT
        // (record index 2) as "1.5 EUR", and every other column shows NAME.
        model.setDisplayText([](const QVariantList &record, int column) {
            return column == 1 ? QStringLiteral("%1 EUR").arg(record.value(2).toDouble()) : record.value(1).toString();
        });
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("1.5 EUR"));

        // NAME<"C" keeps Anton and Berta, and the model follows the filter without being told.
        // Closing the table then drops every row.
        table.setFilter(QStringLiteral("NAME<\"C\""));
        table.setFiltered(true);
        QCOMPARE(model.rowCount(), 2);
        table.close();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
