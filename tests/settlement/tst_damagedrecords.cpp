// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The commands on records the module did not write itself: other decimal separators, items of the
// order module, damaged contents, an order table without its record field.

#include "common/clirunner.h"
#include "olderordertable.h"
#include "settlementfixture.h"
#include "store/blob.h"
#include "suite/suiteschema.h"
#include "util/inifile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

/// The items of order \p orderId's stored record.
TAdressExInfoDatas storedItems(SettlementFixture &f, int orderId)
{
    // storedRecords() reads the EXTB bytes of every order; the ones for orderId are inflated and
    // split into their tagged items.
    return ReadItemStream(inflateStoredBytes(f.storedRecords().value(orderId)));
}

/// The items of \p items other than the tags in \p changed, in their order.
TAdressExInfoDatas without(const TAdressExInfoDatas &items, std::initializer_list<int> changed)
{
    // Keeps the items whose tag is not in changed, in their stored order; e.g. tags 16, 17, 20
    // with changed {17} give 16, 20.
    TAdressExInfoDatas rest;
    for (const TAdressExInfoData &item : items) {
        if (std::find(changed.begin(), changed.end(), item.DataType) == changed.end())
            rest.append(item);
    }
    return rest;
}

// Compares size first, so at() never goes past the end of actual; then tag and text pairwise. On
// failure QCOMPARE returns from this helper only, but the failure is still recorded for the
// running test.
void compareItems(const TAdressExInfoDatas &actual, const TAdressExInfoDatas &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(actual.at(i).DataType, expected.at(i).DataType);
        QCOMPARE(actual.at(i).SimpleData, expected.at(i).SimpleData);
    }
}

} // namespace

// Each test fills a fixture database, closes its connection, runs provisions-cli on the directory
// and then reconnects to check what the command stored.
class TestDamagedRecords : public QObject
{
    Q_OBJECT

    int m_anna = 0;

    // The first call in a test creates Anna and her PROVITEMS entry; later calls reuse m_anna, so
    // every order of a test belongs to her. Each order is an unpaid invoice of 1 March 2010 with
    // one info line.
    int addOrder(SettlementFixture &f, int number, double provision)
    {
        if (!m_anna) {
            m_anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
            f.addEntitled(m_anna, QStringLiteral("Anna Alpha"), st_none);
        }
        return f.addOrder({number, QDate(2010, 3, 1), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde"), m_anna,
                           QStringLiteral("Anna Alpha"), provision, 0, false, false, {QStringLiteral("Umsatz")}});
    }

private Q_SLOTS:
    // Every test runs the CLI, so the whole class is skipped when no program path is known.
    void initTestCase()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    // Each test builds a new fixture database, so Anna has to be created again there.
    void init() { m_anna = 0; }

