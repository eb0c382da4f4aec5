// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules a booking holds in memory follow every change of a rule table: made on the same
// connection, on another connection or by another process.

#include "calc/adressexinfo.h"
#include "common/rulechanges.h"
#include "common/testdatabase.h"
#include "rules/provisionsget.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "store/dialect.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "suite/ordermodule.h"
#include "suite/suiteschema.h"
#include "util/clock.h"
#include "util/country.h"

#include <QProcess>
#include <QtTest>

using namespace prov;

namespace {

// Who changes the rules: the booking connection itself, a second connection, or the separate
// prov-rulewriter process.
enum class Writer { SameConnection, OtherConnection, OtherProcess };

/// Commission and explanation lines by order number.
using Bookings = QMap<int, QPair<double, QStringList>>;

// Books each order number with bookOrder and keeps its commission and explanation lines, so
// comparing two Bookings compares both for every order.
Bookings bookAll(Connection &connection, const QList<int> &numbers)
{
    Bookings bookings;
    for (int number : numbers) {
        const TAdressExInfo info = bookOrder(connection, number, true);
        bookings.insert(number, {info.Vertreter_Provision, info.ProvisionsInfo});
    }
    return bookings;
}

} // namespace

Q_DECLARE_METATYPE(Writer)

class TestRuleCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Filled by init for the fresh database that each test gets.
    QList<int> m_numbers; ///< invoices and credit notes with a representative

