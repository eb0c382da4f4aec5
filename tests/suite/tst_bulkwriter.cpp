// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"
#include "store/blob.h"
#include "store/table.h"
#include "store/blobpacker.h"
#include "suite/bulkwriter.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;

namespace {

// NAME holds at most 10 characters, which the truncation check below relies on.
const FieldList SampleFields = {
    {QStringLiteral("ID"), FieldType::AutoInc, 0},     {QStringLiteral("NAME"), FieldType::String, 10},
    {QStringLiteral("AMOUNT"), FieldType::Float, 0},   {QStringLiteral("DAY"), FieldType::DateTime, 0},
    {QStringLiteral("FLAG"), FieldType::Boolean, 0},   {QStringLiteral("DATA"), FieldType::Blob, 1},
};

} // namespace

class TestBulkWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows cover no bytes, a short text, a long repetitive text and 5000 bytes with little
    // repetition.
    void packerPacksLikeTheStore_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray("TPF0 short text");
        QByteArray repetitive;
        for (int i = 0; i < 200; ++i)
            repetitive += "SimpleData" + QByteArray::number(i) + "DataType";
        QTest::newRow("repetitive") << repetitive;
        QByteArray noise;
        for (int i = 0; i < 5000; ++i)
            noise += char((i * 7919) % 251);
        QTest::newRow("noise") << noise;
    }

    void packerPacksLikeTheStore()
    {
        QFETCH(QByteArray, bytes);
        BlobPacker packer;
        // Twice: the second use of the packer must not depend on the first.
        QCOMPARE(packer.pack(bytes), deflateForStorage(bytes));
        QCOMPARE(packer.pack(bytes), deflateForStorage(bytes));
        QCOMPARE(inflateStoredBytes(packer.pack(bytes)), bytes);
    }

    void rowsArriveWithTheirValues()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const auto connection = db.connect();
        // SampleFields with a unique index on ID, so SeekKey can find a row by its ID.
        CreateTableIfMissing(*connection, QStringLiteral("SAMPLE"), SampleFields, {{"ID", "ID", true}});
        constexpr int Rows = 150; // more than one full statement and a rest
        {
            Transaction transaction(*connection);
            // The lowercase table name and "id" must be accepted, and the column order given here
            // sets the order of the values in addRow.
            BulkWriter writer(*connection, QStringLiteral("sample"),
                              {QStringLiteral("id"), QStringLiteral("NAME"), QStringLiteral("AMOUNT"),
                               QStringLiteral("DAY"), QStringLiteral("FLAG"), QStringLiteral("DATA")});
            for (int i = 1; i <= Rows; ++i) {
                // Row i gets ID 2*i, so row i = 3 has ID 6: its name is cut to "Zeile 3 mi",
                // AMOUNT 3/4.0 = 0.75, DAY 45003, FLAG false because 3 is odd, and DATA "3".
                writer.addRow({i * 2, QStringLiteral("Zeile %1 mit Überlänge").arg(i), i / 4.0, 45000.0 + i, i % 2 == 0,
                               QByteArray::number(i)});
            }
            writer.finish();
            transaction.commit();
        }
        Table table(connection.get());
        table.setTableName(QStringLiteral("SAMPLE"));
        table.open();
        table.setIndexName(QStringLiteral("ID"));
        QCOMPARE(table.recordCount(), Rows);
        // Searches the ID index for the key "6", which is the row written with i = 3.
        QVERIFY(SeekKey(table, QStringLiteral("6"), true));
        QCOMPARE(table.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Zeile 3 mi"));
        QCOMPARE(table.fieldByName(QStringLiteral("AMOUNT")).asFloat(), 0.75);
        QCOMPARE(table.fieldByName(QStringLiteral("DAY")).asDateTime(), 45003.0);
        QCOMPARE(table.fieldByName(QStringLiteral("FLAG")).asBoolean(), false);
        QCOMPARE(table.fieldByName(QStringLiteral("DATA")).asBytes(), QByteArray("3"));

        // Rows added later get identities after the explicit ones.
        table.append();
        table.fieldByName(QStringLiteral("NAME")).setString(QStringLiteral("danach"));
        table.post();
        // The explicit IDs reach 300, so the auto-increment must continue past the largest written
        // value instead of starting at 1.
        QVERIFY(table.fieldByName(QStringLiteral("ID")).asInteger() > Rows * 2);
    }

    void unknownNamesAreRefused()
    {
        test::TestDatabase db;
        PROV_REQUIRE_DATABASE(db);
        const auto connection = db.connect();
        CreateTableIfMissing(*connection, QStringLiteral("SAMPLE"), SampleFields, {});
        // A missing table is refused, as is a column name carrying a quote and SQL text, which
        // must not be passed on into a statement.
        QVERIFY_THROWS_EXCEPTION(Error, BulkWriter(*connection, QStringLiteral("MISSING"), {QStringLiteral("ID")}));
        QVERIFY_THROWS_EXCEPTION(Error, BulkWriter(*connection, QStringLiteral("SAMPLE"),
                                                   {QStringLiteral("NAME\" TEXT); DROP TABLE SAMPLE; --")}));
        BulkWriter writer(*connection, QStringLiteral("SAMPLE"), {QStringLiteral("NAME")});
        // Two values for a writer with one column are refused.
        QVERIFY_THROWS_EXCEPTION(Error, writer.addRow({1, 2}));
    }
};

QTEST_GUILESS_MAIN(TestBulkWriter)
#include "tst_bulkwriter.moc"