    // Records written with a decimal comma are paid out after the switch to Swiss settings (a point):
    // the amounts read and stay as they were stored.
    void payoutAfterSwitchingToSwissSettings()
    {
        // Writes a record with Anna's commission 12.5, switches the country setting, then settles
        // and pays out through the CLI.
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int order = addOrder(f, 7001, 12.5);
        const TAdressExInfoDatas before = storedItems(f, order);
        // Writes COUNTRY = 0 in section EURO of ALTEURO.INI in the program directory; after this
        // the CLI reports amounts in SFr., as the expected output below shows.
        IniFile ini(f.database.programDir() + QStringLiteral("/ALTEURO.INI"));
        ini.writeInteger(QStringLiteral("COUNTRY"), QStringLiteral("EURO"), 0);
        ini.save();
        const QString dir = f.database.location();
        // Closes the fixture's connection so the test holds no open connection while the CLI works
        // on the same data.
        f.connection.reset();

        CliResult result = runCli({QStringLiteral("settle"), dir, QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 0);
        // The JSON shows the commission 12.5 with a point, read from the record written before the
        // switch.
        QVERIFY2(result.out.contains(QStringLiteral("\"Vertreter_Provision\": 12.5")), qPrintable(result.out));
        result = runCli({QStringLiteral("payout"), dir, QStringLiteral("--all")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The exact text, spacing included: 12.50 paid, 0.00 open, one order paid out with net
        // equal to gross.
        QCOMPARE(result.out, QStringLiteral("Summe Netto - bezahlt:   12.50 SFr.\nSumme Netto - Offen:   0.00 SFr.\n"
                                            "In diesem Lauf ausgezahlt: 1 Auftrag, Netto:   12.50 SFr. - Brutto:   12.50 SFr.\n"));

        f.connection = f.database.connect();
        const TAdressExInfoDatas after = storedItems(f, order);
        // Tags 17 and 21 are the ones payout may rewrite; every other item must keep its place and
        // text.
        compareItems(without(after, {17, 21}), without(before, {17, 21}));
        const TAdressExInfo record = f.orderRecord(order);
        QCOMPARE(record.Vertreter_Provision, 12.5);
        QVERIFY(record.Vertreter_Provision_IsClose);
    }

    // Items of the order module (tag 100) and of tags this module does not know survive payout and
    // booking where they stood.
    void unknownItemsSurvive_data()
    {
        // Each row gives the command with its options and the tags that command may rewrite; a
        // booking may change 16, 17, 20 and 21.
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QList<int>>("changedTags");
        QTest::newRow("payout --order") << QStringList{QStringLiteral("payout"), QStringLiteral("--order"), QStringLiteral("7002")}
                                        << QList<int>{17, 21};
        QTest::newRow("book") << QStringList{QStringLiteral("book"), QStringLiteral("--order"), QStringLiteral("7002")}
                              << QList<int>{16, 17, 20, 21};
    }

    // Adds items of tags 100, 777 and 142 at the front, at position 5 and at the end; after the
    // command every item outside the changed tags must stand where it stood, with the same text.
    void unknownItemsSurvive()
    {
        QFETCH(QStringList, command);
        QFETCH(QList<int>, changedTags);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int order = addOrder(f, 7002, 4.0);
        TAdressExInfoDatas stored = storedItems(f, order);
        stored.prepend({QStringLiteral("Zusatz 1\r\nZusatz 2\r\n"), 100});
        // insert(5) needs at least five items already in the record written by addOrder.
        stored.insert(5, {QStringLiteral("vom Auftragsmodul"), 777});
        stored.append({QStringLiteral("neuere Version"), 142});
        // Packed and stored as raw bytes, bypassing WriteOrderExInfo, so the foreign items reach
        // the database as given.
        f.storeRawRecord(order, deflateForStorage(WriteItemStream(stored)));
        f.connection.reset();

        // The directory goes right after the command name, e.g. {"book", dir, "--order", "7002"}.
        command.insert(1, f.database.location());
        const CliResult result = runCli(command);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));

        f.connection = f.database.connect();
        const TAdressExInfoDatas after = storedItems(f, order);
        TAdressExInfoDatas keptAfter, keptBefore;
        for (const TAdressExInfoData &item : after)
            if (!changedTags.contains(item.DataType))
                keptAfter.append(item);
        for (const TAdressExInfoData &item : std::as_const(stored))
            if (!changedTags.contains(item.DataType))
                keptBefore.append(item);
        compareItems(keptAfter, keptBefore);
    }

    // The order table is rebuilt without EXTB and holds order 7003; booking it must exit with code
    // 1, name the missing field and report nothing as booked.
    void bookRefusesWithoutRecordField()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        test::ReplaceOrdersByOlderTable(*f.connection);
        f.connection.reset();

        const CliResult result = runCli({QStringLiteral("book"), f.database.location(), QStringLiteral("--order"), QStringLiteral("7003")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("kein Feld EXTB")), qPrintable(result.err));
        QVERIFY(!result.out.contains(QStringLiteral("gebucht")));
    }

