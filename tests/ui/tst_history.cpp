// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Verlauf" on the address screen and the settlement screen: the journal entries of the current
// representative or order, read-only, every control named; the screens' changes are journalled.

#include "common/recordingmessages.h"
#include "journal/journal.h"
#include "rulesfixture.h"
#include "settlementscreenfixture.h"
#include "ui/journal/historywindow.h"
#include "ui/rules/fprov1.h"
#include "ui/rules/fsimpleadressprovisions.h"
#include "ui/widgets/floatedit.h"
#include "util/clock.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace prov;
using namespace prov::ui;
using namespace prov::test;

namespace {

// Returns the first visible HistoryWindow among the top-level widgets, or nullptr. Callers wrap it
// in QTRY because the window may appear only after events have been processed.
HistoryWindow *openHistoryWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<HistoryWindow *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The cells of the window's list, row by row, columns joined by '|'.
QStringList listedRows(HistoryWindow &window)
{
    auto *list = window.findChild<QTableView *>(QStringLiteral("VerlaufListe"));
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            cells.append(list->model()->index(row, column).data().toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// Checks two things. The list cannot be edited, neither by edit triggers nor by the model's flags
// on the first item, which needs at least one row. Every focusable control outside the list's own
// children must have an accessible name, and a failure names its class and object name.
void requireReadOnlyAndNamed(HistoryWindow &window)
{
    auto *list = window.findChild<QTableView *>(QStringLiteral("VerlaufListe"));
    QVERIFY(list);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEditable));
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || control->parentWidget() == list || qobject_cast<QAbstractItemView *>(control->parentWidget()))
            continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->metaObject()->className() + QStringLiteral(" ") + control->objectName()));
    }
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }
    // Deletes any HistoryWindow still open, so openHistoryWindow in the next slot cannot find a
    // window left over from an earlier one. A null QDateTime then releases the fixed clock.
    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<HistoryWindow *>(widget))
                delete widget;
        }
        Clock::setFixedNow(QDateTime());
    }

    void addressScreenShowsTheRepresentativesChanges()
    {
        PREPARE_RULES(f);
        const int id = f.addAddress(QStringLiteral("Nord"), QStringLiteral("Max"), QStringLiteral("Muster"));
        f.addEntitled(id, QStringLiteral("Nord Max Muster"), prvm_fromSales, 5);
        const int other = f.addAddress({}, QStringLiteral("Eva"), QStringLiteral("Berger"));
        f.addEntitled(other, QStringLiteral("Eva Berger"), prvm_fix, 20);
        auto screen = f.open<TFProv1>();
        // Makes Nord current. The value is then changed from 5 to "7,5", with a German decimal
        // comma, and "fok" saves it, which writes one journal entry.
        QVERIFY(screen->list()->dataSet()->locate(QStringLiteral("ADRESS_ID"), id, DataSet::LocateOption::Exact));
        RulesFixture::typeInto(screen->editor()->valueEdit(), QStringLiteral("7,5"));
        QVERIFY(RulesFixture::click(screen.get(), "fok"));

        auto *button = screen->findChild<QPushButton *>(QStringLiteral("VerlaufButton"));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Verlauf"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(openHistoryWindow());
        HistoryWindow &window = *openHistoryWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Verlauf: Nord Max Muster"));
        const QStringList rows = listedRows(window);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().startsWith(QStringLiteral("05.03.2024 09:30:00 ")), qPrintable(rows.first()));
        // A row ends with its action, its subject, the old value and the new value, each after a
        // '|'.
        QVERIFY2(rows.first().endsWith(QStringLiteral("|Regel geändert|Vertreter %1|Wert: 5|Wert: 7,5").arg(id)), qPrintable(rows.first()));
        requireReadOnlyAndNamed(window);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("VerlaufSchliessen")), Qt::LeftButton);
        QTRY_VERIFY(!openHistoryWindow());

        // Removing the representative is journalled too; the other one has no history.
        QVERIFY(RulesFixture::click(screen.get(), "fdel"));
        const QList<JournalEntry> entries = readJournal(*f.connection, {{}, {}, id, 0});
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.last().change.action, JournalAction::RuleRemoved);
        QVERIFY(readJournal(*f.connection, {{}, {}, other, 0}).isEmpty());
        // After both writes, verifyJournal still reports the journal as intact.
        QVERIFY(verifyJournal(*f.connection).intact());
    }

    void settlementScreenShowsTheOrdersChanges()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.selectOrder(QStringLiteral("101")));
        // Paying order 101 writes a journal entry. The order is then selected again so the row
        // menu acts on it.
        QTest::mouseClick(screen.findChild<QAbstractButton *>(QStringLiteral("fs_currentPay")), Qt::LeftButton);
        QVERIFY(f.selectOrder(QStringLiteral("101")));

        // From the list's row menu, as the right mouse button opens it.
        std::unique_ptr<QMenu> menu(screen.commissionGrid()->createRowMenu());
        QAction *action = nullptr;
        for (QAction *entry : menu->actions()) {
            if (entry->objectName() == QLatin1String("VerlaufAction"))
                action = entry;
        }
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Verlauf"));
        action->trigger();
        QTRY_VERIFY(openHistoryWindow());
        HistoryWindow &window = *openHistoryWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Verlauf: Auftrag 101"));
        const QStringList rows = listedRows(window);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().contains(QStringLiteral("|Ausgezahlt|Auftrag 101|")), qPrintable(rows.first()));
        // One entry holds both the old paid state and the new one.
        QVERIFY2(rows.first().contains(QStringLiteral("ausgezahlt: nein")) && rows.first().contains(QStringLiteral("ausgezahlt: ja")),
                 qPrintable(rows.first()));
        requireReadOnlyAndNamed(window);
        QVERIFY(messages.shown.isEmpty());
    }

    void withoutCurrentRowNothingOpens()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        // Before the first run the list is empty.
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("VerlaufButton")), Qt::LeftButton);
        // Before the first run the list has no current row, so "Verlauf" only shows a hint and
        // opens no window.
        QCOMPARE(messages.shown, QStringList{QStringLiteral("<B>Kein Eintrag gewählt.")});
        QVERIFY(!openHistoryWindow());
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
