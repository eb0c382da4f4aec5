// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rule actions of the screens and the command line, without a window: each one writes its
// rows and journal entries together or, when it fails, neither.

#include "common/failingwrites.h"
#include "common/testdatabase.h"
#include "journal/journal.h"
#include "rules/provdefault.h"
#include "rules/provitems.h"
#include "rules/rulebook.h"
#include "rules/rulekeeper.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "util/country.h"
#include "util/error.h"

#include <QtTest/QTest>

using namespace prov;
using namespace prov::test;

namespace {

// Drives RuleBook over a table of entitled addresses and RuleKeeper by address, article or group
// key, each against a fresh database that Rules fills for every test row. A test builds the
// fixture through PREPARE, performs one action, then reads the rules back through RuleKeeper or
// allRules() and the entries through readJournal, so the outcome is checked from what was stored,
// not from the action's own table. The failure tests either make writes to the address rule table
// fail or pass values the keeper refuses, and compare rules and journal size with their state
// before. Kind and BookAction pick which keeper method or book action a data row runs.
enum class Kind { Representative, Article, Group };
// Each value selects one RuleBook call; Store and Remove act on the row the table stands on, the
// others on a new row or on every row.
enum class BookAction { Store, Insert, StoreIntoAll, Remove, RemoveAll };

// Two entitled addresses (Anders: 5 % of sales, taxed high; Berger: 3 % of profit), a third
// address that is not entitled, two articles of which one has an entry, groups 2 and 5 of which
// 2 has an entry, and defaults for new rules.
struct Rules
{
    // The connection is null when the test database is unavailable; the settings are still reset,
    // and every step that needs the connection is skipped below.
    Rules() : connection(database.isAvailable() ? database.connect() : nullptr)
    {
        // Country and global settings are process-wide, so each fixture resets them before naming
        // groups 2 and 5; a new group entry is expected to take its BZ from here, Farben for group
        // 5.
        countrySettings() = CountrySettings();
        ReleaseGlobalSettings();
        GlobalSettings().ArticleGroups = {group(2, QStringLiteral("Werkzeug")), group(5, QStringLiteral("Farben"))};
        if (!connection)
            return;
        // Addresses and articles are added first and their IDs read back after post; these IDs
        // become the keys of the rule rows below.
        createSuiteTables(*connection);
        anders = addAddress(QStringLiteral("Anders"));
        berger = addAddress(QStringLiteral("Berger"));
        claasen = addAddress(QStringLiteral("Claasen"));
        hammer = addArticle(QStringLiteral("Hammer"), QStringLiteral("H-1"));
        zange = addArticle(QStringLiteral("Zange"), QStringLiteral("Z-1"));
        CreateProvItemsTable(*connection);
        CreateProvItemsGlobalTables(*connection);
        // Only Anders and Berger get rule rows; Claasen has an address but no rule, which the
        // insert, added and canAdd cases rely on.
        addEntitled(anders, QStringLiteral("Anders"), prvm_fromSales, 5, st_high);
        addEntitled(berger, QStringLiteral("Berger"), prvm_fromProfit, 3, st_none);
        // Only Hammer and group 2 get entries, so Zange and group 5 serve the added and absent
        // cases.
        addEntry(true, hammer, QStringLiteral("Hammer"), pit_fixPerUnit, 1.5);
        addEntry(false, 2, QStringLiteral("Werkzeug"), pit_fromSalesNet, 3);
        // The saved defaults are what the keeper tests expect for rules that did not exist:
        // Claasen gets profit, 2.5 and low tax; a new group entry gets pit_fromProfit, 4 and
        // 30.06.2030; a new article entry gets pit_fixPerUnit and no end date.
        TProvDefault defaults;
        defaults.MethodeAdress = prvm_fromProfit;
        defaults.ValueAdress = 2.5;
        defaults.SteuerAdress = st_low;
        defaults.MethodeParts = pit_fixPerUnit;
        defaults.ValueParts = 0.5;
        defaults.MethodeGrupps = pit_fromProfit;
        defaults.ValueGrupps = 4;
        defaults.EndDateGrupps = toDateTime(QDate(2030, 6, 30));
        defaults.Save();
    }
    // Releases the global settings on the way out as the constructor does on the way in, so no
    // test sees another fixture's groups.
    ~Rules() { ReleaseGlobalSettings(); }