    // Orders whose record or (with a period chosen) date cannot be read are counted, never listed,
    // never paid out and never changed; a payout of everything that passed over some is no success.
    void passedOverOrders_data()
    {
        // Each row gives the kind of damage to order 7102, extra CLI options, how many orders are
        // expected passed over and how many rows listed; order 7101 stays intact, so listed is 2
        // only when nothing is passed over.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<int>("passedOver");
        QTest::addColumn<int>("listed");
        const QStringList year{QStringLiteral("--year"), QStringLiteral("2010")};
        QTest::newRow("damaged record") << QStringLiteral("record") << QStringList() << 1 << 1;
        QTest::newRow("damaged record, year chosen") << QStringLiteral("record") << year << 1 << 1;
        QTest::newRow("packed bomb") << QStringLiteral("bomb") << year << 1 << 1;
        QTest::newRow("no date, year chosen") << QStringLiteral("no date") << year << 1 << 1;
        QTest::newRow("no date, year ignored: listed") << QStringLiteral("no date") << QStringList() << 0 << 2;
        QTest::newRow("text for a date, year chosen") << QStringLiteral("text date") << year << 1 << 1;
        QTest::newRow("no date, other address") << QStringLiteral("no date, other address") << year << 0 << 1;
        QTest::newRow("nothing damaged") << QString() << year << 0 << 2;
        // A commission no amount can hold is no number: never summed, never paid.
        QTest::newRow("commission 1e308") << QStringLiteral("commission 1e308") << year << 1 << 1;
        QTest::newRow("commission 1e400") << QStringLiteral("commission 1e400") << year << 1 << 1;
        QTest::newRow("commission inf") << QStringLiteral("commission inf") << year << 1 << 1;
        QTest::newRow("commission nan") << QStringLiteral("commission nan") << year << 1 << 1;
        QTest::newRow("fixed commission -1e12") << QStringLiteral("fixed -1e12") << year << 1 << 1;
        QTest::newRow("commission at the limit") << QStringLiteral("commission 999999999999,99") << year << 0 << 2;
    }

