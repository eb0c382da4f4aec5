// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/lockholder.h"
#include "rulesfixture.h"
#include "rules/provisionsglobalinfo.h"
#include "ui/rules/fprov1.h"
#include "ui/rules/fprov2.h"
#include "ui/rules/fprov3.h"
#include "ui/widgets/datagrid.h"

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

// Each value selects a rule screen and, through tableOf, the table it locks.
enum class RuleScreen { Addresses, Articles, Groups };

// Maps a screen to its table. The final return is reached only for a value outside the
// enumeration.
QString tableOf(RuleScreen screen)
{
    switch (screen) {
    case RuleScreen::Addresses:
        return QStringLiteral("PROVITEMS");
    case RuleScreen::Articles:
        return QStringLiteral("PROVITEMSGLOBAL");
    case RuleScreen::Groups:
        return QStringLiteral("PROVITEMSGLOBAL2");
    }
    return {};
}

// Two rules in the screen's table (on the address screen one of them without address).
void addRules(const RulesFixture &f, RuleScreen screen)
{
    if (screen == RuleScreen::Addresses) {
        f.addEntitled(f.addAddress({}, {}, QStringLiteral("Muster")), QStringLiteral("Muster"), prvm_fromSales, 5);
        f.addEntitled(0, QStringLiteral("ohne Adresse"), prvm_fromSales, 5);
        return;
    }
    TProvisionsGlobalInfo tables;
    QVERIFY_THROWS_NO_EXCEPTION(tables.CreateTables(*f.connection));
    auto rows = f.table(tableOf(screen));
    for (int key : {2, 5}) {
        rows->append();
        rows->fieldByName(QLatin1String(screen == RuleScreen::Articles ? "ART_ID" : "GRUP")).setInteger(key);
        rows->fieldByName(QStringLiteral("VALUE")).setFloat(5);
        rows->post();
    }
}

// Returns each screen through the common RuleListScreen base, so one test body serves all three.
std::unique_ptr<RuleListScreen> openScreen(const RulesFixture &f, RuleScreen screen)
{
    switch (screen) {
    case RuleScreen::Addresses:
        return f.open<TFProv1>();
    case RuleScreen::Articles:
        return f.open<TFProv2>();
    case RuleScreen::Groups:
        return f.open<TFProv3>();
    }
    return nullptr;
}

// Shared by both _data functions, so each test runs once per screen.
void addScreens()
{
    QTest::addColumn<RuleScreen>("kind");
    QTest::newRow("Adressen") << RuleScreen::Addresses;
    QTest::newRow("Artikel") << RuleScreen::Articles;
    QTest::newRow("Artikelgruppen") << RuleScreen::Groups;
}

} // namespace

class TestRulesLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondInstanceOnlyShowsTheRules_data() { addScreens(); }

    // While another holder has the table, the screen opens read-only with one message. The listed
    // controls are disabled, yet the grid stays browsable with both rows, and MarkEdited starts no
    // edit. After the holder finishes, a new screen opens writable and silent.
    void secondInstanceOnlyShowsTheRules()
    {
        QFETCH(RuleScreen, kind);
        PREPARE_RULES(f);
        addRules(f, kind);
        LockHolder otherInstance;
        // "locked" means this holder obtained the lock before the screen opens.
        QCOMPARE(otherInstance.start(f.database.location(), tableOf(kind)), QStringLiteral("locked"));

        auto screen = openScreen(f, kind);
        QVERIFY(screen->isReadOnly());
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY2(f.messages.shown.first().contains(QStringLiteral("wird gerade in einem anderen Programm bearbeitet")),
                 qPrintable(f.messages.shown.first()));
        // The names cover controls of all three screens.
        for (const char *name : {"fdel", "fdelall", "fok", "fallok", "fcancel", "SLookupEditNamex", "f_arts",
                                 "FlatSpeedButtonaddgrup", "DCFloatProv", "DCFloatProvgrup"})
            QVERIFY2(!RulesFixture::enabled(screen.get(), name), name);
        auto *grid = screen->findChild<DataGrid *>();
        QVERIFY(grid->isEnabled());
        QCOMPARE(grid->model()->rowCount(), 2); // nothing purged either
        screen->MarkEdited();
        QVERIFY(!screen->isEditing());

        // Closing the other instance frees the table for the next screen.
        screen.reset();
        // The screen is already destroyed, so the holder's release is the last one.
        QVERIFY(otherInstance.finish());
        f.messages.clear();
        screen = openScreen(f, kind);
        QVERIFY(!screen->isReadOnly());
        QVERIFY(f.messages.shown.isEmpty());
    }

    void screenHoldsTheLockUntilItCloses_data() { addScreens(); }

    // An open screen makes another holder report "busy". After the screen is destroyed, a new
    // holder gets "locked", so the screen kept the lock exactly as long as it lived.
    void screenHoldsTheLockUntilItCloses()
    {
        QFETCH(RuleScreen, kind);
        PREPARE_RULES(f);
        addRules(f, kind);
        auto screen = openScreen(f, kind);
        QVERIFY(!screen->isReadOnly());
        {
            // The block ends this holder before the screen closes, so only the screen holds the
            // lock afterwards.
            LockHolder otherInstance;
            QCOMPARE(otherInstance.start(f.database.location(), tableOf(kind)), QStringLiteral("busy"));
        }
        screen.reset();
        LockHolder afterwards;
        QCOMPARE(afterwards.start(f.database.location(), tableOf(kind)), QStringLiteral("locked"));
    }
};

QTEST_MAIN(TestRulesLock)
#include "tst_rules_lock.moc"
