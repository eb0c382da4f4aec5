// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/clirunner.h"
#include "common/testdatabase.h"
#include "journal/journal.h"
#include "store/connection.h"
#include "util/clock.h"
#include "util/error.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QtTest>

using namespace prov;

namespace {

// Builds a rule change on the representative keyed by \p adressId, with a single value under
// "Satz" in both the before and the after map.
JournalChange rateChange(int adressId, const QString &before, const QString &after)
{
    JournalChange change{JournalAction::RuleChanged, JournalObject::Representative, QString::number(adressId)};
    change.adressId = adressId;
    change.before = {{QStringLiteral("Satz"), before}};
    change.after = {{QStringLiteral("Satz"), after}};
    return change;
}

// appendToJournal refuses to write outside a transaction (see entryOnlyWithItsChange), so each
// plain append in these tests is wrapped in one and committed before the journal is read.
void appendCommitted(Connection &connection, const QList<JournalChange> &changes)
{
    Transaction transaction(connection);
    appendToJournal(connection, changes);
    transaction.commit();
}

} // namespace

// Each case starts from an empty journal on a fresh database, and fixed clock times make entry
// times and the date filters predictable.
class TestJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void entriesCarryWhoWhenAndWhat();
    void filtersSelectEntries_data();
    void filtersSelectEntries();
    void entryOnlyWithItsChange();
    void rolledBackChangeLeavesNoEntry();
    void chainSpansConnections();
    void hashCoversStoredText_data();
    void hashCoversStoredText();
    void changesAreRefused_data();
    void changesAreRefused();
    void verifyFindsTampering_data();
    void verifyFindsTampering();

private:
    // Runs \p sql with the engine's own command-line tool; returns its exit code.
    int runEngineTool(const QString &sql, QString *errorText = nullptr);

    std::unique_ptr<test::TestDatabase> m_database;
    std::unique_ptr<Connection> m_connection;
};

// A new database for every test function is why the first entry of each case has number 1 and an
// empty previous hash.
void TestJournal::init()
{
    m_database = std::make_unique<test::TestDatabase>();
    PROV_REQUIRE_DATABASE(*m_database);
    m_connection = m_database->connect();
    // This name is recorded as each entry's program; hashCoversStoredText replaces it with its own
    // text.
    setJournalProgram(QStringLiteral("tst_journal"));
}

// The fixed time is cleared so that no later test inherits it, and the connection is dropped
// before the database it was opened on.
void TestJournal::cleanup()
{
    Clock::setFixedNow({});
    m_connection.reset();
    m_database.reset();
}

int TestJournal::runEngineTool(const QString &sql, QString *errorText)
{
    QProcess tool;
    // With -X psql skips the user's startup file, and ON_ERROR_STOP makes a failing statement end
    // with a non-zero exit; sqlite3 opens the database file in the test's data folder directly.
    if (m_database->isPostgres())
        tool.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                                            QStringLiteral("ON_ERROR_STOP=1"), m_database->location(), QStringLiteral("-c"), sql});
    else
        tool.start(QStringLiteral("sqlite3"), {m_database->dataDir() + QStringLiteral("/zontu.db"), sql});
    // A tool that runs past a minute counts as failed with -1, and its error text is then not
    // collected.
    if (!tool.waitForFinished(60000))
        return -1;
    if (errorText)
        *errorText = QString::fromLocal8Bit(tool.readAllStandardError());
    // A crash gives -2, so callers that test for non-zero see it as a failure too.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -2;
}

void TestJournal::entriesCarryWhoWhenAndWhat()
{
    // At an offset of 3600 seconds, 10:15:30 local is 09:15:30 UTC. The entry keeps that UTC time
    // with milliseconds plus the offset in minutes, and journalTimeText turns both back into local
    // time with a +01:00 suffix.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 1), QTime(10, 15, 30), QTimeZone(3600)));
    JournalChange change = rateChange(17, QStringLiteral("5,00"), QStringLiteral("7,50"));
    // Umlauts, the euro sign, a dash and a CJK character check that the after map survives storing
    // and reading unchanged.
    change.after.insert(QStringLiteral("Notiz"), QStringLiteral("Grüße, 5 € – 中"));
    appendCommitted(*m_connection, {change});

    const QList<JournalEntry> entries = readJournal(*m_connection);
    QCOMPARE(entries.size(), 1);
    const JournalEntry &entry = entries.first();
    QCOMPARE(entry.number, 1);
    QCOMPARE(entry.utcTime, QStringLiteral("2026-03-01T09:15:30.000Z"));
    QCOMPARE(entry.offsetMinutes, 60);
    QCOMPARE(journalTimeText(entry), QStringLiteral("01.03.2026 10:15:30 +01:00"));
    QVERIFY(!entry.login.isEmpty());
    QVERIFY(!entry.host.isEmpty());
    QCOMPARE(entry.program, QStringLiteral("tst_journal"));
    QCOMPARE(entry.change.action, JournalAction::RuleChanged);
    QCOMPARE(entry.change.objectKind, JournalObject::Representative);
    QCOMPARE(entry.change.objectKey, QStringLiteral("17"));
    QCOMPARE(entry.change.adressId, 17);
    QCOMPARE(entry.change.before, change.before);
    QCOMPARE(entry.change.after, change.after);
    // The first entry of a chain has no predecessor, so its previous hash is empty.
    QVERIFY(entry.previousHash.isEmpty());
    // The hash has 64 characters because SHA-256 gives 32 bytes, each written as two hex digits.
    QCOMPARE(entry.hash.size(), 64);
    QVERIFY(verifyJournal(*m_connection).intact());
}

