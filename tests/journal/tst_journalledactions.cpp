// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every change to commissions leaves its journal entry in the same transaction, and only a change
// does: rules, defaults, booking again, re-booking, payout marks and their taking back.

#include "calc/adressexinfo.h"
#include "common/recordingmessages.h"
#include "common/rulechanges.h"
#include "common/testdatabase.h"
#include "journal/journal.h"
#include "rules/provdefault.h"
#include "rules/provisionsget.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "rules/rulejournal.h"
#include "settlement/settlementengine.h"
#include "settlement/settlementperiod.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "suite/ordermodule.h"
#include "suite/rebooking.h"
#include "suite/suiteschema.h"
#include "util/clock.h"
#include "util/country.h"
#include "util/dates.h"
#include "util/error.h"

#include <QtTest/QtTest>

using namespace prov;

namespace {

// There is one case per kind of change the journal must record; RebookDryRun is the one expected
// to leave nothing.
enum class Action {
    AddressRules,
    ArticleRules,
    GroupRules,
    Defaults,
    BookingAgain,
    Rebook,
    RebookDryRun,
    PayOutOne,
    TakeBackOne,
    PayOutAll,
};

} // namespace

// Each case runs against freshly generated demo data with the clock fixed, and checks only the
// entries its own action appends.
class TestJournalledActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void actionLeavesItsEntries_data();
    void actionLeavesItsEntries();
    void failedChangeLeavesNoEntry();

private:
    // Opens the settlement of every year and payout state, its list on the order \p idOrder when given.
    void openList(SettlementEngine &engine, int idOrder = 0);
    // The number of the first listed order with a commission that is not paid out.
    int orderWithCommission();

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
};

void TestJournalledActions::init()
{
    // The clock is fixed before anything is generated or written, and cleanup clears it again.
    Clock::setFixedNow(QDateTime(QDate(2025, 6, 30), QTime(9, 0)));
    // Country settings are reset to a default-constructed value, so no case sees another case's
    // changes.
    countrySettings() = CountrySettings();
    registerRuleClasses();
    m_db = std::make_unique<test::TestDatabase>();
    PROV_REQUIRE_DATABASE(*m_db);
    m_connection = m_db->connect();
    GenerateDemoData(*m_connection, {140, 7});
    // Global settings are released before loading, so they come from this case's database.
    ReleaseGlobalSettings();
    loadSettingsFromConnection(*m_connection);
}

void TestJournalledActions::cleanup()
{
    m_connection.reset();
    m_db.reset();
    // Global settings are released again once the database is gone.
    ReleaseGlobalSettings();
    Clock::setFixedNow({});
}

void TestJournalledActions::openList(SettlementEngine &engine, int idOrder)
{
    engine.open(*m_connection);
    engine.setYearText(IgnoreYearText());
    engine.setPayoutFilter(PayoutFilter::All);
    QVERIFY(engine.run());
    // The exact locate on ID_ORDER makes that order the current row, which the single-order payout
    // calls then act on.
    if (idOrder != 0)
        QVERIFY(engine.workTable().locate(QStringLiteral("ID_ORDER"), idOrder, DataSet::LocateOption::Exact));
}

// Returns 0 when every listed order is paid out or has no commission; callers check for a positive
// number.
int TestJournalledActions::orderWithCommission()
{
    SettlementEngine engine;
    openList(engine);
    Table &list = engine.workTable();
    for (list.first(); !list.eof(); list.next()) {
        // An order with a commission of 0, or one already marked as paid out, is skipped.
        if (list.fieldByName(QStringLiteral("Vertreter_Provision")).asFloat() != 0
            && !list.fieldByName(QStringLiteral("Vertreter_Provision_IsClose")).asBoolean())
            return list.fieldByName(QStringLiteral("ID_ORDER")).asInteger();
    }
    return 0;
}