    // The name doubles as sort text; the number is narrowed to qint16, so group numbers must fit
    // that range.
    static TPartGroup group(int number, const QString &name)
    {
        TPartGroup result;
        result.Number = qint16(number);
        result.Name = result.SortText = name;
        return result;
    }

    // Opens a new Table on the fixture's connection on each call; the caller owns it, and it keeps
    // its own position and index apart from every other table this returns.
    std::unique_ptr<Table> table(const QString &name) const
    {
        auto result = std::make_unique<Table>(connection.get());
        result->setTableName(name);
        result->open();
        return result;
    }

    // Appends an address with only its surname set and returns the ID the table holds after post.
    int addAddress(const QString &name) const
    {
        auto addresses = table(QStringLiteral("Adressen"));
        addresses->append();
        addresses->fieldByName(QStringLiteral("NName")).setString(name);
        addresses->post();
        return addresses->fieldByName(QStringLiteral("ID")).asInteger();
    }

    // Same as addAddress for an article with a short name and an article number.
    int addArticle(const QString &bzk, const QString &artn) const
    {
        auto articles = table(QStringLiteral("ArtikelMain"));
        articles->append();
        articles->fieldByName(QStringLiteral("BZK")).setString(bzk);
        articles->fieldByName(QStringLiteral("ARTN")).setString(artn);
        articles->post();
        return articles->fieldByName(QStringLiteral("ID")).asInteger();
    }

    // \p adressId 0 leaves ADRESS_ID empty, as the suite does before it stores the address.
    void addEntitled(int adressId, const QString &info, TProvisionsMethode method, double value, TSteuerIndex tax) const
    {
        // INFO is the name the rule row carries; keptRepresentatives expects it back as Info of
        // the stored rule.
        auto rows = table(QString::fromLatin1(ProvItemsTableName));
        rows->append();
        if (adressId != 0)
            rows->fieldByName(QStringLiteral("ADRESS_ID")).setInteger(adressId);
        rows->fieldByName(QStringLiteral("INFO")).setString(info);
        TProvisionsAdressInfo settings;
        settings.ProvisionsMethode = method;
        settings.Provision = value;
        settings.VorsteuerIndex = tax;
        // Method, value and tax go into the row through WriteProvItemsRow before post, so the row
        // holds them as the rules code writes them.
        WriteProvItemsRow(*rows, settings);
        rows->post();
    }

    void addEntry(bool article, int key, const QString &bz, int type, double value) const
    {
        // article selects the article entry table keyed by ART_ID, otherwise the group table keyed
        // by GRUP; key is an article ID or a group number accordingly. No end date is set, so both
        // seeded entries show an empty one.
        auto rows = table(QString::fromLatin1(article ? ProvItemsGlobalTableName : ProvItemsGlobal2TableName));
        rows->append();
        rows->fieldByName(article ? QStringLiteral("ART_ID") : QStringLiteral("GRUP")).setInteger(key);
        rows->fieldByName(QStringLiteral("BZ")).setString(bz);
        rows->fieldByName(QStringLiteral("TYPE")).setInteger(type);
        rows->fieldByName(QStringLiteral("VALUE")).setFloat(value);
        rows->post();
    }

    // Every rule as text, to tell that a refused action changed nothing.
    QStringList allRules() const
    {
        QStringList texts;
        // Walks all three rule tables in ID order and joins the fields of each row with '|', so
        // any added, changed or removed row makes the list differ from an earlier call.
        for (const char *name : {ProvItemsTableName, ProvItemsGlobalTableName, ProvItemsGlobal2TableName}) {
            auto rows = table(QString::fromLatin1(name));
            rows->setIndexName(QStringLiteral("ID"));
            for (rows->first(); !rows->eof(); rows->next()) {
                QStringList fields;
                for (int i = 0; i < rows->fieldDefinitions().size(); ++i)
                    fields << rows->value(i).toString();
                texts << fields.join(QLatin1Char('|'));
            }
        }
        return texts;
    }

    // The entitled addresses by name, on the first.
    std::unique_ptr<Table> representatives() const
    {
        auto rules = table(QString::fromLatin1(ProvItemsTableName));
        // Ordered by INFO the first row is Anders and the next Berger; an inserted Claasen would
        // come after both. The tests place the cursor by this order.
        rules->setIndexName(QStringLiteral("INFO"));
        rules->first();
        return rules;
    }

