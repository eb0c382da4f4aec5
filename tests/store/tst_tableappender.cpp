// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storefixture.h"
#include "store/connection.h"
#include "store/table.h"
#include "store/tableappender.h"
#include "util/dates.h"
#include "util/error.h"

#include <QSqlQuery>
#include <QtTest>

using namespace prov;

namespace {

FieldList listFields()
{
    return {{.name = QStringLiteral("ID"), .type = FieldType::AutoInc},
            {.name = QStringLiteral("NUMMER"), .type = FieldType::Integer},
            {.name = QStringLiteral("NAME"), .type = FieldType::String, .size = 10},
            {.name = QStringLiteral("BETRAG"), .type = FieldType::Float},
            {.name = QStringLiteral("DATUM"), .type = FieldType::DateTime},
            {.name = QStringLiteral("BEZAHLT"), .type = FieldType::Boolean},
            {.name = QStringLiteral("INFO"), .type = FieldType::Memo, .size = 1},
            {.name = QStringLiteral("DATEN"), .type = FieldType::Blob, .size = 1}};
}

IndexList listIndexes()
{
    return {{QStringLiteral("ID"), QStringLiteral("ID"), true}, {QStringLiteral("NAME"), QStringLiteral("NAME"), false}};
}

struct Row
{
    QVariant number, name, amount, day, paid, info;
};

} // namespace

