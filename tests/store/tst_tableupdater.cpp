// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "store/connection.h"
#include "store/table.h"
#include "store/tableappender.h"
#include "store/tableupdater.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;

namespace {

// NAME holds at most 10 characters, which the truncation check relies on; the blob SATZ doubles as
// the guard field of the concurrency test.
FieldList listFields()
{
    return {{.name = QStringLiteral("ID"), .type = FieldType::AutoInc},
            {.name = QStringLiteral("NAME"), .type = FieldType::String, .size = 10},
            {.name = QStringLiteral("BEZAHLT"), .type = FieldType::Boolean},
            {.name = QStringLiteral("SATZ"), .type = FieldType::Blob}};
}

IndexList listIndexes()
{
    // A unique index on ID, which rowsOf reads in order.
    return {{QStringLiteral("ID"), QStringLiteral("ID"), true}};
}

// Rows 1..count named "Zeile <n>", not paid, with the record "alt <n>".
void fill(Connection &connection, bool temporary, int count)
{
    // The temporary table is private to this connection; the other kind lives in the data
    // directory and is visible to other connections.
    if (temporary)
        CreateTemporaryTable(connection, QStringLiteral("LISTE"), listFields(), listIndexes());
    else
        CreateTableIfMissing(connection, QStringLiteral("LISTE"), listFields(), listIndexes());
    // All appended rows are written within one transaction and take effect at commit, after finish
    // has flushed the appender.
    Transaction transaction(connection);
    TableAppender appender(connection, QStringLiteral("LISTE"));
    for (int i = 1; i <= count; ++i) {
        // Column 0, the ID, is left to the auto-increment; the tests expect it to give 1..count in
        // append order.
        appender.setValue(1, QStringLiteral("Zeile %1").arg(i));
        appender.setValue(2, false);
        appender.setValue(3, QByteArray("alt ") + QByteArray::number(i));
        appender.append();
    }
    appender.finish();
    transaction.commit();
}

struct Row
{
    QString name;
    bool paid = false;
    QByteArray record;
};

// Reads the whole table into a map keyed by ID, with the values taken by position in listFields
// order: 1 is NAME, 2 BEZAHLT, 3 SATZ.
QMap<int, Row> rowsOf(Connection &connection)
{
    QMap<int, Row> rows;
    // A fresh Table on the given connection, so the values come from the database and not from any
    // updater.
    Table table(&connection);
    table.setTableName(QStringLiteral("LISTE"));
    table.open();
    table.setIndexName(QStringLiteral("ID"));
    for (table.first(); !table.eof(); table.next()) {
        rows.insert(table.value(0).toInt(), {table.value(1).toString(), table.value(2).toBool(), table.value(3).toByteArray()});
    }
    return rows;
}

} // namespace

class TestTableUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesOnlyTheNamedFieldsOfOneRow_data()
    {
        QTest::addColumn<bool>("temporary");
        QTest::newRow("table of the data directory") << false;
        QTest::newRow("private table of the connection") << true;
    }

    void writesOnlyTheNamedFieldsOfOneRow()
    {
        QFETCH(bool, temporary);
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        fill(*connection, temporary, 3);
        // Table and field names are given in other cases and with the file suffix; the field order
        // given here, BEZAHLT then NAME, sets the order of the values passed to update.
        TableUpdater updater(*connection, QStringLiteral("liste.adt"), {QStringLiteral("bezahlt"), QStringLiteral("NAME")});
        // "Geändert und zu lang" is cut to the ten characters of NAME, giving "Geändert u".
        QVERIFY(updater.update(2, {true, QStringLiteral("Geändert und zu lang")}));
        // An ID with no row answers false and adds nothing, so the table still holds three rows.
        QVERIFY(!updater.update(99, {true, QStringLiteral("fehlt")}));
        const QMap<int, Row> rows = rowsOf(*connection);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.value(2).name, QStringLiteral("Geändert u"));
        QVERIFY(rows.value(2).paid);
        // SATZ was not among the named fields and keeps its old value.
        QCOMPARE(rows.value(2).record, QByteArray("alt 2"));
        for (int id : {1, 3}) {
            QCOMPARE(rows.value(id).name, QStringLiteral("Zeile %1").arg(id));
            QVERIFY(!rows.value(id).paid);
        }
    }

    void guardKeepsWhatAnotherConnectionWrote()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        fill(*connection, false, 2);
        std::unique_ptr<Connection> other = database.connect();
        // mine names SATZ as guard: each update passes the SATZ value it read earlier, and the row
        // is written only while SATZ still holds that value; theirs has no guard.
        TableUpdater mine(*connection, QStringLiteral("LISTE"), {QStringLiteral("SATZ"), QStringLiteral("BEZAHLT")}, QStringLiteral("SATZ"));
        TableUpdater theirs(*other, QStringLiteral("LISTE"), {QStringLiteral("SATZ")});

        // Read "alt 1", then the other one writes in between: the older read must not overwrite it.
        QVERIFY(theirs.update(1, {QByteArray("gebucht 1")}));
        // SATZ now holds "gebucht 1", not the "alt 1" read earlier, so nothing is written and
        // BEZAHLT stays false.
        QVERIFY(!mine.update(1, {QByteArray("bezahlt 1"), true}, QByteArray("alt 1")));
        // Row 2 was not touched by the other connection, so its guard value still matches.
        QVERIFY(mine.update(2, {QByteArray("bezahlt 2"), true}, QByteArray("alt 2")));
        // Read again, written again.
        QVERIFY(mine.update(1, {QByteArray("bezahlt 1"), true}, QByteArray("gebucht 1")));

        const QMap<int, Row> rows = rowsOf(*connection);
        QCOMPARE(rows.value(1).record, QByteArray("bezahlt 1"));
        QCOMPARE(rows.value(2).record, QByteArray("bezahlt 2"));
        // Both rows end up paid, row 1 only through the second, re-read attempt.
        QVERIFY(rows.value(1).paid && rows.value(2).paid);
    }

    void writesManyRowsInParts_data()
    {
        QTest::addColumn<int>("count");
        // The counts cover no IDs, a single one, exactly one statement's worth and two full
        // statements plus a short rest.
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("one part exactly") << TableUpdater::RowsPerStatement;
        QTest::newRow("two parts and a short one") << 2 * TableUpdater::RowsPerStatement + 5;
    }

    void writesManyRowsInParts()
    {
        QFETCH(int, count);
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        // Three statements' worth of rows, enough for the largest case.
        const int total = 3 * TableUpdater::RowsPerStatement;
        fill(*connection, true, total);
        // Every second row from row 2 on, and an ID without a row.
        QVariantList ids;
        QSet<int> chosen;
        // Even IDs from 2 upward; 2 * RowsPerStatement + 5 is more than the even IDs up to total,
        // so the last ones become 10000 + id, which match no row.
        for (int id = 2; ids.size() < count; id += 2) {
            ids.append(id <= total ? id : 10000 + id);
            if (id <= total)
                chosen.insert(id);
        }
        TableUpdater updater(*connection, QStringLiteral("LISTE"), {QStringLiteral("NAME"), QStringLiteral("BEZAHLT")});
        // updateAll returns the number of rows written, and the IDs without a row do not count.
        QCOMPARE(updater.updateAll(ids, {QStringLiteral("bezahlt"), true}), chosen.size());
        const QMap<int, Row> rows = rowsOf(*connection);
        QCOMPARE(rows.size(), total);
        // Every row is checked, so a row written by a neighbouring part or left out between two
        // parts would show up.
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            const bool written = chosen.contains(row.key());
            QCOMPARE(row->paid, written);
            QCOMPARE(row->name, written ? QStringLiteral("bezahlt") : QStringLiteral("Zeile %1").arg(row.key()));
        }
    }

    void refusesWhatIsNotThereAndALockedTable()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        // A missing table, an unknown field and an unknown guard field are all refused when the
        // updater is built, not at the first update.
        QVERIFY_THROWS_EXCEPTION(Error, TableUpdater(*connection, QStringLiteral("FEHLT"), {QStringLiteral("NAME")}));
        fill(*connection, false, 1);
        QVERIFY_THROWS_EXCEPTION(Error, TableUpdater(*connection, QStringLiteral("LISTE"), {QStringLiteral("GIBTESNICHT")}));
        QVERIFY_THROWS_EXCEPTION(Error, TableUpdater(*connection, QStringLiteral("LISTE"), {QStringLiteral("NAME")}, QStringLiteral("NICHTDA")));

        TableUpdater updater(*connection, QStringLiteral("LISTE"), {QStringLiteral("NAME")});
        // On a free table a missing ID simply answers false.
        QVERIFY(!updater.update(999, {QStringLiteral("keine Zeile")}));
        std::unique_ptr<Connection> other = database.connect();
        Table locked(other.get());
        locked.setTableName(QStringLiteral("LISTE"));
        locked.open();
        QVERIFY(LockTable(locked));
        // With the table locked elsewhere, the existing row 1 and the missing row 999 both throw
        // code 5035, so the lock refusal comes before any search for the row.
        for (const int id : {1, 999}) {
            try {
                updater.update(id, {QStringLiteral("gesperrt")});
                QFAIL("a row was written into a table another connection has locked");
            } catch (const Error &error) {
                QCOMPARE(error.code(), 5035);
            }
        }
        QVERIFY_THROWS_EXCEPTION(Error, updater.updateAll({1}, {QStringLiteral("gesperrt")}));
        UnlockTable(locked);
        // After the unlock the same updater writes again.
        QVERIFY(updater.update(1, {QStringLiteral("frei")}));
        QCOMPARE(rowsOf(*connection).value(1).name, QStringLiteral("frei"));

        // The connection's own lock does not keep it from writing.
        Table mine(connection.get());
        mine.setTableName(QStringLiteral("LISTE"));
        mine.open();
        // A lock taken through this connection does not stop its own updater.
        QVERIFY(LockTable(mine));
        QVERIFY(updater.update(1, {QStringLiteral("eigen")}));
        UnlockTable(mine);
        QCOMPARE(rowsOf(*connection).value(1).name, QStringLiteral("eigen"));
    }
};

QTEST_GUILESS_MAIN(TestTableUpdater)
#include "tst_tableupdater.moc"