void TestJournal::filtersSelectEntries_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("adressId");
    QTest::addColumn<int>("orderNumber");
    QTest::addColumn<QList<qint64>>("numbers");

    // filtersSelectEntries writes entries 1 to 4 on 10 Jan, 20 Jan, 1 Feb and 2 Feb 2026. A null
    // date leaves that end open, and 0 leaves the address or order unfiltered.
    QTest::newRow("all") << QDate() << QDate() << 0 << 0 << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("from") << QDate(2026, 2, 1) << QDate() << 0 << 0 << QList<qint64>{3, 4};
    // Entry 2 lies at 23:30 on the end day and still counts, so the end date covers its whole day.
    QTest::newRow("to, day included") << QDate() << QDate(2026, 1, 20) << 0 << 0 << QList<qint64>{1, 2};
    QTest::newRow("one day") << QDate(2026, 2, 1) << QDate(2026, 2, 1) << 0 << 0 << QList<qint64>{3};
    // Entry 1 is the rule change on address 5, and entry 3 is the payout whose address field is 5.
    QTest::newRow("address") << QDate() << QDate() << 5 << 0 << QList<qint64>{1, 3};
    QTest::newRow("order") << QDate() << QDate() << 0 << 1001 << QList<qint64>{3};
    // Address 9 has only entry 2 and order 1001 only entry 3; the filters combine, so nothing is
    // left.
    QTest::newRow("address and order") << QDate() << QDate() << 9 << 1001 << QList<qint64>{};
}

void TestJournal::filtersSelectEntries()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, adressId);
    QFETCH(int, orderNumber);
    QFETCH(QList<qint64>, numbers);

    // The two payouts are built field by field as action, object kind, key, address and order
    // number; the second payout has no address.
    const QList<std::pair<QDate, JournalChange>> written{
        {QDate(2026, 1, 10), rateChange(5, QStringLiteral("1"), QStringLiteral("2"))},
        {QDate(2026, 1, 20), rateChange(9, QStringLiteral("1"), QStringLiteral("3"))},
        {QDate(2026, 2, 1), {JournalAction::PayoutMarked, JournalObject::Order, QStringLiteral("1001"), 5, 1001}},
        {QDate(2026, 2, 2), {JournalAction::PayoutMarked, JournalObject::Order, QStringLiteral("1002"), 0, 1002}},
    };
    for (const auto &[day, change] : written) {
        // Each entry is written at 23:30 of its day in its own committed transaction, so the
        // numbers follow this list's order.
        Clock::setFixedNow(QDateTime(day, QTime(23, 30)));
        appendCommitted(*m_connection, {change});
    }
    QList<qint64> found;
    for (const JournalEntry &entry : readJournal(*m_connection, {from, to, adressId, orderNumber}))
        found.append(entry.number);
    QCOMPARE(found, numbers);
}

void TestJournal::entryOnlyWithItsChange()
{
    // Outside a transaction and in one on private tables an entry could stand without its change.
    QVERIFY_THROWS_EXCEPTION(Error, appendToJournal(*m_connection, rateChange(1, QStringLiteral("1"), QStringLiteral("2"))));
    {
        // This transaction covers only private tables, and the journal refuses it just as it
        // refuses having no transaction at all.
        Transaction privateOnly(*m_connection, Transaction::Scope::PrivateTables);
        QVERIFY_THROWS_EXCEPTION(Error, appendToJournal(*m_connection, rateChange(1, QStringLiteral("1"), QStringLiteral("2"))));
    }
    // Neither refused append left an entry behind.
    QVERIFY(readJournal(*m_connection).isEmpty());
}

