// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/lockholder.h"
#include "storefixture.h"
#include "util/error.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// Two fields, an auto-increment ID and a 50-character INFO text; init drops and recreates RULES
// with them before every test, so each test starts from an empty table and the row counts below
// start at zero.
const FieldList kFields = {{QStringLiteral("ID"), FieldType::AutoInc, 0}, {QStringLiteral("INFO"), FieldType::String, 50}};

// Writes one row; the error text when it is refused.
QString tryWrite(Table &table)
{
    try {
        appendInfo(table, QStringLiteral("Zeile"));
        return QString();
    } catch (const Error &error) {
        // Drops whatever appendInfo left pending before it threw, so a later tryWrite on the same
        // table starts afresh.
        table.cancel();
        return error.message();
    }
}

} // namespace

class TestTableLock : public QObject, private StoreTestCase
{
    Q_OBJECT

private:
    // The lock held by another process; cleanup kills it after every test, so a test that fails
    // early cannot leave RULES locked for the next one.
    LockHolder m_holder;

    bool startHolder(const QString &table)
    {
        // Any answer other than "locked" is logged so a failed start shows its reason; the caller
        // then stops at QVERIFY.
        const QString answer = m_holder.start(m_database->location(), table);
        if (answer != QLatin1String("locked"))
            qWarning("holder said %s", qPrintable(answer));
        return answer == QLatin1String("locked");
    }

private Q_SLOTS:
    // Connects once for all tests; cleanupTestCase releases the connection first and the database
    // after it.
    void initTestCase() { connectDatabase(); }

    void init()
    {
        RemoveTable(*m_connection, QStringLiteral("RULES"));
        CreateTableIfMissing(*m_connection, QStringLiteral("RULES"), kFields, {});
    }

    void cleanup() { m_holder.kill(); }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_database.reset();
    }

    void otherProcessHoldsTheLock()
    {
        // The holder gets the file-style name rules.adt while this side opens RULES; the refusals
        // below only happen if both names reach the same table.
        QVERIFY(startHolder(QStringLiteral("rules.adt")));
        auto table = openTable(*m_connection, QStringLiteral("RULES"));
        // A lock held elsewhere is not reported as this connection's own, so both calls give
        // false.
        QVERIFY(!LockTable(*table));
        QVERIFY(!IsTableLocked(*table));
        const QString refused = tryWrite(*table);
        QVERIFY2(refused.contains(QStringLiteral("gesperrt")), qPrintable(refused));
        // The refused write left no row behind.
        QCOMPARE(table->recordCount(), 0);

        // The holder ends normally: the lock is free.
        QVERIFY(m_holder.finish());
        // Once the holder has ended normally, writing and locking work without any waiting.
        QVERIFY(tryWrite(*table).isEmpty());
        QVERIFY(LockTable(*table));
        QVERIFY(IsTableLocked(*table));
    }

    void killedHolderReleasesTheLock()
    {
        QVERIFY(startHolder(QStringLiteral("RULES")));
        auto table = openTable(*m_connection, QStringLiteral("RULES"));
        QVERIFY(!LockTable(*table));
        m_holder.kill();
        // PostgreSQL notices the lost session when it next talks to it; give it a moment.
        bool locked = false;
        // Up to 100 attempts 100 ms apart, about ten seconds, for the server to drop the killed
        // session and its lock.
        for (int attempt = 0; attempt < 100 && !locked; ++attempt) {
            locked = LockTable(*table);
            if (!locked)
                QTest::qWait(100);
        }
        QVERIFY(locked);
    }

    void lockHeldHereBlocksOtherConnectionsOnly()
    {
        auto table = openTable(*m_connection, QStringLiteral("RULES"));
        QVERIFY(LockTable(*table));
        // Locking twice still answers true, and the single UnlockTable below is enough to free it.
        QVERIFY(LockTable(*table)); // again: still held, nothing stacked
        QVERIFY(tryWrite(*table).isEmpty());
        // A second table object on the same connection, opened with the lowercase name, shares the
        // lock and may write.
        auto sameConnection = openTable(*m_connection, QStringLiteral("rules"));
        QVERIFY(tryWrite(*sameConnection).isEmpty());

        // A second connection to the same database counts as a different holder and is refused.
        auto other = m_database->connect();
        auto theirs = openTable(*other, QStringLiteral("RULES"));
        QVERIFY(!LockTable(*theirs));
        QVERIFY(tryWrite(*theirs).contains(QStringLiteral("gesperrt")));

        UnlockTable(*table);
        QVERIFY(!IsTableLocked(*table));
        // This is the third row written: two from this connection above plus this one, hence the
        // count of 3 at the end.
        QVERIFY(tryWrite(*theirs).isEmpty());
        QVERIFY(LockTable(*theirs));
        // Now the other connection holds the lock, so this side's table is refused in turn.
        QVERIFY(!LockTable(*table));
        // Closing ends the lock.
        theirs->close();
        QVERIFY(LockTable(*table));
        QCOMPARE(table->recordCount(), 3);
    }

    void lockedTableCannotBeEmptiedByOthers()
    {
        QVERIFY(startHolder(QStringLiteral("RULES")));
        auto table = openTable(*m_connection, QStringLiteral("RULES"));
        // The macro only checks the exception type; the repeated call below checks that the code
        // is 5035.
        QVERIFY_THROWS_EXCEPTION(Error, table->emptyTable());
        try {
            table->emptyTable();
        } catch (const Error &error) {
            QCOMPARE(error.code(), 5035);
        }
    }
};

QTEST_GUILESS_MAIN(TestTableLock)
#include "tst_tablelock.moc"