private Q_SLOTS:
    // Each test gets a new database with demo data and a fixed clock, so changes made by one test
    // do not reach the next.
    void init()
    {
        Clock::setFixedNow(QDateTime(QDate(2025, 6, 30), QTime(9, 0)));
        countrySettings() = CountrySettings();
        registerRuleClasses();
        m_db = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_db);
        const std::unique_ptr<Connection> connection = m_db->connect();
        GenerateDemoData(*connection, {40, 3});
        Table orders(connection.get());
        orders.setTableName(QString::fromLatin1(AuftraegeTableName));
        orders.open();
        orders.setIndexName(QStringLiteral("ID"));
        m_numbers.clear();
        for (orders.first(); !orders.eof(); orders.next()) {
            const int pot = orders.fieldByName(QStringLiteral("POT")).asInteger();
            if (pot != PotInvoice && pot != PotCreditNote)
                continue;
            TAdressExInfo info;
            ReadOrderExInfo(orders, info);
            // Orders with a fixed order commission are left out, since that commission replaces
            // what the rules give and a rule change would not show.
            if (info.VertreterID > 0 && info.Vertreter_DirectProvsion == 0)
                m_numbers.append(orders.fieldByName(QStringLiteral("ID_ORDER")).asInteger());
        }
        // At least ten orders, so the checks that bookings changed have enough orders to work
        // with.
        QVERIFY(m_numbers.size() >= 10);
    }

    // Destroys the database made by init and releases the clock.
    void cleanup()
    {
        m_db.reset();
        Clock::setFixedNow({});
    }

    // Three rule tables times three writers gives nine rows.
    void changedRuleReachesNextBooking_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Writer>("writer");
        for (const char *table : {ProvItemsTableName, ProvItemsGlobalTableName, ProvItemsGlobal2TableName}) {
            QTest::addRow("%s, same connection", table) << QString::fromLatin1(table) << Writer::SameConnection;
            QTest::addRow("%s, other connection", table) << QString::fromLatin1(table) << Writer::OtherConnection;
            QTest::addRow("%s, other process", table) << QString::fromLatin1(table) << Writer::OtherProcess;
        }
    }

    void changedRuleReachesNextBooking()
    {
        QFETCH(QString, table);
        QFETCH(Writer, writer);
        const std::unique_ptr<Connection> booker = m_db->connect();
        const Bookings before = bookAll(*booker, m_numbers);
        // The second round runs on the same connection, so it comes from the rules held in memory,
        // and must match the first.
        QCOMPARE(bookAll(*booker, m_numbers), before); // from the rules held in memory

        switch (writer) {
        case Writer::SameConnection:
            test::ChangeRules(*booker, table, 13.7);
            break;
        case Writer::OtherConnection:
            test::ChangeRules(*m_db->connect(), table, 13.7);
            break;
        case Writer::OtherProcess: {
            QProcess process;
            // The writer program is looked for in PROV_BIN_DIR; the row is skipped when it is not
            // there.
            const QString program = QDir(qEnvironmentVariable("PROV_BIN_DIR")).filePath(QStringLiteral("prov-rulewriter"));
            if (!QFile::exists(program))
                QSKIP("prov-rulewriter is not built (PROV_BIN_DIR)");
            // Arguments: the database location, the table and the value to write.
            process.start(program, {m_db->location(), table, QStringLiteral("13.7")});
            QVERIFY2(process.waitForFinished(60000), "prov-rulewriter did not finish");
            QCOMPARE(process.exitCode(), 0);
            break;
        }
        }

        const Bookings after = bookAll(*booker, m_numbers);
        // What a process that reads the rules afresh books.
        const Bookings expected = bookAll(*m_db->connect(), m_numbers);
        // The booker must agree with a new connection and differ from before, so the change was
        // both seen and had an effect.
        QCOMPARE(after, expected);
        QVERIFY(after != before);
    }

    // A rule table made anew after the rules were read carries no change triggers at first; the
    // bookings must still see its rows.
    void recreatedRuleTableIsRead()
    {
        // The table is removed and made anew by a writer whose connection is closed before the
        // next booking.
        const std::unique_ptr<Connection> booker = m_db->connect();
        const Bookings before = bookAll(*booker, m_numbers);
        {
            const std::unique_ptr<Connection> writer = m_db->connect();
            RemoveTable(*writer, QString::fromLatin1(ProvItemsGlobalTableName));
            QVERIFY_THROWS_NO_EXCEPTION(TProvisionsGlobalInfo().CreateTables(*writer));
        }
        const Bookings withoutArticleEntries = bookAll(*booker, m_numbers);
        QCOMPARE(withoutArticleEntries, bookAll(*m_db->connect(), m_numbers));
        QVERIFY(withoutArticleEntries != before);
        // A later change of another rule table must still reach the booker after the recreation.
        test::ChangeRules(*m_db->connect(), QString::fromLatin1(ProvItemsTableName), 4.2);
        QCOMPARE(bookAll(*booker, m_numbers), bookAll(*m_db->connect(), m_numbers));
    }

    // The bookings read the rules' change stamp along with the order; without the counter they
    // go on with the rules as the tables give them.
    void bookingsGoOnWithoutTheCounterTable()
    {
        // With PROVCHANGES removed and no rule changed, each of three rounds must give exactly the
        // bookings from before.
        const std::unique_ptr<Connection> booker = m_db->connect();
        const Bookings before = bookAll(*booker, m_numbers);
        RemoveTable(*m_db->connect(), QStringLiteral("PROVCHANGES"));
        for (int round = 0; round < 3; ++round)
            QCOMPARE(bookAll(*booker, m_numbers), before);
    }

    // A rule table renamed away takes its triggers along; one made anew under its name has none.
    void renamedRuleTableIsNoticed()
    {
        // The article table is renamed away and made anew empty, so the bookings must change.
        const std::unique_ptr<Connection> booker = m_db->connect();
        const Bookings before = bookAll(*booker, m_numbers);
        {
            const std::unique_ptr<Connection> writer = m_db->connect();
            const Dialect &dialect = writer->dialect();
            // storedName and quoteName give the table name as the database stores it and in quoted
            // form.
            const QString renamed = dialect.storedName(QStringLiteral("PROVITEMSGLOBAL_ALT"));
            writer->execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                                .arg(dialect.quoteName(dialect.storedName(QString::fromLatin1(ProvItemsGlobalTableName))),
                                     dialect.quoteName(renamed)));
            // Its indexes keep their names, which the table made anew needs.
            QSqlQuery indexes = writer->execute(
                m_db->isPostgres() ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = ? AND indexname NOT LIKE '%pkey'")
                                   : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
                {renamed});
            QStringList drops;
            while (indexes.next())
                drops.append(QStringLiteral("DROP INDEX %1").arg(dialect.quoteName(indexes.value(0).toString())));
            // The index names are collected first and the query is finished before the DROP
            // statements run on the same connection.
            indexes.finish();
            for (const QString &drop : std::as_const(drops))
                writer->execute(drop);
            QVERIFY_THROWS_NO_EXCEPTION(TProvisionsGlobalInfo().CreateTables(*writer));
        }
        const Bookings withoutArticleEntries = bookAll(*booker, m_numbers);
        QCOMPARE(withoutArticleEntries, bookAll(*m_db->connect(), m_numbers));
        QVERIFY(withoutArticleEntries != before);
    }

    // An empty table name means dropping the triggers of every rule table; the other rows drop
    // those of one table alone.
    void droppedTriggersAreNoticed_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("every rule table") << QString();
        for (const char *table : {ProvItemsTableName, ProvItemsGlobalTableName, ProvItemsGlobal2TableName})
            QTest::addRow("%s alone", table) << QString::fromLatin1(table);
    }

    // Without its triggers a rule table's changes move no counter: the bookings must notice that
    // the triggers are gone, whoever dropped them, also those of one table alone.
    void droppedTriggersAreNoticed()
    {
        QFETCH(QString, table);
        const std::unique_ptr<Connection> booker = m_db->connect();
        const Bookings before = bookAll(*booker, m_numbers);
        QCOMPARE(bookAll(*booker, m_numbers), before);
        {
            const std::unique_ptr<Connection> other = m_db->connect();
            const Dialect &dialect = other->dialect();
            QSqlQuery triggers = other->execute(
                m_db->isPostgres()
                    ? QStringLiteral("SELECT t.tgname, c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                     "WHERE t.tgname LIKE 'provchg%'")
                    : QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'provchg%'"));
            QStringList drops;
            while (triggers.next()) {
                // Table names are compared without case, since the catalog may hold them in
                // another case than the constants.
                if (!table.isEmpty() && triggers.value(1).toString().compare(table, Qt::CaseInsensitive) != 0)
                    continue;
                const QString name = dialect.quoteName(triggers.value(0).toString());
                // Postgres needs the table in DROP TRIGGER; SQLite takes the trigger name alone.
                drops.append(m_db->isPostgres()
                                 ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, dialect.quoteName(triggers.value(1).toString()))
                                 : QStringLiteral("DROP TRIGGER %1").arg(name));
            }
            triggers.finish();
            // At least one trigger must have been found, or the test would prove nothing.
            QVERIFY(!drops.isEmpty());
            for (const QString &drop : std::as_const(drops))
                other->execute(drop);
            // A change that no counter tells of.
            test::ChangeRules(*other, table.isEmpty() ? QString::fromLatin1(ProvItemsGlobalTableName) : table, 13.7);
        }
        const Bookings after = bookAll(*booker, m_numbers);
        // The booker must agree with a new connection and must have changed.
        QCOMPARE(after, bookAll(*m_db->connect(), m_numbers));
        QVERIFY(after != before);
    }
};

QTEST_GUILESS_MAIN(TestRuleCache)
#include "tst_rulecache.moc"
