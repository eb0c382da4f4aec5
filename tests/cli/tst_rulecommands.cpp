// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// provisions-cli representative and entry: the rules kept without the window, each change
// journalled; a refused call changes nothing.

#include "common/clirunner.h"
#include "common/lockholder.h"
#include "journal/journal.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/rulekeeper.h"
#include "rules/rulesoverview.h"
#include "settlement/settlementfixture.h"

#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

int addArticle(SettlementFixture &f, const QString &bzk, const QString &artn)
{
    // Appends one row to ArtikelMain with the given BZK and ARTN, and returns the ID field as read
    // after post.
    Table articles(f.connection.get());
    articles.setTableName(QStringLiteral("ArtikelMain"));
    articles.open();
    articles.append();
    articles.fieldByName(QStringLiteral("BZK")).setString(bzk);
    articles.fieldByName(QStringLiteral("ARTN")).setString(artn);
    articles.post();
    return articles.fieldByName(QStringLiteral("ID")).asInteger();
}

QByteArray everyRule(Connection &connection)
{
    // Returns all rules as JSON bytes, so two snapshots taken before and after a call compare by
    // plain equality.
    return RulesOverviewJson(ReadRulesOverview(connection));
}

} // namespace

class TestRuleCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    void keepRulesWithoutTheWindow()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // Huber is made entitled, by sales at 5. Brandt has only an address and no rule.
        const int huber = f.addAddress(QStringLiteral("Eva"), QStringLiteral("Huber"));
        const int brandt = f.addAddress(QStringLiteral("Jan"), QStringLiteral("Brandt"));
        f.addEntitled(huber, QStringLiteral("Eva Huber"), st_none, prvm_fromSales, 5);
        const int hammer = addArticle(f, QStringLiteral("Hammer"), QStringLiteral("H-1"));
        const QString dir = f.database.location();
        const QString huberId = QString::number(huber);
        // Every check below reads the rules through this keeper on the test's own connection.
        RuleKeeper keeper(*f.connection);

        // 7,5 uses the German decimal comma. The output echoes it as 7,50 % and points to the
        // rebook command.
        CliResult result = runCli({"representative", dir, "--address", huberId, "--value", "7,5", "--tax", "high"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(QStringLiteral("Regel geändert.\n")), qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral("Wert: 7,50 %")), qPrintable(result.out));
        QVERIFY(result.out.contains(QStringLiteral("provisions-cli rebook")));
        // The stored rate is 7.5 and the input tax index is high.
        QCOMPARE(keeper.representative(huber)->Provision, 7.5);
        QCOMPARE(keeper.representative(huber)->VorsteuerIndex, st_high);

        // Shown without a change, from a database it only reads.
        result = runCli({"representative", dir, "--address", huberId});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("Name: Eva Huber")), qPrintable(result.out));
        // The absence of any Regel line shows that this call changed nothing.
        QVERIFY(!result.out.contains(QStringLiteral("Regel")));

        // Brandt has no rule yet, so this call creates one. Its info is filled with his first and
        // last name, Jan Brandt.
        result = runCli({"representative", dir, "--address", QString::number(brandt), "--method", "FIXED", "--value", "20"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(QStringLiteral("Regel angelegt.\n")), qPrintable(result.out));
        QCOMPARE(keeper.representative(brandt)->ProvisionsMethode, prvm_fix);
        QCOMPARE(keeper.representative(brandt)->Info, QStringLiteral("Jan Brandt"));

        // The inactive method removes the rule, so the keeper then finds none for Brandt.
        result = runCli({"representative", dir, "--address", QString::number(brandt), "--method", "inactive"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.out.contains(QStringLiteral("ist nicht provisionsberechtigt")));
        QVERIFY(!keeper.representative(brandt));

        // This entry value uses a point, while the representative value above used a comma; both
        // are read as decimals.
        result = runCli({"entry", dir, "--article", QString::number(hammer), "--type", "fixed", "--value", "1.5"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("Regel angelegt.")), qPrintable(result.out));
        // A second call on the same article changes only the end date. The type and value from the
        // first call are kept, as the checks below show.
        result = runCli({"entry", dir, "--article", QString::number(hammer), "--end", "31.12.2026"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("Ablauf: 31.12.2026")), qPrintable(result.out));
        const std::optional<TProvisionsEntry> entry = keeper.articleEntry(hammer);
        QVERIFY(entry);
        QCOMPARE(entry->Type, int(pit_fixPerUnit));
        QCOMPARE(entry->Value, 1.5);
        QCOMPARE(entry->ToDate, toDateTime(QDate(2026, 12, 31)));
        // BZ holds the article's BZK, Hammer.
        QCOMPARE(entry->BZ, QStringLiteral("Hammer"));

        // Group 0 is the settings' only group when the suite names none.
        result = runCli({"entry", dir, "--group", "0", "--value", "3", "--end", "none"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(keeper.groupEntry(0)->Value, 3.0);
        // --delete removes the group entry that the call just before created.
        result = runCli({"entry", dir, "--group", "0", "--delete"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(QStringLiteral("Regel gelöscht.\n")), qPrintable(result.out));
        QVERIFY(!keeper.groupEntry(0));

        QStringList journalled;
        // Each journal entry becomes program:action, in the order readJournal returns them.
        for (const JournalEntry &journal : readJournal(*f.connection))
            journalled << journal.program + QLatin1Char(':') + journal.change.action;
        // Seven entries, one per change. The second representative call only showed the rule and
        // wrote none.
        QCOMPARE(journalled, (QStringList{"provisions-cli representative:" + JournalAction::RuleChanged,
                                          "provisions-cli representative:" + JournalAction::RuleAdded,
                                          "provisions-cli representative:" + JournalAction::RuleRemoved,
                                          "provisions-cli entry:" + JournalAction::RuleAdded,
                                          "provisions-cli entry:" + JournalAction::RuleChanged,
                                          "provisions-cli entry:" + JournalAction::RuleAdded,
                                          "provisions-cli entry:" + JournalAction::RuleRemoved}));
    }

    void refusedCalls_data()
    {
        QTest::addColumn<QStringList>("arguments"); // DIR, ADR (an entitled address) and ART (an article) are filled in
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Exit code 2 marks calls wrong in form. Exit code 1 marks well-formed calls whose values,
        // names or dates are refused.
        QTest::newRow("unknown option") << QStringList{"representative", "DIR", "--address", "ADR", "--rate", "5"} << 2
                                        << "Unbekannte Option --rate";
        QTest::newRow("no address") << QStringList{"representative", "DIR", "--value", "5"} << 2 << "--address";
        QTest::newRow("inactive with a value") << QStringList{"representative", "DIR", "--address", "ADR", "--method", "inactive", "--value", "1"}
                                               << 2 << "--method inactive";
        QTest::newRow("article and group") << QStringList{"entry", "DIR", "--article", "ART", "--group", "0", "--value", "1"} << 2
                                           << "--article und --group";
        QTest::newRow("neither article nor group") << QStringList{"entry", "DIR", "--value", "1"} << 2 << "--article und --group";
        QTest::newRow("delete with a value") << QStringList{"entry", "DIR", "--article", "ART", "--delete", "--value", "1"} << 2
                                             << "--delete";
        QTest::newRow("option twice") << QStringList{"entry", "DIR", "--article", "ART", "--value", "1", "--value", "2"} << 2
                                      << "mehrfach";
        QTest::newRow("unknown method") << QStringList{"representative", "DIR", "--address", "ADR", "--method", "percent"} << 1
                                        << "Unbekannte Methode";
        QTest::newRow("unknown entry type") << QStringList{"entry", "DIR", "--article", "ART", "--type", "gross"} << 1
                                            << "Unbekannte Art";
        // A value that mixes point and comma, such as 1.234,5, is refused as no number.
        QTest::newRow("value not a number") << QStringList{"representative", "DIR", "--address", "ADR", "--value", "1.234,5"} << 1
                                            << "keine Zahl";
        // 10000000 has eight digits, one more than the seven the message allows.
        QTest::newRow("value out of range") << QStringList{"representative", "DIR", "--address", "ADR", "--value", "10000000"} << 1
                                            << "Höchstens 7 Stellen";
        QTest::newRow("value of entries only") << QStringList{"representative", "DIR", "--address", "ADR", "--method", "entries-only", "--value", "3"}
                                               << 1 << "gehört kein Wert";
        QTest::newRow("unknown address") << QStringList{"representative", "DIR", "--address", "9999", "--value", "1"} << 1
                                         << "Die Adresse 9999 gibt es nicht";
        QTest::newRow("address not a number") << QStringList{"representative", "DIR", "--address", "x"} << 1 << "keine Zahl";
        QTest::newRow("unknown article") << QStringList{"entry", "DIR", "--article", "9999", "--value", "1"} << 1
                                         << "Den Artikel 9999 gibt es nicht";
        QTest::newRow("unknown group") << QStringList{"entry", "DIR", "--group", "7", "--value", "1"} << 1
                                       << "Die Artikelgruppe 7 gibt es nicht";
        // The ISO date form is refused, and the message names the expected TT.MM.JJJJ form.
        QTest::newRow("bad end date") << QStringList{"entry", "DIR", "--article", "ART", "--end", "2026-12-31"} << 1 << "TT.MM.JJJJ";
    }

    void refusedCalls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int huber = f.addAddress(QStringLiteral("Eva"), QStringLiteral("Huber"));
        f.addEntitled(huber, QStringLiteral("Eva Huber"), st_none, prvm_fromSales, 5);
        const int hammer = addArticle(f, QStringLiteral("Hammer"), QStringLiteral("H-1"));
        // The global rule tables are created before the snapshot, so before and after cover the
        // same tables.
        CreateProvItemsGlobalTables(*f.connection);
        const QByteArray before = everyRule(*f.connection);
        // DIR is filled in last, so a data directory path that contains ADR or ART is not altered.
        arguments.replaceInStrings(QStringLiteral("ADR"), QString::number(huber));
        arguments.replaceInStrings(QStringLiteral("ART"), QString::number(hammer));
        arguments.replaceInStrings(QStringLiteral("DIR"), f.database.location());
        const CliResult result = runCli(arguments);
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // An unchanged rule JSON and an empty journal show that the refused call neither changed
        // nor logged anything.
        QCOMPARE(everyRule(*f.connection), before);
        QVERIFY(readJournal(*f.connection).isEmpty());
    }

    void refusedWhileARuleScreenIsOpen()
    {
        if (LockHolder::program().isEmpty())
            QSKIP("prov-lockholder is not built");
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int huber = f.addAddress(QStringLiteral("Eva"), QStringLiteral("Huber"));
        f.addEntitled(huber, QStringLiteral("Eva Huber"), st_none, prvm_fromSales, 5);
        const QByteArray before = everyRule(*f.connection);
        // Another program's address screen holds the whole-table lock on the rules.
        LockHolder screen;
        // The holder reports locked once it holds the lock on PROVITEMS for this data directory.
        QCOMPARE(screen.start(f.database.location(), QStringLiteral("PROVITEMS")), QStringLiteral("locked"));
        const CliResult result =
            runCli({"representative", f.database.location(), "--address", QString::number(huber), "--value", "9"});
        // The call ends with exit code 1 and a message that names the lock.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("gesperrt")), qPrintable(result.err));
        // The holder is ended before the rules and the journal are read back.
        QVERIFY(screen.finish());
        QCOMPARE(everyRule(*f.connection), before);
        QVERIFY(readJournal(*f.connection).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRuleCommands)
#include "tst_rulecommands.moc"