    // Damages order 7102 as the row asks, then runs settle with JSON, settle as text and payout of
    // everything, each with the same selection and the same expected exit code.
    void passedOverOrders()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, selection);
        QFETCH(int, passedOver);
        QFETCH(int, listed);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        addOrder(f, 7101, 12.5);
        const int damaged = addOrder(f, 7102, 4.0);
        if (damage == QLatin1String("record")) {
            f.storeRawRecord(damaged, QByteArray("\x78\x01 kein Datensatz"));
        } else if (damage == QLatin1String("bomb")) {
            TAdressExInfo record;
            record.VertreterID = m_anna;
            // The record stream followed by MaxInflatedBlobSize zero bytes packs small, but once
            // inflated is larger than MaxInflatedBlobSize.
            f.storeRawRecord(damaged, deflateForStorage(record.SaveToStream(true) + QByteArray(MaxInflatedBlobSize, '\0')));
        } else if (damage.startsWith(QLatin1String("no date"))) {
            // The ID is bound as a parameter; only the damaged order loses its date.
            f.connection->execute(QStringLiteral("UPDATE Auftraege SET DATE = NULL WHERE ID = ?"), {damaged});
        } else if (damage.startsWith(QLatin1String("commission ")) || damage.startsWith(QLatin1String("fixed "))) {
            // Tags 16 and 14: the commission and the fixed commission.
            const int tag = damage.startsWith(QLatin1String("fixed ")) ? 14 : 16;
            TAdressExInfoDatas items = storedItems(f, damaged);
            for (TAdressExInfoData &item : items) {
                if (item.DataType == tag)
                    item.SimpleData = damage.section(QLatin1Char(' '), 1);
            }
            f.storeRawRecord(damaged, deflateForStorage(WriteItemStream(items)));
        } else if (damage == QLatin1String("text date")) {
            // On PostgreSQL DATE is a timestamp column that refuses text, so this row is skipped
            // there.
            if (f.database.isPostgres())
                QSKIP("a timestamp column holds no text");
            f.connection->execute(QStringLiteral("UPDATE Auftraege SET DATE = 'kaputt' WHERE ID = ?"), {damaged});
        }
        if (damage.endsWith(QLatin1String("other address"))) {
            // Listed for Anna only, so the order of Bert does not count.
            const int bert = f.addAddress(QStringLiteral("Bert"), QStringLiteral("Beta"));
            f.addEntitled(bert, QStringLiteral("Bert Beta"), st_none);
            TAdressExInfo record = f.orderRecord(damaged);
            record.VertreterID = bert;
            Table orders(f.connection.get());
            orders.setTableName(QStringLiteral("Auftraege"));
            orders.open();
            orders.setIndexName(QStringLiteral("ID"));
            QVERIFY(SeekKey(orders, QString::number(damaged), true));
            orders.edit();
            WriteOrderExInfo(orders, record);
            orders.post();
            // Lists only Anna's orders, so the damaged order, now Bert's, is outside the
            // selection: 0 passed over, 1 listed.
            selection << QStringLiteral("--address") << QString::number(m_anna);
        }
        // The bytes before any command, to show afterwards that a passed-over order was not
        // touched.
        const QByteArray storedBefore = f.storedRecords().value(damaged);
        const QString dir = f.database.location();
        f.connection.reset();
        // Any passed-over order makes every command end with code 3 instead of 0 and write the
        // note on stderr.
        const int expectedCode = passedOver > 0 ? 3 : 0;
        const QString note = passedOver > 0 ? QStringLiteral("1 Auftrag wurde übergangen: ") : QString();

        CliResult result = runCli(QStringList{QStringLiteral("settle"), dir, QStringLiteral("--json")} + selection);
        QCOMPARE(result.exitCode, expectedCode);
        const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("rows")).toArray().size(), listed);
        // toInt(-1) makes a missing passed_over key fail even in rows that expect 0.
        QCOMPARE(json.value(QStringLiteral("sums")).toObject().value(QStringLiteral("passed_over")).toInt(-1), passedOver);
        QCOMPARE(result.err.contains(note), true);

        // The text form mentions "übergangen" exactly when an order was passed over.
        result = runCli(QStringList{QStringLiteral("settle"), dir} + selection);
        QCOMPARE(result.exitCode, expectedCode);
        QCOMPARE(result.out.contains(QStringLiteral("übergangen")), passedOver > 0);

        result = runCli(QStringList{QStringLiteral("payout"), dir, QStringLiteral("--all")} + selection);
        QCOMPARE(result.exitCode, expectedCode);
        QVERIFY2(result.err.contains(note), qPrintable(result.err));
        f.connection = f.database.connect();
        // The order with the smallest ID must be paid out even when another one was passed over.
        QVERIFY(f.orderRecord(f.storedRecords().firstKey()).Vertreter_Provision_IsClose);
        if (passedOver > 0)
            QCOMPARE(f.storedRecords().value(damaged), storedBefore);
    }

    // A stored record that cannot be read is not replaced by a booking unless asked for.
    void bookOverAnUnreadableRecord_data()
    {
        // One row stores bytes that cannot be read, the other bytes that pack small but inflate
        // past MaxInflatedBlobSize.
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("damaged") << QByteArray("\x78\x01 kein Datensatz");
        TAdressExInfo record;
        record.VertreterID = 1;
        QTest::newRow("packed bomb") << deflateForStorage(record.SaveToStream(true) + QByteArray(MaxInflatedBlobSize, '\0'));
    }

    // Booking over the unreadable record must exit with code 1 and leave its bytes unchanged; with
    // --force it must succeed and replace them.
    void bookOverAnUnreadableRecord()
    {
        QFETCH(QByteArray, stored);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int order = addOrder(f, 7004, 4.0);
        f.storeRawRecord(order, stored);
        // The connection is closed before each CLI run and reopened only to read the stored bytes.
        f.connection.reset();
        const QStringList book{QStringLiteral("book"), f.database.location(), QStringLiteral("--order"), QStringLiteral("7004")};

        CliResult result = runCli(book);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("können nicht gelesen werden")), qPrintable(result.err));
        f.connection = f.database.connect();
        QCOMPARE(f.storedRecords().value(order), stored);
        f.connection.reset();

        result = runCli(book + QStringList{QStringLiteral("--force")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        f.connection = f.database.connect();
        QVERIFY(f.storedRecords().value(order) != stored);
    }
};

// Builds a main() without a GUI application that runs every private slot of the class.
QTEST_GUILESS_MAIN(TestDamagedRecords)
#include "tst_damagedrecords.moc"