class TestTableAppender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row of data runs the test once against a table made by CreateTableIfMissing and once
    // against one made by CreateTemporaryTable, so both kinds of table take rows the same way.
    void appendsRowsAsGiven_data()
    {
        QTest::addColumn<bool>("temporary");
        QTest::newRow("table of the data directory") << false;
        QTest::newRow("private table of the connection") << true;
    }

    // Five rows are appended with only their valid values set. Row 3 leaves NAME, BETRAG, DATUM
    // and INFO unset, and row 5 leaves BETRAG and DATUM unset after row 4 set them. Reading them
    // back as NULL shows that append starts every row empty instead of carrying over the last
    // row's values.
    void appendsRowsAsGiven()
    {
        QFETCH(bool, temporary);
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        // The table is created as LISTE but opened below as "liste.adt". The test expects the
        // appender to resolve that name, and the lowercase "nummer" field, to the same table and
        // column.
        if (temporary)
            CreateTemporaryTable(*connection, QStringLiteral("LISTE"), listFields(), listIndexes());
        else
            CreateTableIfMissing(*connection, QStringLiteral("LISTE"), listFields(), listIndexes());

        // Repeated values, values set back to NULL, a text longer than its field.
        const QList<Row> rows = {
            {1, QStringLiteral("Anna"), 10.5, toDateTime(QDate(2024, 2, 29)), true, QStringLiteral("A\r\nB\r\n")},
            {2, QStringLiteral("Anna"), 10.5, toDateTime(QDate(2024, 2, 29)), true, QStringLiteral("A\r\nB\r\n")},
            {3, QVariant(), QVariant(), QVariant(), false, QVariant()},
            {4, QStringLiteral("Bernhard Überlang"), -2.0, toDateTime(QDate(2023, 12, 31)), QVariant(), QStringLiteral("C")},
            {5, QStringLiteral("Bernhard Überlang"), QVariant(), QVariant(), false, QStringLiteral("C")},
        };
        {
            Transaction transaction(*connection);
            TableAppender appender(*connection, QStringLiteral("liste.adt"));
            // The field indexes are looked up once, outside the row loop, and reused for every
            // row.
            const int number = appender.fieldIndex(QStringLiteral("nummer"));
            const int name = appender.fieldIndex(QStringLiteral("NAME"));
            const int amount = appender.fieldIndex(QStringLiteral("BETRAG"));
            const int day = appender.fieldIndex(QStringLiteral("DATUM"));
            const int paid = appender.fieldIndex(QStringLiteral("BEZAHLT"));
            const int info = appender.fieldIndex(QStringLiteral("INFO"));
            for (const Row &row : rows) {
                appender.setValue(number, row.number);
                // An invalid QVariant in a Row means the field is never set for that row, which is
                // not the same as setting an invalid value.
                if (row.name.isValid())
                    appender.setValue(name, row.name);
                if (row.amount.isValid())
                    appender.setValue(amount, row.amount);
                if (row.day.isValid())
                    appender.setValue(day, row.day);
                if (row.paid.isValid())
                    appender.setValue(paid, row.paid);
                if (row.info.isValid())
                    appender.setValue(info, row.info);
                appender.append();
            }
            // Every test here calls finish before commit, so rows the appender still holds are
            // written inside the open transaction.
            appender.finish();
            transaction.commit();
        }

        // Reading in ID order matches the order of the appends, which lets i index the rows list
        // directly.
        const auto table = test::openTable(*connection, QStringLiteral("LISTE"), QStringLiteral("ID"));
        int i = 0;
        int lastId = 0;
        for (table->first(); !table->eof(); table->next(), ++i) {
            const Row &row = rows.at(i);
            // IDs must rise strictly, so the AutoInc values are handed out in the order the rows
            // were appended.
            QVERIFY(table->fieldByName(QStringLiteral("ID")).asInteger() > lastId);
            lastId = table->fieldByName(QStringLiteral("ID")).asInteger();
            QCOMPARE(table->fieldByName(QStringLiteral("NUMMER")).asInteger(), row.number.toInt());
            QCOMPARE(table->fieldByName(QStringLiteral("NAME")).isNull(), !row.name.isValid());
            // NAME has size 10, so the given text is cut to ten characters. For example, "Bernhard
            // Überlang" reads back as "Bernhard Ü", and an unset name compares as an empty string.
            QCOMPARE(table->fieldByName(QStringLiteral("NAME")).asString(), row.name.toString().left(10));
            QCOMPARE(table->fieldByName(QStringLiteral("BETRAG")).isNull(), !row.amount.isValid());
            QCOMPARE(table->fieldByName(QStringLiteral("BETRAG")).asFloat(), row.amount.toDouble());
            QCOMPARE(table->fieldByName(QStringLiteral("DATUM")).asDateTime(), row.day.toDouble());
            QCOMPARE(table->fieldByName(QStringLiteral("BEZAHLT")).isNull(), !row.paid.isValid());
            QCOMPARE(table->fieldByName(QStringLiteral("BEZAHLT")).asBoolean(), row.paid.toBool());
            // INFO must keep the "\r\n" line ends exactly, and an unset INFO must read back as an
            // empty string.
            QCOMPARE(table->fieldByName(QStringLiteral("INFO")).asString(), row.info.toString());
        }
        // The count check catches rows that were dropped or added, which the per-row loop alone
        // would not notice.
        QCOMPARE(i, rows.size());
    }

    // Values prepared once and set in many rows are stored as the same values set plainly: when
    // rows repeat the same prepared values, when prepared and plain values take turns in a column,
    // and when a plain value set afterwards replaces a prepared one.
    void preparedValuesAreStoredAsPlainOnes()
    {
        // Each of the four modes writes the same eight rows into its own temporary table, LISTE0
        // to LISTE3. Each table's rows, read back as value and NULL-flag pairs, must equal what
        // Plain stored.
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        // Row 3 sets a null QString, while row 6 sets an empty one. The check at the end expects
        // the null string to be stored as NULL.
        const QList<Row> rows = {
            {1, QStringLiteral("Anna"), 10.5, toDateTime(QDate(2024, 2, 29)), true, QStringLiteral("A\r\nB\r\n")},
            {2, QStringLiteral("Anna"), 10.5, toDateTime(QDate(2024, 2, 29)), true, QStringLiteral("A\r\nB\r\n")},
            {3, QString(), QVariant(), QVariant(), false, QVariant()},
            {4, QStringLiteral("Bernhard Überlang"), -2.0, toDateTime(QDate(2023, 12, 31)), QVariant(), QStringLiteral("C")},
            {5, QStringLiteral("Bernhard Überlang"), -2.0, QVariant(), false, QStringLiteral("")},
            {6, QStringLiteral(""), 0.0, toDateTime(QDate(2023, 12, 31)), true, QStringLiteral("C")},
            {7, QStringLiteral("Anna"), 10.5, toDateTime(QDate(2024, 2, 29)), true, QStringLiteral("C")},
            {8, QStringLiteral("Anna"), 10.5, toDateTime(QDate(2024, 2, 29)), true, QStringLiteral("C")},
        };
        const QStringList fields = {QStringLiteral("NAME"), QStringLiteral("BETRAG"), QStringLiteral("DATUM"),
                                    QStringLiteral("BEZAHLT"), QStringLiteral("INFO")};
        // The enum values 0 to 3 double as indexes into stored, because the modes are appended to
        // it in this same order.
        enum Mode { Plain, Prepared, TakingTurns, ReplacedAfterwards };
        QList<QList<QVariantList>> stored;
        for (const Mode mode : {Plain, Prepared, TakingTurns, ReplacedAfterwards}) {
            const QString name = QStringLiteral("LISTE%1").arg(int(mode));
            CreateTemporaryTable(*connection, name, listFields(), listIndexes());
            {
                Transaction transaction(*connection);
                TableAppender appender(*connection, name);
                QList<int> fieldIndexes;
                for (const QString &field : fields)
                    fieldIndexes.append(appender.fieldIndex(field));
                // Equal rows share their prepared values, as a list's rows of one customer do.
                QHash<QString, std::shared_ptr<const PreparedValues>> preparedRows;
                for (const Row &row : rows) {
                    appender.setValue(appender.fieldIndex(QStringLiteral("NUMMER")), row.number);
                    const QVariantList values = {row.name, row.amount, row.day, row.paid, row.info};
                    // Plain never prepares values and Prepared always does. TakingTurns prepares
                    // only the odd numbers 1, 3, 5 and 7, so within one table, prepared and plain
                    // values alternate in each column.
                    const bool prepared = mode != Plain && (mode != TakingTurns || row.number.toInt() % 2 == 1);
                    if (prepared) {
                        // The debug text of the values list works as the key, so equal rows share
                        // one PreparedValues object. Rows 1 and 2 share one object, and so do rows
                        // 7 and 8.
                        const QString key = QDebug::toString(values);
                        if (!preparedRows.contains(key))
                            preparedRows.insert(key, appender.prepareValues(fieldIndexes, values));
                        appender.setPreparedValues(preparedRows.value(key));
                        // The plain NAME set after setPreparedValues has the same value as the
                        // prepared one, so the stored row must not change. This shows that
                        // setValue overrides a prepared value instead of being lost or doubled.
                        if (mode == ReplacedAfterwards)
                            appender.setValue(fieldIndexes.at(0), row.name);
                    } else {
                        // In the plain path, each of the five fields is set one by one, using the
                        // same values the prepared path hands to prepareValues.
                        for (int i = 0; i < fields.size(); ++i)
                            appender.setValue(fieldIndexes.at(i), values.at(i));
                    }
                    appender.append();
                }
                appender.finish();
                transaction.commit();
            }
            const auto table = test::openTable(*connection, name, QStringLiteral("ID"));
            QList<QVariantList> read;
            // The loop records each field's value and its isNull flag in turn. Index 0 is the NAME
            // value, 1 is the NAME NULL flag, 2 is the BETRAG value and so on, with 8 the INFO
            // value.
            for (table->first(); !table->eof(); table->next()) {
                QVariantList values;
                for (const QString &field : fields) {
                    values.append(table->fieldByName(field).value());
                    values.append(table->fieldByName(field).isNull());
                }
                read.append(values);
            }
            QCOMPARE(read.size(), rows.size());
            stored.append(read);
        }
        // Each prepared mode is compared with Plain as a whole: all rows, all values and all NULL
        // flags.
        for (int mode = Prepared; mode <= ReplacedAfterwards; ++mode)
            QCOMPARE(stored.at(mode), stored.at(Plain));
        // What the plain values store is checked above; the prepared ones are cut and kept alike.
        QCOMPARE(stored.at(Prepared).at(3).at(0).toString(), QStringLiteral("Bernhard Ü"));
        // Row index 6, which is number 7, shares its prepared values with row 8 and still stores
        // its own INFO "C".
        QCOMPARE(stored.at(Prepared).at(6).at(8).toString(), QStringLiteral("C"));
        // Row index 2, which is number 3, was given a null QString for NAME. Index 1 is the NAME
        // NULL flag, so the null string was stored as NULL.
        QCOMPARE(stored.at(Prepared).at(2).at(1).toBool(), true);
    }

    // prepareValues must throw both for a field the appender does not write and for an index
    // outside the table's fields.
    void refusesToPrepareAFieldItDoesNotWrite()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        CreateTemporaryTable(*connection, QStringLiteral("LISTE"), listFields(), listIndexes());
        TableAppender appender(*connection, QStringLiteral("LISTE"));
        // The AutoInc ID is the engine's.
        QVERIFY_THROWS_EXCEPTION(Error, appender.prepareValues({appender.fieldIndex(QStringLiteral("ID"))}, {7}));
        // The table has eight fields, so index 99 lies outside them.
        QVERIFY_THROWS_EXCEPTION(Error, appender.prepareValues({99}, {7}));
    }

    // PostgreSQL gets the rows in batches: the rows of several batches, with other statements of
    // the connection between the rows, arrive whole and in order.
    void appendsManyRowsBetweenOtherStatements()
    {
        // 3000 rows with about 400 characters of INFO each add up to roughly 1.2 MB. Queries on
        // the same connection are issued between the rows, and the test checks that every row is
        // still stored exactly once and in order.
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        CreateTemporaryTable(*connection, QStringLiteral("LISTE"), listFields(), listIndexes());
        const int count = 3000;
        const QString filler(400, QLatin1Char('x')); // about 1.2 MB in all
        {
            Transaction transaction(*connection);
            TableAppender appender(*connection, QStringLiteral("LISTE"));
            for (int i = 1; i <= count; ++i) {
                // The indexes follow listFields: 1 is NUMMER, 2 is NAME and 6 is INFO.
                appender.setValue(1, i);
                // Every third row leaves NAME unset, so NULLs are spread through every part of the
                // run.
                if (i % 3 != 0)
                    appender.setValue(2, QStringLiteral("Zeile %1").arg(i));
                appender.setValue(6, QString::number(i) + filler);
                appender.append();
                // Every 500 rows, a query runs on the appending connection. Rows may not have
                // reached the table yet, so the test only requires that no more than i rows are
                // visible and that the query itself succeeds.
                if (i % 500 == 0) {
                    QSqlQuery seen = connection->execute(QStringLiteral("SELECT COUNT(*) FROM LISTE WHERE NUMMER <= ?"), {i});
                    QVERIFY(seen.next());
                    QVERIFY(seen.value(0).toInt() <= i);
                }
            }
            appender.finish();
            transaction.commit();
        }
        const auto table = test::openTable(*connection, QStringLiteral("LISTE"), QStringLiteral("ID"));
        int expected = 0;
        for (table->first(); !table->eof(); table->next()) {
            ++expected;
            QCOMPARE(table->fieldByName(QStringLiteral("NUMMER")).asInteger(), expected);
            // NAME must be NULL exactly for the multiples of 3, the rows that never set it.
            QCOMPARE(table->fieldByName(QStringLiteral("NAME")).isNull(), expected % 3 == 0);
            if (expected % 3 != 0)
                QCOMPARE(table->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Zeile %1").arg(expected));
            QCOMPARE(table->fieldByName(QStringLiteral("INFO")).asString(), QString::number(expected) + filler);
        }
        QCOMPARE(expected, count);
    }

    // Each row feeds NAME, BETRAG, INFO and DATEN values whose text, bytes or numbers are hard to
    // pass through unchanged.
    void storesAwkwardValuesExactly_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QVariant>("info");
        QTest::addColumn<QByteArray>("data");
        // everyByte holds each byte value from 0 to 255 once.
        QByteArray everyByte;
        for (int i = 0; i < 256; ++i)
            everyByte += char(i);
        QTest::newRow("escapes") << QVariant(QStringLiteral("a\\b\tc")) << QVariant(1.0)
                                 << QVariant(QStringLiteral("x\\N\ty\r\nz\\")) << QByteArray("\\x41\t\n");
        // "\N", the NULL mark in this row's title, is stored as text in NAME and INFO and must
        // read back as text, not NULL.
        QTest::newRow("the NULL mark as text") << QVariant(QStringLiteral("\\N")) << QVariant(0.0) << QVariant(QStringLiteral("\\N"))
                                               << QByteArray("\\N");
        // Empty strings and an empty byte array must read back empty, not as NULL.
        QTest::newRow("empty, not NULL") << QVariant(QString(QLatin1String(""))) << QVariant(-0.5)
                                         << QVariant(QString(QLatin1String(""))) << QByteArray("");
        // 0.1 + 0.2 is not exactly 0.3 as a double, so only an exact round trip of every bit
        // passes the asFloat comparison.
        QTest::newRow("every byte") << QVariant(QStringLiteral("Ünïcödé €")) << QVariant(0.1 + 0.2) << QVariant(QStringLiteral("Grüße € ‰"))
                                    << everyByte;
        QTest::newRow("tiny and huge") << QVariant(QStringLiteral("x")) << QVariant(1e-300) << QVariant(QStringLiteral("x"))
                                       << QByteArray(1, '\0');
        // This is the most negative finite double, paired with 3000 backslashes in DATEN.
        QTest::newRow("largest") << QVariant(QStringLiteral("y")) << QVariant(-1.7976931348623157e308) << QVariant(QStringLiteral("y"))
                                 << QByteArray(3000, '\\');
    }

    // Whatever the characters, bytes and numbers, a row reads back as it was given.
    void storesAwkwardValuesExactly()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, amount);
        QFETCH(QVariant, info);
        QFETCH(QByteArray, data);
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        CreateTemporaryTable(*connection, QStringLiteral("LISTE"), listFields(), listIndexes());
        {
            Transaction transaction(*connection);
            TableAppender appender(*connection, QStringLiteral("LISTE"));
            // The list runs in listFields order. Index 0 (ID) is skipped by the loop so the engine
            // can assign it, while DATUM and BEZAHLT are set explicitly to an invalid QVariant.
            const QVariantList values = {QVariant(), 1, name, amount, QVariant(), QVariant(), info, data}; // by field
            for (int field = 1; field < values.size(); ++field)
                appender.setValue(field, values.at(field));
            appender.append();
            appender.finish();
            transaction.commit();
        }
        const auto table = test::openTable(*connection, QStringLiteral("LISTE"));
        QVERIFY(!table->eof());
        QCOMPARE(table->fieldByName(QStringLiteral("NAME")).isNull(), false);
        // Like the plain test, NAME keeps only its first ten characters. For example, "Ünïcödé €"
        // is nine characters and is kept whole.
        QCOMPARE(table->fieldByName(QStringLiteral("NAME")).asString(), name.toString().left(10));
        QCOMPARE(table->fieldByName(QStringLiteral("BETRAG")).asFloat(), amount.toDouble());
        QCOMPARE(table->fieldByName(QStringLiteral("INFO")).isNull(), false);
        QCOMPARE(table->fieldByName(QStringLiteral("INFO")).asString(), info.toString());
        QCOMPARE(table->fieldByName(QStringLiteral("DATEN")).asBytes(), data);
    }

    // A refused batch is reported with the table's name, takes its transaction back, and leaves
    // the connection ready for the next one.
    void refusedRowsLeaveTheConnectionUsable()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        IndexList indexes = listIndexes();
        // A unique index on NUMMER makes the second 2 in the batch break the index.
        indexes.append({QStringLiteral("NUMMER"), QStringLiteral("NUMMER"), true});
        CreateTemporaryTable(*connection, QStringLiteral("LISTE"), listFields(), indexes);
        QString message;
        try {
            Transaction transaction(*connection);
            TableAppender appender(*connection, QStringLiteral("LISTE"));
            for (const int number : {1, 2, 2}) {
                appender.setValue(1, number);
                appender.append();
            }
            appender.finish();
            transaction.commit();
        } catch (const Error &error) {
            message = error.message();
        }
        // The message must name the table in any case. If no error was thrown, message stays empty
        // and the check fails.
        QVERIFY2(message.contains(QLatin1String("LISTE"), Qt::CaseInsensitive), qPrintable(message));
        {
            // A fresh transaction and appender on the same connection must work after the failure.
            Transaction transaction(*connection);
            TableAppender appender(*connection, QStringLiteral("LISTE"));
            appender.setValue(1, 7);
            appender.append();
            appender.finish();
            transaction.commit();
        }
        // Only 7 may be in the table, so rows 1 and 2 of the refused batch were taken back with
        // it.
        QSqlQuery rows = connection->execute(QStringLiteral("SELECT NUMMER FROM LISTE"));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 7);
        QVERIFY(!rows.next());
    }

    // The constructor throws for a missing table, and fieldIndex throws for an unknown field name.
    void refusesWhatIsNotThere()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        QVERIFY_THROWS_EXCEPTION(Error, TableAppender(*connection, QStringLiteral("FEHLT")));
        CreateTableIfMissing(*connection, QStringLiteral("LISTE"), listFields(), listIndexes());
        TableAppender appender(*connection, QStringLiteral("LISTE"));
        QVERIFY_THROWS_EXCEPTION(Error, appender.fieldIndex(QStringLiteral("GIBTESNICHT")));
    }

    // A lock taken through another connection must make the appender's constructor throw. Once
    // UnlockTable has run, the same construction must succeed.
    void respectsAnotherConnectionsLock()
    {
        test::TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        std::unique_ptr<Connection> connection = database.connect();
        CreateTableIfMissing(*connection, QStringLiteral("LISTE"), listFields(), listIndexes());
        std::unique_ptr<Connection> other = database.connect();
        // locked uses the second connection, so the lock belongs to a different connection than
        // the one the appender uses.
        Table locked(other.get());
        locked.setTableName(QStringLiteral("LISTE"));
        locked.open();
        QVERIFY(LockTable(locked));
        QVERIFY_THROWS_EXCEPTION(Error, TableAppender(*connection, QStringLiteral("LISTE")));
        UnlockTable(locked);
        // No Transaction is opened here. The appender is used, and finish is called, outside one.
        TableAppender appender(*connection, QStringLiteral("LISTE"));
        appender.setValue(appender.fieldIndex(QStringLiteral("NUMMER")), 1);
        appender.append();
        appender.finish();
    }
};

// The generated main creates a QCoreApplication without GUI support and runs every private slot as
// a test.
QTEST_GUILESS_MAIN(TestTableAppender)
#include "tst_tableappender.moc"