void TestJournal::rolledBackChangeLeavesNoEntry()
{
    appendCommitted(*m_connection, {rateChange(1, QStringLiteral("1"), QStringLiteral("2"))});
    {
        // The transaction is left without a commit, so its end rolls the entry back.
        Transaction transaction(*m_connection);
        appendToJournal(*m_connection, rateChange(1, QStringLiteral("2"), QStringLiteral("3")));
    }
    // If the rolled-back entry had used up a number or a hash, this change would not link directly
    // to the first one.
    appendCommitted(*m_connection, {rateChange(1, QStringLiteral("2"), QStringLiteral("4"))});
    const QList<JournalEntry> entries = readJournal(*m_connection);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).change.after.value(QStringLiteral("Satz")).toString(), QStringLiteral("4"));
    // The chain runs from the first entry to this change with no trace of the rolled-back one.
    QCOMPARE(entries.at(1).previousHash, entries.at(0).hash);
    QVERIFY(verifyJournal(*m_connection).intact());
}

void TestJournal::chainSpansConnections()
{
    // This is a second connection to the same database. Each round appends one entry through the
    // first connection and two through the second.
    const std::unique_ptr<Connection> other = m_database->connect();
    for (int i = 0; i < 3; ++i) {
        appendCommitted(*m_connection, {rateChange(1, QString::number(i), QString::number(i + 1))});
        appendCommitted(*other, {rateChange(2, QString::number(i), QString::number(i + 1)),
                                 rateChange(3, QString::number(i), QString::number(i + 1))});
    }
    const JournalCheck check = verifyJournal(*m_connection);
    QVERIFY2(check.intact(), qPrintable(check.reason));
    // Three rounds of one plus two entries make 9, all in one chain.
    QCOMPARE(check.entries, 9);
}

void TestJournal::hashCoversStoredText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Bernd Braun 4711");
    QTest::newRow("quote and backslash") << QStringLiteral("say \"no\" \\ C:\\temp");
    QTest::newRow("slash and markup") << QStringLiteral("/tmp/a.pdf <b>&amp;</b>");
    QTest::newRow("control characters") << QStringLiteral("tab\there\nline\x01\x1f\x7f end");
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße, 5 € – 中 \U0001F600");
}

// The hash is SHA-256 over the compact JSON array of the stored values as text (the hash itself
// left out): journals written earlier must verify the same way, whatever characters they hold.
void TestJournal::hashCoversStoredText()
{
    QFETCH(QString, text);
    // The program name enters the hash too, so it carries the test text as well, like the old rate
    // and the object key.
    setJournalProgram(text);
    JournalChange change = rateChange(17, text, QStringLiteral("7,50"));
    change.objectKey = text;
    // An entry written first makes the tested entry carry a non-empty previous hash.
    appendCommitted(*m_connection, {rateChange(1, QStringLiteral("1"), QStringLiteral("2")), change});

    const QList<JournalEntry> entries = readJournal(*m_connection);
    QCOMPARE(entries.size(), 2);
    const JournalEntry &entry = entries.at(1);
    QCOMPARE(entry.change.objectKey, text);
    QCOMPARE(entry.program, text);
    QJsonArray stored;
    // The hash is computed over these fourteen values in this order, with numbers as decimal text
    // and before and after as their stored text.
    for (const QString &value : {QString::number(entry.number), entry.utcTime, QString::number(entry.offsetMinutes), entry.login,
                                 entry.host, entry.program, entry.change.action, entry.change.objectKind, entry.change.objectKey,
                                 QString::number(entry.change.adressId), QString::number(entry.change.orderNumber),
                                 entry.beforeText, entry.afterText, entry.previousHash})
        stored.append(value);
    // The test passes only if the journal escaped quotes, backslashes, control and non-ASCII
    // characters just as QJsonDocument does in its compact form.
    const QByteArray expected =
        QCryptographicHash::hash(QJsonDocument(stored).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256).toHex();
    // toHex gives lowercase hex, which the stored hash must match exactly.
    QCOMPARE(entry.hash, QString::fromLatin1(expected));
    QVERIFY(verifyJournal(*m_connection).intact());
}

void TestJournal::changesAreRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("update") << QStringLiteral("UPDATE provjournal SET aktion = 'x'");
    QTest::newRow("delete") << QStringLiteral("DELETE FROM provjournal");
}