void TestJournalledActions::actionLeavesItsEntries_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("journalAction");
    QTest::addColumn<QString>("objectKind");
    QTest::addColumn<QStringList>("changedFields"); ///< in every entry's before and after
    QTest::addColumn<bool>("some");                 ///< entries expected at all

    const QString order = JournalObject::Order;
    // Rule changes on each of the three rule tables are journalled against the representative, the
    // article or the group, with the value as the changed field.
    QTest::newRow("address rules") << Action::AddressRules << JournalAction::RuleChanged << JournalObject::Representative
                                   << QStringList{QStringLiteral("Wert")} << true;
    QTest::newRow("article entries") << Action::ArticleRules << JournalAction::RuleChanged << JournalObject::Article
                                     << QStringList{QStringLiteral("Wert")} << true;
    QTest::newRow("group entries") << Action::GroupRules << JournalAction::RuleChanged << JournalObject::Group
                                   << QStringList{QStringLiteral("Wert")} << true;
    // The defaults entry must show both the address value and the end date that the defaults case
    // changes.
    QTest::newRow("defaults") << Action::Defaults << JournalAction::DefaultsChanged << JournalObject::Defaults
                              << QStringList{QStringLiteral("WertAdresse"), QStringLiteral("AblaufArtikel")} << true;
    QTest::newRow("booking again") << Action::BookingAgain << JournalAction::OrderBooked << order
                                   << QStringList{QStringLiteral("Provision")} << true;
    QTest::newRow("rebook") << Action::Rebook << JournalAction::Rebooked << order << QStringList{QStringLiteral("Provision")} << true;
    // A dry run computes the rebooking but must leave no entry at all, so there is no kind or
    // field to check.
    QTest::newRow("rebook, dry run") << Action::RebookDryRun << QString() << QString() << QStringList() << false;
    QTest::newRow("pay out one") << Action::PayOutOne << JournalAction::PayoutMarked << order
                                 << QStringList{QStringLiteral("ausgezahlt"), QStringLiteral("Notiz"), QStringLiteral("Provision")} << true;
    QTest::newRow("take back one") << Action::TakeBackOne << JournalAction::PayoutTakenBack << order
                                   << QStringList{QStringLiteral("ausgezahlt"), QStringLiteral("Notiz"), QStringLiteral("Provision")} << true;
    // Marking all requires only the payout flag and the commission in each entry, not the note.
    QTest::newRow("pay out all") << Action::PayOutAll << JournalAction::PayoutMarked << order
                                 << QStringList{QStringLiteral("ausgezahlt"), QStringLiteral("Provision")} << true;
}