    // Counts every journal entry; the tests compare it with 0 to show that a refused or failed
    // action wrote none.
    qsizetype journalSize() const { return readJournal(*connection).size(); }

    // Declared before connection, so it is built first, as the initializer needs, and destroyed
    // last.
    TestDatabase database;
    std::unique_ptr<Connection> connection;
    // IDs read back in the constructor; they stay 0 when no database is available.
    int anders = 0;
    int berger = 0;
    int claasen = 0;
    int hammer = 0;
    int zange = 0;
};

// Declares the fixture f in the caller's scope and then checks its database, so each test row gets
// its own freshly filled database.
#define PREPARE(f)                                                                                  \
    Rules f;                                                                                        \
    PROV_REQUIRE_DATABASE(f.database)

// The change a row of a data table names: a negative ordinal or an invalid variant is none.
RepresentativeChange representativeChange(int method, const QVariant &value, int tax)
{
    // A field left unset means "no change"; for example method -1, value 7.5, tax -1 changes only
    // the value.
    RepresentativeChange change;
    if (method >= 0)
        change.method = ProvisionsMethodeFromOrdinal(method);
    if (value.isValid())
        change.value = value.toDouble();
    if (tax >= 0)
        change.tax = SteuerIndexFromOrdinal(tax);
    return change;
}

// Same as representativeChange with -1 for the type. A valid endDate sets the end; noEnd without a
// date sets it to 0, which the tests expect as an empty end date, so "group: end date taken back"
// gives "2|4|" instead of the default 30.06.2030.
EntryChange entryChange(int type, const QVariant &value, const QDate &endDate, bool noEnd)
{
    EntryChange change;
    if (type != -1)
        change.type = type;
    if (value.isValid())
        change.value = value.toDouble();
    if (endDate.isValid())
        change.endDate = toDateTime(endDate);
    else if (noEnd)
        change.endDate = 0;
    return change;
}

} // namespace

// Registered so the enums can be columns of the QTest data tables and read with QFETCH.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(BookAction)
Q_DECLARE_METATYPE(RuleOutcome)