void TestJournal::changesAreRefused()
{
    QFETCH(QString, sql);
    appendCommitted(*m_connection, {rateChange(1, QStringLiteral("1"), QStringLiteral("2"))});
    // The hash is kept to show afterwards that the refused statement changed nothing.
    const QString before = readJournal(*m_connection).first().hash;

    // Through the program's connection and through the engine's own tool.
    QVERIFY_THROWS_EXCEPTION(Error, m_connection->execute(sql));
    QString toolError;
    // The tool bypasses the program but not the database's own guard, so it must fail too, with
    // the guard's message in its error output.
    QVERIFY(runEngineTool(sql, &toolError) != 0);
    QVERIFY2(toolError.contains(QStringLiteral("Journal nimmt nur neue Einträge an")), qPrintable(toolError));
    // TRUNCATE is tried only on PostgreSQL, since SQLite has no such statement.
    if (m_database->isPostgres())
        QVERIFY(runEngineTool(QStringLiteral("TRUNCATE provjournal")) != 0);

    const QList<JournalEntry> entries = readJournal(*m_connection);
    QCOMPARE(entries.size(), 1);
    // A single entry with its old hash shows that no statement got through.
    QCOMPARE(entries.first().hash, before);
}

void TestJournal::verifyFindsTampering_data()
{
    // Written past the guards, as someone with the database's own tools could: the triggers are
    // switched off first.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("brokenAt");
    // brokenAt is the entry number the verification must name; the untouched row expects no break
    // and does not use it.
    QTest::newRow("untouched") << QString() << qint64(0);
    // Entry 2's new values no longer match its stored hash.
    QTest::newRow("altered") << QStringLiteral("UPDATE provjournal SET neu = '{\"Satz\":\"9\"}' WHERE nr = 2") << qint64(2);
    // Entry 2's hash is replaced by its previous hash, so it no longer matches its own content.
    QTest::newRow("altered hash") << QStringLiteral("UPDATE provjournal SET hash = vorhash WHERE nr = 2") << qint64(2);
    // With entry 2 gone, entry 3's previous hash points at no remaining entry, so the break shows
    // at 3.
    QTest::newRow("removed") << QStringLiteral("DELETE FROM provjournal WHERE nr = 2") << qint64(3);
    // Entry 2 becomes the first entry but still carries entry 1's hash as its previous hash.
    QTest::newRow("removed first") << QStringLiteral("DELETE FROM provjournal WHERE nr = 1") << qint64(2);
    // Copies entry 3 under number %1 with %2 as its previous hash. The copy keeps entry 3's hash,
    // which was computed for number 3 and not for the copy's number.
    const QString copy = QStringLiteral("INSERT INTO provjournal (nr, zeit_utc, zeit_offset, benutzer, rechner, programm, aktion, "
                                        "objekt, schluessel, adress_id, auftrag, alt, neu, vorhash, hash) "
                                        "SELECT %1, zeit_utc, zeit_offset, benutzer, rechner, programm, aktion, objekt, schluessel, "
                                        "adress_id, auftrag, alt, neu, %2, hash FROM provjournal WHERE nr = 3");
    // Number 4 follows entry 3 with entry 3's hash as its previous hash, so the link fits, yet its
    // own hash does not match its content.
    QTest::newRow("inserted at the end") << copy.arg(QStringLiteral("4"), QStringLiteral("hash")) << qint64(4);
    // Number 0 with an empty previous hash looks like a first entry, but it is caught at 0.
    QTest::newRow("inserted in front") << copy.arg(QStringLiteral("0"), QStringLiteral("''")) << qint64(0);
}

void TestJournal::verifyFindsTampering()
{
    QFETCH(QString, sql);
    QFETCH(qint64, brokenAt);
    // The verification runs through the command-line program, so the case is skipped when that
    // program is absent.
    if (test::cliProgram().isEmpty())
        QSKIP("provisions-cli is not built");
    for (int i = 1; i <= 3; ++i)
        appendCommitted(*m_connection, {rateChange(i, QString::number(i), QString::number(i + 1))});
    if (!sql.isEmpty()) {
        // PostgreSQL switches off the user triggers on the table. SQLite has no such switch, so
        // its two guard triggers are dropped, and the next case's fresh database has them again.
        const QString unguarded = m_database->isPostgres()
            ? QStringLiteral("ALTER TABLE provjournal DISABLE TRIGGER USER; %1;").arg(sql)
            : QStringLiteral("DROP TRIGGER provjournal_append_only_update; DROP TRIGGER provjournal_append_only_delete; %1;").arg(sql);
        QString toolError;
        QVERIFY2(runEngineTool(unguarded, &toolError) == 0, qPrintable(toolError));
    }

    // The command-line verification reaches the database through its location, not through this
    // test's connection.
    const test::CliResult result = test::runCli({QStringLiteral("journal"), m_database->location(), QStringLiteral("--verify")});
    if (sql.isEmpty()) {
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("3 Einträge")), qPrintable(result.out));
        return;
    }
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("Eintrag %1 ").arg(brokenAt)), qPrintable(result.err));
    // The library's check on the test connection must name the same entry as the command-line
    // program.
    QCOMPARE(verifyJournal(*m_connection).brokenAt, std::optional<qint64>(brokenAt));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
