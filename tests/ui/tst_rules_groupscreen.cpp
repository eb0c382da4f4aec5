// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rulesfixture.h"
#include "rules/provdefault.h"
#include "rules/provisionsglobalinfo.h"
#include "ui/rules/fprov3.h"
#include "ui/widgets/datagrid.h"
#include "ui/widgets/floatedit.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

// Appends one PROVITEMSGLOBAL2 row for a group number with the given BZ, TYPE and VALUE. Like the
// article helper, it calls CreateTables each time.
void addGroupRule(const RulesFixture &f, int group, const QString &bz, int type, double value)
{
    TProvisionsGlobalInfo tables;
    QVERIFY_THROWS_NO_EXCEPTION(tables.CreateTables(*f.connection));
    auto rows = f.table(QStringLiteral("PROVITEMSGLOBAL2"));
    rows->append();
    rows->fieldByName(QStringLiteral("GRUP")).setInteger(group);
    rows->fieldByName(QStringLiteral("BZ")).setString(bz);
    rows->fieldByName(QStringLiteral("TYPE")).setInteger(type);
    rows->fieldByName(QStringLiteral("VALUE")).setFloat(value);
    rows->post();
}

// Unlike the article screen's helper, this reads an explicit model row, not the grid's current
// record.
QString cell(DataGrid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Sends a drag of \p mime over \p target and drops it there; whether the target accepted the drag.
bool dropOn(QWidget *target, QMimeData *mime)
{
    // Both events go to the widget centre. The drop is sent only if the enter event was accepted,
    // as in a real drag, so false means either step was refused.
    const QPoint point = target->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The caller owns the returned QMimeData. Its payload is the group number as decimal text under
// TFProv3::GroupMimeType.
QMimeData *groupDrag(int number)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(TFProv3::GroupMimeType), QByteArray::number(number));
    return mime;
}

} // namespace

class TestGroupScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "Ablauf" holds a whole date, and no title is cut.
    void columnsAreReadable()
    {
        PREPARE_RULES(f);
        auto screen = f.open<TFProv3>();
        DataGrid *grid = screen->ruleGrid();
        QHeaderView *titles = grid->horizontalHeader();
        // Column 1 is the date column; its width is measured against a full sample date.
        const int dateColumn = 1;
        QCOMPARE(grid->model()->headerData(dateColumn, Qt::Horizontal).toString(), QStringLiteral("Ablauf"));
        QVERIFY(titles->sectionSize(dateColumn) > grid->fontMetrics().horizontalAdvance(QStringLiteral("31.12.2099")));
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
            // The header font is used here because titles are drawn in the header, not in the
            // cells.
            QVERIFY2(titles->sectionSize(column) > titles->fontMetrics().horizontalAdvance(title), qPrintable(title));
        }
    }

    // The group list has three rows. The rule grid names each group from the settings, so group 5
    // shows "Farben", not its stored "Farben (alt)", and group 9, which the settings lack, gets an
    // empty name. The editor label shows the stored BZ instead.
    void gridsShowTheGroupNames()
    {
        PREPARE_RULES(f);
        addGroupRule(f, 5, QStringLiteral("Farben (alt)"), 0, 5);
        addGroupRule(f, 9, QStringLiteral("gibt es nicht mehr"), 1, 2);
        auto screen = f.open<TFProv3>();
        QCOMPARE(screen->groupList()->model()->rowCount(), 3);
        QCOMPARE(cell(screen->groupList(), 1, 0), QStringLiteral("Werkzeug"));
        QCOMPARE(cell(screen->ruleGrid(), 0, 0), QStringLiteral("Farben"));
        QCOMPARE(cell(screen->ruleGrid(), 1, 0), QString()); // a number the settings lack
        // Type 1 with value 2 is shown as "2,00 €".
        QCOMPARE(cell(screen->ruleGrid(), 1, 2), QStringLiteral("2,00 €"));
        // The editor shows the name the rule got when it was added.
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbnamegrup"))->text(), QStringLiteral("Farben (alt)"));
    }

    // Adding group 2 creates one row using MethodeGrupps and ValueGrupps and makes "fdel" usable.
    // Adding the same group again is refused with a message and no second row.
    void addingAGroupUsesTheDefaultsOnce()
    {
        PREPARE_RULES(f);
        TProvDefault defaults;
        defaults.MethodeGrupps = pit_fromProfit;
        defaults.ValueGrupps = 4;
        defaults.Save();
        auto screen = f.open<TFProv3>();
        QVERIFY(!RulesFixture::enabled(screen.get(), "fdel"));
        // The add button acts on the group selected in the group list, so group 2 is selected
        // first.
        QVERIFY(screen->groups().locate(QStringLiteral("GRUP"), 2, DataSet::LocateOption::Exact));
        QTest::mouseClick(screen->addGroupButton(), Qt::LeftButton);
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMSGLOBAL2")), 1);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbnamegrup"))->text(), QStringLiteral("Werkzeug"));
        QCOMPARE(screen->entryEditor()->typeCombo()->currentIndex(), int(pit_fromProfit));
        QCOMPARE(screen->entryEditor()->valueEdit()->value(), 4.0);
        QVERIFY(RulesFixture::enabled(screen.get(), "fdel"));

        QTest::mouseClick(screen->addGroupButton(), Qt::LeftButton);
        QCOMPARE(f.messages.shown, QStringList{QStringLiteral("<B>Gruppe schon enthalten.")});
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMSGLOBAL2")), 1);
    }

    // withRule seeds one rule, and edit changes the editor's type. editing and deletable are the
    // expected button states. Changing the editor with no rule loaded must not start an edit.
    void buttonsFollowTheState_data()
    {
        QTest::addColumn<bool>("withRule");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("no rules") << false << false << false << false;
        QTest::newRow("no rules, editor changed") << false << true << false << false;
        QTest::newRow("browsing") << true << false << false << true;
        QTest::newRow("editing") << true << true << true << true;
    }

    void buttonsFollowTheState()
    {
        QFETCH(bool, withRule);
        QFETCH(bool, edit);
        QFETCH(bool, editing);
        QFETCH(bool, deletable);
        PREPARE_RULES(f);
        if (withRule)
            addGroupRule(f, 2, QStringLiteral("Werkzeug"), 0, 5);
        auto screen = f.open<TFProv3>();
        if (edit)
            screen->entryEditor()->typeCombo()->setCurrentIndex(2);
        for (const char *name : {"fok", "fallok", "fcancel"})
            QCOMPARE(RulesFixture::enabled(screen.get(), name), editing);
        for (const char *name : {"fdel", "fdelall"})
            QCOMPARE(RulesFixture::enabled(screen.get(), name), deletable);
        // While editing, the rule grid and the add button are locked. The group list stays usable
        // in every state.
        QCOMPARE(screen->ruleGrid()->isEnabled(), !editing);
        QCOMPARE(screen->addGroupButton()->isEnabled(), !editing);
        QVERIFY(screen->groupList()->isEnabled());
    }

    // A group drag is accepted only on the rule grid's viewport and only with the group MIME type;
    // plain text "5" is refused. One mime object serves several drops, so a unique_ptr keeps it
    // alive.
    void groupsDropOnlyOntoTheRules()
    {
        PREPARE_RULES(f);
        auto screen = f.open<TFProv3>();
        // Item views take drag events on their viewport, so that is the drop target.
        QWidget *rules = screen->ruleGrid()->viewport();
        std::unique_ptr<QMimeData> mime(groupDrag(5));
        QVERIFY(!dropOn(screen->groupList()->viewport(), mime.get()));
        QVERIFY(!dropOn(screen->entryEditor(), mime.get()));
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMSGLOBAL2")), 0);

        QMimeData text;
        text.setText(QStringLiteral("5"));
        QVERIFY(!dropOn(rules, &text));
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMSGLOBAL2")), 0);

        QVERIFY(dropOn(rules, mime.get()));
        QCOMPARE(f.rowCount(QStringLiteral("PROVITEMSGLOBAL2")), 1);
        // Group 5 gets its name from the settings when the drop adds it.
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbnamegrup"))->text(), QStringLiteral("Farben"));
    }

    // Selecting group 5 and closing the screen leaves "5" as the last group, and the next screen
    // shows that group in the editor.
    void lastGroupIsSelectedAgain()
    {
        PREPARE_RULES(f);
        addGroupRule(f, 2, QStringLiteral("Werkzeug"), 0, 5);
        addGroupRule(f, 5, QStringLiteral("Farben"), 0, 6);
        {
            auto screen = f.open<TFProv3>();
            QVERIFY(screen->ruleGrid()->dataSet()->locate(QStringLiteral("GRUP"), 5, DataSet::LocateOption::Exact));
        }
        QCOMPARE(LastGroupNo(), QStringLiteral("5"));
        auto screen = f.open<TFProv3>();
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("lbnamegrup"))->text(), QStringLiteral("Farben"));
    }
};

QTEST_MAIN(TestGroupScreen)
#include "tst_rules_groupscreen.moc"