void TestJournalledActions::actionLeavesItsEntries()
{
    QFETCH(Action, action);
    QFETCH(QString, journalAction);
    QFETCH(QString, objectKind);
    QFETCH(QStringList, changedFields);
    QFETCH(bool, some);

    test::RecordingMessageHandler messages;
    messages.questionAnswers = {true};
    const int idOrder = orderWithCommission();
    QVERIFY(idOrder > 0);
    // What the demo data's making left in the journal is not what this case looks at.
    qsizetype before = readJournal(*m_connection).size();
    // The count stays -1 when it follows from the data rather than from the action; then only the
    // kind and fields of entries are checked.
    qsizetype expected = -1; // when the action tells how many entries it makes

    switch (action) {
    case Action::AddressRules:
        test::ChangeRules(*m_connection, QString::fromLatin1(ProvItemsTableName), 3.25);
        break;
    case Action::ArticleRules:
        test::ChangeRules(*m_connection, QString::fromLatin1(ProvItemsGlobalTableName), 1);
        break;
    case Action::GroupRules:
        test::ChangeRules(*m_connection, QString::fromLatin1(ProvItemsGlobal2TableName), 1);
        break;
    case Action::Defaults: {
        TProvDefault defaults;
        defaults.Load();
        defaults.ValueAdress += 2.5;
        defaults.EndDateParts = toDateTime(QDate(2026, 12, 31));
        SaveDefaultsJournalled(*m_connection, defaults);
        // Saving the defaults once makes exactly one entry.
        expected = 1;
        break;
    }
    case Action::BookingAgain: {
        test::ChangeRules(*m_connection, QString::fromLatin1(ProvItemsTableName), 4.75);
        // The count is taken after the rule change, so the check below sees only what the booking
        // adds.
        const qsizetype afterRules = readJournal(*m_connection).size();
        bookOrder(*m_connection, idOrder, false);
        const QList<JournalEntry> entries = readJournal(*m_connection, {{}, {}, 0, idOrder});
        QCOMPARE(entries.size(), 1);
        // Booking one order adds exactly one entry, for that order, and nothing else.
        QCOMPARE(readJournal(*m_connection).size(), afterRules + 1);
        // The entry's after value is the commission now stored on the order.
        QCOMPARE(entries.first().change.after.value(QStringLiteral("Provision")).toDouble(), ReadOrderRecord(*m_connection, idOrder).Vertreter_Provision);
        break;
    }
    case Action::Rebook:
    case Action::RebookDryRun: {
        // The changed rate gives the rebooking at least one order whose commission differs.
        test::ChangeRules(*m_connection, QString::fromLatin1(ProvItemsTableName), 6.5);
        const qsizetype afterRules = readJournal(*m_connection).size();
        RebookSelection selection;
        selection.dryRun = action == Action::RebookDryRun;
        const RebookSummary summary = RebookPeriod(*m_connection, selection);
        QVERIFY(summary.changed > 0);
        const QList<JournalEntry> all = readJournal(*m_connection);
        // Writing makes one entry per changed order, and a dry run makes none. The dry run case
        // ends here because the common checks below expect entries.
        QCOMPARE(all.size() - afterRules, selection.dryRun ? 0 : summary.changed);
        if (selection.dryRun)
            return;
        break;
    }
    case Action::PayOutOne:
    case Action::TakeBackOne: {
        SettlementEngine engine;
        openList(engine, idOrder);
        // With false as the second argument only the current row is marked. Taking back then runs
        // on the same row, so that order gets a payout entry and then a taking-back entry.
        engine.SetPaidOut(true, false);
        if (action == Action::TakeBackOne)
            engine.SetPaidOut(false, false);
        const QList<JournalEntry> entries = readJournal(*m_connection, {{}, {}, 0, idOrder});
        QCOMPARE(entries.size(), action == Action::TakeBackOne ? 2 : 1);
        QCOMPARE(entries.last().change.action, journalAction);
        // The last entry's after map shows the flag set for a payout and cleared for a taking
        // back.
        QCOMPARE(entries.last().change.after.value(QStringLiteral("ausgezahlt")).toBool(), action == Action::PayOutOne);
        QVERIFY(entries.last().change.adressId > 0);
        break;
    }
    case Action::PayOutAll: {
        // Everything taken back first, so that the list holds more than one transaction's worth
        // of open rows.
        messages.questionAnswers = {true, true};
        SettlementEngine engine;
        openList(engine);
        // This turns off the limit to paid invoices, so every listed row is paid out.
        engine.setPayOnlyPaidInvoices(false);
        engine.SetPaidOut(false, true);
        // The count is taken after the taking back, so only the payout's entries are compared.
        before = readJournal(*m_connection).size();
        // One entry per listed row is expected.
        expected = engine.workTable().recordCount();
        QVERIFY2(expected > 64, qPrintable(QString::number(expected)));
        engine.SetPaidOut(true, true);
        break;
    }
    }

    const QList<JournalEntry> all = readJournal(*m_connection);
    // Entries are numbered in order, so those past the earlier count are the ones the action made.
    const QList<JournalEntry> made = all.mid(before);
    QCOMPARE(!made.isEmpty(), some);
    // Rebook is left out here because its count was already compared with the summary.
    if (expected >= 0 && journalAction != JournalAction::Rebooked)
        QCOMPARE(made.size(), expected);
    for (const JournalEntry &entry : made) {
        if (entry.change.action != journalAction)
            continue; // the rule change that precedes a booking
        QCOMPARE(entry.change.objectKind, objectKind);
        QVERIFY(!entry.change.objectKey.isEmpty());
        for (const QString &field : changedFields) {
            QVERIFY2(entry.change.before.contains(field) && entry.change.after.contains(field),
                     qPrintable(field + QLatin1Char(' ') + entry.beforeText + QStringLiteral(" -> ") + entry.afterText));
        }
        // For orders, the key is the order number as text and must equal the entry's order field.
        if (objectKind == JournalObject::Order)
            QCOMPARE(entry.change.orderNumber, entry.change.objectKey.toInt());
    }
    // All appended entries must still form an unbroken chain.
    const JournalCheck check = verifyJournal(*m_connection);
    QVERIFY2(check.intact(), qPrintable(check.reason));
}

void TestJournalledActions::failedChangeLeavesNoEntry()
{
    // A booking refused (the order is paid out) writes neither the order nor an entry.
    const int idOrder = orderWithCommission();
    SettlementEngine engine;
    openList(engine, idOrder);
    // The order is marked as paid out first, which makes the booking below fail.
    engine.SetPaidOut(true, false);
    const qsizetype entries = readJournal(*m_connection).size();
    QVERIFY_THROWS_EXCEPTION(Error, bookOrder(*m_connection, idOrder, false));
    // The refused booking appended nothing.
    QCOMPARE(readJournal(*m_connection).size(), entries);
}

QTEST_GUILESS_MAIN(TestJournalledActions)
#include "tst_journalledactions.moc"
