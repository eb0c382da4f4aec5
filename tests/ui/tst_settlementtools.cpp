// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the settlement screen offers beyond the list: the start on the year and period chosen last,
// the search for an order, the payout of the selected rows, the recomputation of the open
// commissions, the feedback of every action and the commission column in sight.

#include "common/clirunner.h"
#include "common/recordingmessages.h"
#include "settlementscreenfixture.h"
#include "ui/common/markup.h"
#include "ui/settlement/settlementlisttools.h"
#include "ui/shell/tfprovmain.h"
#include "util/clock.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

QString currentNumber(const SettlementScreenFixture &f)
{
    ui::DataGrid *grid = f.screen->commissionGrid();
    return grid->model()->index(grid->currentIndex().row(), 0).data().toString();
}

} // namespace

class TestSettlementTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }
    void cleanup() { Clock::setFixedNow(QDateTime()); }

    // The year list runs from the first year with orders (2019) to today's; the screen starts on
    // today's year, and next time on the year and period the user chose.
    void startsOnTheLastChoice()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        auto *page = f.screen->findChild<ui::SettlementPeriodPage *>();
        QComboBox *years = page->yearList();
        QStringList texts;
        for (int i = 0; i < years->count(); ++i)
            texts.append(years->itemText(i));
        QCOMPARE(texts, (QStringList{QStringLiteral("Ignorieren"), QStringLiteral("2019"), QStringLiteral("2020"),
                                     QStringLiteral("2021"), QStringLiteral("2022"), QStringLiteral("2023"), QStringLiteral("2024")}));
        QCOMPARE(page->yearText(), QStringLiteral("2024"));
        QCOMPARE(page->periodIndex(), 0);

        // As the user does it: the keys move the lists.
        years->setFocus();
        QTest::keyClick(years, Qt::Key_Up);
        QTest::keyClick(years, Qt::Key_Up);
        QTest::keyClick(years, Qt::Key_Up);
        QTest::keyClick(years, Qt::Key_Up);
        QTest::keyClick(page->periodList(), Qt::Key_Down);
        QTest::keyClick(page->periodList(), Qt::Key_Down);
        QCOMPARE(page->yearText(), QStringLiteral("2020"));
        f.screen.reset();

        f.openScreen();
        page = f.screen->findChild<ui::SettlementPeriodPage *>();
        QCOMPARE(page->yearText(), QStringLiteral("2020"));
        QCOMPARE(page->periodList()->currentText(), QStringLiteral("2. Quartal"));
        QVERIFY(messages.shown.isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");    // the current order after the search; empty: it stays
        QTest::newRow("order number") << QStringLiteral("105") << QStringLiteral("105");
        QTest::newRow("part of a customer, any case") << QStringLiteral("zimmer") << QStringLiteral("108");
        QTest::newRow("the next match after the current row") << QStringLiteral("kunde gmbh") << QStringLiteral("102");
        QTest::newRow("nothing") << QStringLiteral("Quax") << QString();
    }

    // Enter in the search field moves the list to the next matching order, or says there is none.
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.addOrder({108, QDate(2020, 7, 1), PotInvoice, StatusUnpaid, 0, QStringLiteral("Zimmerei Holz"), f.anna,
                    QStringLiteral("Anna Alpha"), 2.0, 0, false, false, {}});
        f.openScreen();
        QSignalSpy feedback(f.screen.get(), &ui::WorkScreen::feedback);
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.selectOrder(QStringLiteral("101")));
        QLineEdit *field = f.child<QLineEdit>(QStringLiteral("OrderSearch"));
        QVERIFY(field->isVisible());
        QVERIFY(!field->findChildren<QAbstractButton *>().isEmpty());
        for (const QAbstractButton *inside : field->findChildren<QAbstractButton *>())
            QCOMPARE(inside->accessibleName(), QStringLiteral("Suchtext löschen"));
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(currentNumber(f), found.isEmpty() ? QStringLiteral("101") : found);
        QCOMPARE(f.screen->engine().workTable().fieldByName(QStringLiteral("ID_ORDER")).asString(),
                 found.isEmpty() ? QStringLiteral("101") : found);
        QCOMPARE(feedback.count(), 1);
        QCOMPARE(feedback.first().first().toString(), found.isEmpty() ? QStringLiteral("nichts gefunden") : QString());
        QVERIFY(messages.shown.isEmpty());
    }

    void paySelectedRows_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Ja") << true;
        QTest::newRow("Nein") << false;
    }

    // The rows selected in the list are paid out after one question, each as "Auszahlen" would;
    // the row paid out already stays as it is.
    void paySelectedRows()
    {
        QFETCH(bool, answer);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        messages.questionAnswers = {answer};
        f.openScreen();
        QSignalSpy feedback(f.screen.get(), &ui::WorkScreen::feedback);
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_all"), 2));
        const QByteArray paidOutBefore = f.storedRecords().value(f.order103);
        ui::DataGrid *grid = f.screen->commissionGrid();
        const QStringList numbers = f.listedNumbers();
        QVERIFY(f.selectOrder(QStringLiteral("101")));
        for (const QString &number : {QStringLiteral("102"), QStringLiteral("103")}) {
            const QModelIndex cell = grid->model()->index(int(numbers.indexOf(number)), 0);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, grid->visualRect(cell).center());
        }
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 3);

        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("fs_selectedPay")), Qt::LeftButton);
        QCOMPARE(messages.questions, QStringList{QStringLiteral("<B>Die 3 markierten Aufträge auszahlen?")});
        QCOMPARE(f.orderRecord(f.order101).Vertreter_Provision_IsClose, answer);
        QCOMPARE(f.orderRecord(f.order102).Vertreter_Provision_IsClose, answer);
        QCOMPARE(f.storedRecords().value(f.order103), paidOutBefore);
        QCOMPARE(f.orderRecord(f.order105).Vertreter_Provision_IsClose, false);
        // Declined, nothing happened and nothing is said.
        QCOMPARE(feedback.count(), answer ? 1 : 0);
        if (answer)
            QCOMPARE(feedback.first().first().toString(), QStringLiteral("2 Aufträge ausgezahlt"));
        if (answer)
            QCOMPARE(f.sumLines().first(), QStringLiteral("Summe Netto - bezahlt:   35,00 €"));
        QVERIFY(messages.shown.isEmpty());
    }

    // "Offene Provisionen neu berechnen" shows the sums `rebook --dry-run` shows for the year and
    // recomputes on "Ja"; the paid-out commission stays as it was.
    void recomputeShowsTheDryRunsSums()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        f.openScreen();
        QSignalSpy feedback(f.screen.get(), &ui::WorkScreen::feedback);
        QVERIFY(f.listYear(QStringLiteral("2020")));
        const QMap<int, QByteArray> before = f.storedRecords();
        const QStringList expected = rebookDryRunLines({f.database.location(), QStringLiteral("--year"), QStringLiteral("2020")});
        QCOMPARE(expected.size(), 3); // Anna, Bert, Carl
        QVERIFY2(expected.first().contains(QStringLiteral("Anna Alpha: vorher 30,00 €, nachher 0,00 €")), qPrintable(expected.first()));

        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("fs_recompute")), Qt::LeftButton);
        QCOMPARE(messages.questions.size(), 1);
        const QString question = messages.questions.first();
        QVERIFY2(question.startsWith(QStringLiteral("<B>Offene Provisionen neu berechnen?</B><BR>Bereich vom 01.01.2020 bis 31.12.2020")),
                 qPrintable(question));
        for (const QString &line : expected)
            QVERIFY2(question.contains(ui::escapeMarkup(line)), qPrintable(question + QStringLiteral(" / ") + line));
        QTRY_COMPARE(f.runs->count(), 2); // the list follows

        // 101, 102, 104, 105 and 106 changed; the paid-out 103 and the other years' orders did not.
        const QMap<int, QByteArray> after = f.storedRecords();
        QList<int> changed;
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            if (after.value(it.key()) != it.value())
                changed.append(it.key());
        }
        QCOMPARE(changed, (QList<int>{f.order101, f.order102, f.order104, f.order105, f.order106}));
        QCOMPARE(f.orderRecord(f.order103).Vertreter_Provision, 5.0);
        QCOMPARE(f.orderRecord(f.order101).Vertreter_Provision, 0.0);
        QCOMPARE(feedback.last().first().toString(), QStringLiteral("5 Provisionen neu berechnet"));
        // Nothing is left to change now.
        for (const QString &line : rebookDryRunLines({f.database.location(), QStringLiteral("--year"), QStringLiteral("2020")}))
            QVERIFY2(line.section(QStringLiteral(", nachher "), 0, 0).section(QStringLiteral("vorher "), 1)
                         == line.section(QStringLiteral(", nachher "), 1), qPrintable(line));
        QVERIFY(messages.shown.isEmpty());
    }

    // In the main window at its default size the commission amount is in sight, and the payout
    // says in the status bar what it did.
    void mainWindowShowsAmountAndFeedback()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        if (f.database.isPostgres())
            QSKIP("the window program is started on a data directory");
        RecordingMessageHandler messages;
        f.connection.reset();
        ui::TFProvMain window({f.database.programDir() + QStringLiteral("/provisions"), f.database.dataDir(), QStringLiteral("1"),
                               QStringLiteral("12340")},
                              f.database.programDir() + QStringLiteral("/provisions"));
        QSignalSpy started(&window, &ui::TFProvMain::startUpFinished);
        window.show();
        QVERIFY(started.wait(10000) || !started.isEmpty());
        // The smallest size the window opens at; on the offscreen screen (800 wide) it is fitted narrower still.
        QVERIFY2(window.width() <= 805 && window.height() <= 437,
                 qPrintable(QStringLiteral("%1 x %2").arg(window.width()).arg(window.height())));
        QTest::mouseClick(window.navigationButton(ui::ScreenKind::Provisionen), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<TFProv4 *>(window.currentScreen()));
        auto *screen = qobject_cast<TFProv4 *>(window.currentScreen());
        QSignalSpy runs(screen, &TFProv4::runFinished);
        screen->findChild<ui::SettlementPeriodPage *>()->yearList()->setCurrentText(QStringLiteral("2020"));
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("ButtonNext")), Qt::LeftButton);
        QTRY_COMPARE(runs.count(), 1);

        ui::DataGrid *grid = screen->commissionGrid();
        QHeaderView *titles = grid->horizontalHeader();
        const int provision = 5;
        QCOMPARE(grid->model()->headerData(provision, Qt::Horizontal).toString(), QStringLiteral("Provision"));
        QTRY_VERIFY(grid->viewport()->width() > 0);
        QVERIFY2(titles->sectionViewportPosition(provision) + titles->sectionSize(provision) <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(titles->sectionViewportPosition(provision))
                                .arg(titles->sectionSize(provision))
                                .arg(grid->viewport()->width())));

        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("fs_currentPay")), Qt::LeftButton);
        QCOMPARE(window.feedbackText(), QStringLiteral("1 Auftrag ausgezahlt"));
        QVERIFY(window.statusText().startsWith(QStringLiteral("Verbunden mit ")));
        QVERIFY(messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestSettlementTools)
#include "tst_settlementtools.moc"