class TestRuleBook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the method text expected afterwards for Anders, Berger and Claasen and the
    // journal lines, action plus lowercase name, in the order they are written.
    void bookActions_data()
    {
        QTest::addColumn<BookAction>("action");
        QTest::addColumn<QStringList>("methodsAfter"); // of Anders, Berger, Claasen; "-" not entitled
        QTest::addColumn<QStringList>("journalled");   // action and address of each entry written
        const QString fix = ProvisionsMethodeText(prvm_fix);
        const QString sales = ProvisionsMethodeText(prvm_fromSales);
        const QString profit = ProvisionsMethodeText(prvm_fromProfit);
        // Store acts on the first row, Anders, so only his method turns fixed and Claasen stays
        // without a rule.
        QTest::newRow("store the current rule") << BookAction::Store << QStringList{fix, profit, "-"}
                                                << QStringList{JournalAction::RuleChanged + " anders"};
        // Insert adds Claasen as fixed; the others keep their methods.
        QTest::newRow("insert a rule") << BookAction::Insert << QStringList{sales, profit, fix}
                                       << QStringList{JournalAction::RuleAdded + " claasen"};
        // StoreIntoAll writes every row in index order, one entry each, Anders then Berger;
        // Claasen has no row to write.
        QTest::newRow("store into all") << BookAction::StoreIntoAll << QStringList{fix, fix, "-"}
                                        << QStringList{JournalAction::RuleChanged + " anders", JournalAction::RuleChanged + " berger"};
        QTest::newRow("remove the current rule") << BookAction::Remove << QStringList{"-", profit, "-"}
                                                 << QStringList{JournalAction::RuleRemoved + " anders"};
        // RemoveAll leaves no one entitled and journals one removal per row that existed.
        QTest::newRow("remove all") << BookAction::RemoveAll << QStringList{"-", "-", "-"}
                                    << QStringList{JournalAction::RuleRemoved + " anders", JournalAction::RuleRemoved + " berger"};
    }

    void bookActions()
    {
        QFETCH(BookAction, action);
        QFETCH(QStringList, methodsAfter);
        QFETCH(QStringList, journalled);
        PREPARE(f);
        // The cursor starts on Anders unless the case moves it.
        const auto representatives = f.representatives();
        Table &rules = *representatives;
        RuleBook book(rules);
        // One writer for every case: fixed method, value 9, no tax.
        const RuleWriter fixed = RepresentativeWriter(prvm_fix, 9, st_none);
        switch (action) {
        case BookAction::Store:
            book.store(fixed);
            break;
        case BookAction::Insert: {
            auto addresses = f.table(QStringLiteral("Adressen"));
            QVERIFY(addresses->locate(QStringLiteral("ID"), f.claasen, DataSet::LocateOption::Exact));
            // The writer first fills the new row for Claasen, then applies fixed, so the stored
            // method is fixed rather than a default; afterwards the table is expected to stand on
            // the new row.
            book.insert([&](DataSet &row) {
                NewRepresentativeWriter(f.claasen, QStringLiteral("Claasen"), TProvDefault())(row);
                fixed(row);
            });
            QCOMPARE(rules.fieldByName(QStringLiteral("ADRESS_ID")).asInteger(), f.claasen);
            break;
        }
        case BookAction::StoreIntoAll:
            // Starting on Berger shows that storeIntoAll returns to the row it began on after
            // writing every row.
            rules.next();
            book.storeIntoAll(fixed);
            // Back on the rule it was on.
            QCOMPARE(rules.fieldByName(QStringLiteral("ADRESS_ID")).asInteger(), f.berger);
            break;
        case BookAction::Remove:
            book.remove();
            break;
        case BookAction::RemoveAll:
            book.removeAll();
            break;
        }
        RuleKeeper keeper(*f.connection);
        const QList<int> addresses{f.anders, f.berger, f.claasen};
        for (int i = 0; i < addresses.size(); ++i) {
            const std::optional<TProvisionsAdressInfo> stored = keeper.representative(addresses.at(i));
            // A missing rule reads as "-", the data rows' mark for not entitled.
            QCOMPARE(stored ? ProvisionsMethodeText(stored->ProvisionsMethode) : QStringLiteral("-"), methodsAfter.at(i));
        }
        const QHash<int, QString> names{{f.anders, "anders"}, {f.berger, "berger"}, {f.claasen, "claasen"}};
        QStringList written;
        // Every entry must concern a representative; an address not in names maps to an empty name
        // and fails the comparison of written and journalled.
        for (const JournalEntry &entry : readJournal(*f.connection)) {
            QCOMPARE(entry.change.objectKind, JournalObject::Representative);
            written << entry.change.action + QLatin1Char(' ') + names.value(entry.change.adressId);
        }
        QCOMPARE(written, journalled);
    }

    void failedActionsChangeNothing_data()
    {
        QTest::addColumn<BookAction>("action");
        QTest::newRow("store") << BookAction::Store;
        QTest::newRow("insert") << BookAction::Insert;
        QTest::newRow("store into all") << BookAction::StoreIntoAll;
        QTest::newRow("remove") << BookAction::Remove;
        QTest::newRow("remove all") << BookAction::RemoveAll;
    }

    // Each action must throw an Error on the failing write and leave table state, rule rows and
    // journal as they were before.
    void failedActionsChangeNothing()
    {
        QFETCH(BookAction, action);
        PREPARE(f);
        // Taken before writes are made to fail, so allRules() is read on a working connection.
        const QStringList before = f.allRules();
        // From here every write to the address rule table fails, so every action, insert included,
        // must throw.
        FailWritesTo(f.database, *f.connection, QString::fromLatin1(ProvItemsTableName));
        const auto representatives = f.representatives();
        Table &rules = *representatives;
        // On the last row, Berger, so store and remove touch a row other than the first.
        rules.last();
        RuleBook book(rules);
        const RuleWriter fixed = RepresentativeWriter(prvm_fix, 9, st_none);
        try {
            switch (action) {
            case BookAction::Store:
                book.store(fixed);
                break;
            case BookAction::Insert:
                book.insert(NewRepresentativeWriter(f.claasen, QStringLiteral("Claasen"), TProvDefault()));
                break;
            case BookAction::StoreIntoAll:
                book.storeIntoAll(fixed);
                break;
            case BookAction::Remove:
                book.remove();
                break;
            case BookAction::RemoveAll:
                book.removeAll();
                break;
            }
            // Reached only when no write threw.
            QFAIL("the write did not fail");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("Schreibfehler")), qPrintable(error.message()));
        }
        // After the failure the table must be out of edit or insert state, back in Browse.
        QCOMPARE(rules.state(), DataSet::State::Browse);
        QCOMPARE(f.allRules(), before);
        QCOMPARE(f.journalSize(), 0);
    }

    void storeIntoAllOfNoRules()
    {
        PREPARE(f);
        const auto representatives = f.representatives();
        Table &rules = *representatives;
        // With every row gone, storeIntoAll is expected to do nothing: no exception, no rows and
        // no journal entry.
        rules.emptyTable();
        RuleBook(rules).storeIntoAll(RepresentativeWriter(prvm_fix, 9, st_none));
        QVERIFY(rules.isEmpty());
        QCOMPARE(f.journalSize(), 0);
    }

    void purgeRowsWithoutAddress()
    {
        PREPARE(f);
        // Both rows are added with adressId 0, so ADRESS_ID stays empty, one of them even with a
        // method and value.
        f.addEntitled(0, QStringLiteral("noch nicht gespeichert"), prvm_fromSales, 5, st_none);
        f.addEntitled(0, QStringLiteral("auch ohne Adresse"), prvm_no, 0, st_none);
        const auto representatives = f.representatives();
        Table &rules = *representatives;
        // The purge reports the rows removed: 2 here of four, and 0 on the second call, when none
        // are left without an address; it journals none of them.
        QCOMPARE(RuleBook(rules).purgeRowsWithoutAddress(), 2);
        QCOMPARE(rules.recordCount(), 2);
        // The purge must not leave a filter on the caller's table.
        QVERIFY(!rules.filtered());
        QCOMPARE(f.journalSize(), 0);
        QCOMPARE(RuleBook(rules).purgeRowsWithoutAddress(), 0);
    }

    // entitled picks Anders, inSource alone Claasen, neither an ID 100 past Claasen that the
    // fixture does not create.
    void canAdd_data()
    {
        QTest::addColumn<bool>("entitled");
        QTest::addColumn<bool>("inSource");
        QTest::addColumn<int>("expected");
        QTest::newRow("new address") << false << true << int(RuleAddCheck::Allowed);
        QTest::newRow("entitled already") << true << true << int(RuleAddCheck::AlreadyThere);
        QTest::newRow("no such address") << false << false << int(RuleAddCheck::SourceMissing);
    }

    void canAdd()
    {
        QFETCH(bool, entitled);
        QFETCH(bool, inSource);
        QFETCH(int, expected);
        PREPARE(f);
        const int id = entitled ? f.anders : inSource ? f.claasen : f.claasen + 100;
        const auto representatives = f.representatives();
        Table &rules = *representatives;
        auto addresses = f.table(QStringLiteral("Adressen"));
        addresses->setIndexName(QStringLiteral("ID"));
        // canAdd is expected to switch the rules to the ADRESS_ID index and leave both tables
        // positioned: the addresses on the found address when allowed, the rules on the rule
        // already there otherwise.
        QCOMPARE(int(RuleBook(rules).canAdd(QStringLiteral("ADRESS_ID"), id, *addresses)), expected);
        QCOMPARE(rules.indexName(), QStringLiteral("ADRESS_ID"));
        if (expected == int(RuleAddCheck::Allowed))
            QCOMPARE(addresses->fieldByName(QStringLiteral("ID")).asInteger(), id);
        if (expected == int(RuleAddCheck::AlreadyThere))
            QCOMPARE(rules.fieldByName(QStringLiteral("ADRESS_ID")).asInteger(), id);
    }

    void keptRepresentatives_data()
    {
        QTest::addColumn<QString>("who"); // anders (5 % of sales, high), claasen (not entitled)
        QTest::addColumn<int>("method");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("tax");
        QTest::addColumn<RuleOutcome>("outcome");
        QTest::addColumn<int>("methodAfter"); // -1: not entitled
        QTest::addColumn<double>("valueAfter");
        QTest::addColumn<int>("taxAfter");
        QTest::addColumn<QString>("journalled"); // empty: no entry
        const QVariant none;
        // Only the value is named, so method and high tax stay.
        QTest::newRow("value") << "anders" << -1 << QVariant(7.5) << -1 << RuleOutcome::Changed << int(prvm_fromSales)
                               << 7.5 << int(st_high) << JournalAction::RuleChanged;
        QTest::newRow("tax") << "anders" << -1 << none << int(st_low) << RuleOutcome::Changed << int(prvm_fromSales) << 5.0
                             << int(st_low) << JournalAction::RuleChanged;
        // Naming only a new method resets the value to 0 while the tax stays high.
        QTest::newRow("new method empties the value") << "anders" << int(prvm_fix) << none << -1 << RuleOutcome::Changed
                                                      << int(prvm_fix) << 0.0 << int(st_high) << JournalAction::RuleChanged;
        QTest::newRow("method and value") << "anders" << int(prvm_fix) << QVariant(20.0) << int(st_none)
                                          << RuleOutcome::Changed << int(prvm_fix) << 20.0 << int(st_none)
                                          << JournalAction::RuleChanged;
        // Restating the current values counts as Unchanged and journals nothing.
        QTest::newRow("same values") << "anders" << int(prvm_fromSales) << QVariant(5.0) << int(st_high)
                                     << RuleOutcome::Unchanged << int(prvm_fromSales) << 5.0 << int(st_high) << QString();
        // prvm_inactiv removes Anders's rule; the columns after it are then unused.
        QTest::newRow("inactive ends the entitlement") << "anders" << int(prvm_inactiv) << none << -1 << RuleOutcome::Removed
                                                       << -1 << 0.0 << 0 << JournalAction::RuleRemoved;
        // Claasen has no rule, so any change adds one from the saved defaults: profit, 2.5, low
        // tax. A named method and value override those, and the tax still comes from the defaults.
        QTest::newRow("new representative with the defaults") << "claasen" << -1 << none << -1 << RuleOutcome::Added
                                                              << int(prvm_fromProfit) << 2.5 << int(st_low)
                                                              << JournalAction::RuleAdded;
        QTest::newRow("new representative with a change") << "claasen" << int(prvm_fromSales) << QVariant(4.0) << -1
                                                          << RuleOutcome::Added << int(prvm_fromSales) << 4.0 << int(st_low)
                                                          << JournalAction::RuleAdded;
        // Inactive for an address without a rule yields Absent and writes nothing.
        QTest::newRow("inactive of one not entitled") << "claasen" << int(prvm_inactiv) << none << -1 << RuleOutcome::Absent
                                                      << -1 << 0.0 << 0 << QString();
    }

    void keptRepresentatives()
    {
        QFETCH(QString, who);
        QFETCH(int, method);
        QFETCH(QVariant, value);
        QFETCH(int, tax);
        QFETCH(RuleOutcome, outcome);
        QFETCH(int, methodAfter);
        QFETCH(double, valueAfter);
        QFETCH(int, taxAfter);
        QFETCH(QString, journalled);
        PREPARE(f);
        const int adressId = who == QLatin1String("anders") ? f.anders : f.claasen;
        RuleKeeper keeper(*f.connection);
        // The outcome is compared first; the stored rule is then read through a fresh query of the
        // keeper.
        QCOMPARE(keeper.setRepresentative(adressId, representativeChange(method, value, tax)), outcome);
        const std::optional<TProvisionsAdressInfo> stored = keeper.representative(adressId);
        QCOMPARE(stored.has_value(), methodAfter >= 0);
        if (stored) {
            QCOMPARE(int(stored->ProvisionsMethode), methodAfter);
            QCOMPARE(stored->Provision, valueAfter);
            QCOMPARE(int(stored->VorsteuerIndex), taxAfter);
            // Claasen's Info is expected to come from his address name, since no rule row named
            // him before.
            QCOMPARE(stored->Info, who == QLatin1String("anders") ? QStringLiteral("Anders") : QStringLiteral("Claasen"));
        }
        const QList<JournalEntry> journal = readJournal(*f.connection);
        // A change writes at most one journal entry, keyed by the address ID.
        QCOMPARE(journal.size(), journalled.isEmpty() ? 0 : 1);
        if (!journalled.isEmpty()) {
            QCOMPARE(journal.first().change.action, journalled);
            QCOMPARE(journal.first().change.objectKind, JournalObject::Representative);
            QCOMPARE(journal.first().change.adressId, adressId);
        }
    }

    void keptEntries_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("existing"); // Hammer and group 2 have entries, Zange and group 5 not
        QTest::addColumn<int>("type");      // -1: not named
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDate>("endDate");
        QTest::addColumn<bool>("noEnd");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<RuleOutcome>("outcome");
        QTest::addColumn<QString>("after"); // "type|value|end date" or "-" for none
        QTest::addColumn<QString>("journalled");
        const QVariant none;
        // An end date alone keeps Hammer's type 1 and value 1.5; stored dates show as dd.MM.yyyy.
        QTest::newRow("article: end date") << Kind::Article << true << -1 << none << QDate(2026, 12, 31) << false << false
                                           << RuleOutcome::Changed << "1|1.5|31.12.2026" << JournalAction::RuleChanged;
        // A new type and value with no date named: the end stays empty.
        QTest::newRow("article: type and value") << Kind::Article << true << 0 << QVariant(6.0) << QDate() << false << false
                                                 << RuleOutcome::Changed << "0|6|" << JournalAction::RuleChanged;
        // noEnd together with the current type and value finds nothing to change.
        QTest::newRow("article: unchanged") << Kind::Article << true << 1 << QVariant(1.5) << QDate() << true << false
                                            << RuleOutcome::Unchanged << "1|1.5|" << QString();
        // Zange gets the article default type 1 and the given value 2; the defaults hold no
        // article end date.
        QTest::newRow("article: added with the defaults") << Kind::Article << false << -1 << QVariant(2.0) << QDate() << false
                                                          << false << RuleOutcome::Added << "1|2|" << JournalAction::RuleAdded;
        QTest::newRow("article: removed") << Kind::Article << true << -1 << none << QDate() << false << true
                                          << RuleOutcome::Removed << "-" << JournalAction::RuleRemoved;
        // Removing from Zange, which has no entry, is Absent and writes nothing.
        QTest::newRow("article: nothing to remove") << Kind::Article << false << -1 << none << QDate() << false << true
                                                    << RuleOutcome::Absent << "-" << QString();
        // noEnd wins over the group default end 30.06.2030.
        QTest::newRow("group: end date taken back") << Kind::Group << false << -1 << none << QDate() << true << false
                                                    << RuleOutcome::Added << "2|4|" << JournalAction::RuleAdded;
        QTest::newRow("group: added with the defaults") << Kind::Group << false << -1 << none << QDate() << false << false
                                                        << RuleOutcome::Added << "2|4|30.06.2030" << JournalAction::RuleAdded;
        // Only the value is named, and the stored type of group 2, pit_fromSalesNet, shows as 0.
        QTest::newRow("group: value") << Kind::Group << true << -1 << QVariant(3.25) << QDate() << false << false
                                      << RuleOutcome::Changed << "0|3.25|" << JournalAction::RuleChanged;
        QTest::newRow("group: removed") << Kind::Group << true << -1 << none << QDate() << false << true
                                        << RuleOutcome::Removed << "-" << JournalAction::RuleRemoved;
    }

    void keptEntries()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, existing);
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QDate, endDate);
        QFETCH(bool, noEnd);
        QFETCH(bool, remove);
        QFETCH(RuleOutcome, outcome);
        QFETCH(QString, after);
        QFETCH(QString, journalled);
        PREPARE(f);
        const bool article = kind == Kind::Article;
        // existing picks Hammer or group 2, otherwise Zange or group 5.
        const int key = article ? (existing ? f.hammer : f.zange) : (existing ? 2 : 5);
        RuleKeeper keeper(*f.connection);
        const EntryChange change = entryChange(type, value, endDate, noEnd);
        const RuleOutcome done = remove ? (article ? keeper.removeArticleEntry(key) : keeper.removeGroupEntry(key))
                                        : (article ? keeper.setArticleEntry(key, change) : keeper.setGroupEntry(key, change));
        QCOMPARE(done, outcome);
        const std::optional<TProvisionsEntry> stored = article ? keeper.articleEntry(key) : keeper.groupEntry(key);
        // The value goes through QString::arg with its default format, so 1.5 stays "1.5" and 6.0
        // prints as "6".
        const QString storedText = stored ? QStringLiteral("%1|%2|%3").arg(stored->Type).arg(stored->Value).arg(DateToDisplayText(stored->ToDate))
                                          : QStringLiteral("-");
        QCOMPARE(storedText, after);
        // A new entry takes its BZ from the article or the group setting, since the change carries
        // none.
        if (stored && !existing)
            QCOMPARE(stored->BZ, article ? QStringLiteral("Zange") : QStringLiteral("Farben"));
        const QList<JournalEntry> journal = readJournal(*f.connection);
        QCOMPARE(journal.size(), journalled.isEmpty() ? 0 : 1);
        if (!journalled.isEmpty()) {
            QCOMPARE(journal.first().change.action, journalled);
            QCOMPARE(journal.first().change.objectKind, article ? JournalObject::Article : JournalObject::Group);
            // The journal names the entry by its article ID or group number as text.
            QCOMPARE(journal.first().change.objectKey, QString::number(key));
        }
    }

    void refusedChanges_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("key"); // 0: an unknown key of the kind
        QTest::addColumn<int>("methodOrType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        const QVariant none;
        // Each row names a fragment of the expected error message; the change must be refused
        // before any row is written.
        QTest::newRow("unknown address") << Kind::Representative << 0 << -1 << none << "Die Adresse";
        QTest::newRow("unknown article") << Kind::Article << 0 << -1 << none << "Den Artikel";
        // Group 7 is not among the set groups 2 and 5.
        QTest::newRow("unknown group") << Kind::Group << 0 << -1 << none << "Die Artikelgruppe 7";
        // 1e7 is too large for Anders's value; the next row shows the same check applies to
        // Claasen before a rule is added for him.
        QTest::newRow("representative's value too large") << Kind::Representative << 1 << -1 << QVariant(1e7) << "Höchstens 7 Stellen";
        QTest::newRow("new representative's value too large") << Kind::Representative << 3 << int(prvm_fix) << QVariant(-1e7)
                                                                << "Höchstens 7 Stellen";
        // prvm_no takes no value, so naming 2 is refused.
        QTest::newRow("value of a method without one") << Kind::Representative << 1 << int(prvm_no) << QVariant(2.0)
                                                       << "gehört kein Wert";
        // NaN is refused as not a number.
        QTest::newRow("value not a number") << Kind::Article << 1 << -1 << QVariant(qQNaN()) << "keine Zahl";
        QTest::newRow("entry value too large") << Kind::Group << 1 << -1 << QVariant(12345678.0) << "Höchstens 7 Stellen";
        // Type 3 is none of the known entry types.
        QTest::newRow("unknown entry type") << Kind::Article << 1 << 3 << none << "Art der Provision";
    }

    void refusedChanges()
    {
        QFETCH(Kind, kind);
        QFETCH(int, key);
        QFETCH(int, methodOrType);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        PREPARE(f);
        const QStringList before = f.allRules();
        RuleKeeper keeper(*f.connection);
        try {
            switch (kind) {
            case Kind::Representative: {
                // An unknown address or article uses an ID 1000 past Zange, which the fixture does
                // not create.
                const int adressId = key == 0 ? f.zange + 1000 : key == 1 ? f.anders : f.claasen;
                keeper.setRepresentative(adressId, representativeChange(methodOrType, value, -1));
                break;
            }
            case Kind::Article:
                keeper.setArticleEntry(key == 0 ? f.zange + 1000 : key == 1 ? f.hammer : f.zange,
                                       entryChange(methodOrType, value, QDate(), false));
                break;
            case Kind::Group:
                keeper.setGroupEntry(key == 0 ? 7 : key == 1 ? 2 : 5, entryChange(methodOrType, value, QDate(), false));
                break;
            }
            QFAIL("the change was not refused");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // A refused change leaves every rule row and the journal untouched, so Claasen is not
        // added either.
        QCOMPARE(f.allRules(), before);
        QCOMPARE(f.journalSize(), 0);
    }
};

// Runs the slots without a GUI; the moc include supplies their meta-object.
QTEST_GUILESS_MAIN(TestRuleBook)
#include "tst_rulebook.moc"
