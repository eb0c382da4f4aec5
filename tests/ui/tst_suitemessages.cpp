// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The suite link as the main window carries it: records from the suite, over the socket or
// dropped, reach the screen that is shown.

#include "common/linkfixture.h"
#include "common/recordingmessages.h"
#include "common/testdatabase.h"
#include "link/linkmime.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "ui/common/workscreen.h"
#include "ui/rules/fprov1.h"
#include "ui/widgets/datagrid.h"
#include "ui/shell/screenfactory.h"
#include "ui/shell/suitemessages.h"
#include "ui/shell/tfprovmain.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/suitelink/suitereceivers.h"
#include "ui/suitelink/widgethandles.h"

#include <QAbstractButton>
#include <QDir>
#include <QDropEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace prov;
using namespace prov::ui;

namespace {

// Identity that the demo data generator writes into the database, which initTestCase checks
// through GlobalSettings. The peer process and the dropped records carry it too, so the window
// treats them as coming from the same database.
const QString kDemoIdentity = QStringLiteral("ZONTU-DEMO-1");

// One call to AddAddressByID, stored so that a test can check both the address and the widget
// handle it was aimed at.
struct Insertion
{
    qint32 id;
    qint32 target;
};

// Stands in for the address screen: a list grid that records what it is given.
class AddressListScreen : public WorkScreen, public SuiteAddressReceiver
{
public:
    explicit AddressListScreen(QWidget *parent) : WorkScreen(parent), grid(new QTableView(this))
    {
        (new QVBoxLayout(this))->addWidget(grid);
    }
    // Only records the call and never inserts anything, so tests can count the calls. init empties
    // the list before each test function because this screen lives for the whole run.
    void AddAddressByID(qint32 AddressID, qint32 TargetWindow) override { taken.append({AddressID, TargetWindow}); }

    QTableView *grid;
    QList<Insertion> taken;
};

} // namespace

// Every test shares one window and one demo database built in initTestCase. Qt Test runs the slots
// in declaration order, and the last slot replaces the screen factory, so a test placed after it
// would no longer get AddressListScreen.
class TestSuiteMessages : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is constructed before the database and window and destroyed after
    // them.
    test::PrivateRuntimeFolder m_runtime;
    std::unique_ptr<test::TestDatabase> m_database;
    // Reset in cleanupTestCase before the database, so the window lets go of its connection first.
    std::unique_ptr<TFProvMain> m_window;
    // Set only by the factory lambda. The screen is parented to the widget the window passes in,
    // so this pointer does not own it.
    AddressListScreen *m_screen = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_database = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_database);
        {
            const std::unique_ptr<Connection> connection = m_database->connect();
            GenerateDemoData(*connection, DemoOptions{0, 1}, {});
        }

        // Started with the argument list a suite launch would give: the database location and two
        // further values that the second-window test repeats exactly.
        m_window = std::make_unique<TFProvMain>(QStringList{QStringLiteral("provisions"), m_database->location(), QStringLiteral("1"),
                                                            QStringLiteral("12400")},
                                                QStringLiteral("provisions"));
        m_window->setScreenFactory([this](ScreenKind kind, QWidget *owner) -> WorkScreen * {
            if (kind != ScreenKind::Adressen)
                return nullptr;
            m_screen = new AddressListScreen(owner);
            return m_screen;
        });
        // The spy is attached before show() so it catches the signal emitted during startup. Its
        // first argument tells whether startup succeeded.
        QSignalSpy started(m_window.get(), &TFProvMain::startUpFinished);
        m_window->show();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QCOMPARE(started.at(0).at(0).toBool(), true);
        QCOMPARE(GlobalSettings().DatabaseIdentity, kDemoIdentity);
        // m_screen stays null until the click makes the factory build the screen, so the check
        // below has to wait for it.
        m_window->navigationButton(ScreenKind::Adressen)->click();
        QTRY_VERIFY(m_screen && m_window->currentScreen() == m_screen);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_database.reset();
    }

    void init()
    {
        m_screen->taken.clear();
    }

    // The suite starts the module a second time on the same database: that window opens beside the
    // first, not exactly over it.
    void secondWindowOpensBesideTheFirst()
    {
        // Same arguments as the main window, so both windows use one database. It is a stack
        // object and closes when the test ends.
        TFProvMain second(QStringList{QStringLiteral("provisions"), m_database->location(), QStringLiteral("1"), QStringLiteral("12400")},
                          QStringLiteral("provisions"));
        QSignalSpy started(&second, &TFProvMain::startUpFinished);
        second.show();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QCOMPARE(started.at(0).at(0).toBool(), true);
        // Down and right, as far as the screen lets it.
        QTRY_COMPARE(second.y(), m_window->y() + 30);
        // Only x is bounded from below, because the rightward shift may be clamped at the screen
        // edge while the downward shift of 30 is expected exactly.
        QVERIFY(second.x() >= m_window->x());
        second.close();
    }

    // The suite, a second process, sends an address to the screen's list and gets an order back.
    void suiteSendsAndReceives()
    {
        const QString program = test::SuitePeerProgram();
        // SuitePeerProgram returns an empty string when the helper program is not found. The test
        // then fails with that message instead of a start error.
        QVERIFY2(!program.isEmpty(), "prov-suitepeer not found");
        QProcess suite;
        // The peer is given the identity, "2", the address id 7 and the grid's handle in decimal.
        // The receiver must record id 7 aimed at that same handle.
        suite.start(program, {kDemoIdentity, QStringLiteral("2"), QStringLiteral("7"), QString::number(WidgetHandle(m_screen->grid))});
        QVERIFY(suite.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->taken.size(), 1, 10000);
        QCOMPARE(m_screen->taken.at(0).id, 7);
        QCOMPARE(m_screen->taken.at(0).target, qint32(WidgetHandle(m_screen->grid)));

        // Sends the order back to the peer. The peer exits once the order arrives, so its exit is
        // the signal that delivery happened.
        SendToSuite(QStringLiteral("900001"), SuiteRecordKind::Order, m_screen->grid);
        QTRY_VERIFY_WITH_TIMEOUT(suite.state() == QProcess::NotRunning, 10000);
        // Only the first two output lines are compared, which ignores any text after them and the
        // empty piece left after the final newline.
        QCOMPARE(suite.readAllStandardOutput().split('\n').mid(0, 2),
                 (QList<QByteArray>{"acknowledged", "received 2 900001"}));
    }

    // A matching identity should produce one insertion and no message. A foreign identity should
    // produce no insertion and exactly one message shown to the user.
    void droppedRecordsGoThroughTheSameHandler_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("same database") << kDemoIdentity << 1 << QStringList();
        QTest::newRow("other database") << QStringLiteral("ZONTU-DEMO-2") << 0
                                        << QStringList{QStringLiteral("<B>Daten k\u00F6nnen nur zwischen gleichen Datenbanken getauscht werden.")};
    }

    void droppedRecordsGoThroughTheSameHandler()
    {
        QFETCH(QString, identity);
        QFETCH(int, taken);
        QFETCH(QStringList, shown);

        test::RecordingMessageHandler messages;
        QWidget *viewport = m_screen->grid->viewport();
        // Centre of the grid viewport, mapped into window coordinates, because the events go to
        // the main window and it must find the widget under that point.
        const QPoint point = viewport->mapTo(m_window.get(), viewport->rect().center());
        // The mime data is held here because the events only receive a raw pointer to it.
        const std::unique_ptr<QMimeData> data(LinkFrameMimeData({0, IncomingSuiteRecord(SuiteMessage::Address, 12, identity)}, QStringLiteral("12")));
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // The enter event is sent first and must be accepted, just as a real drag would need
        // before its drop.
        QCoreApplication::sendEvent(m_window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &drop);
        QVERIFY(drop.isAccepted());
        // Waits for either outcome, an insertion or a message, and the next checks decide which
        // one happened.
        QTRY_COMPARE(m_screen->taken.size() + messages.shown.size(), 1);
        QCOMPARE(m_screen->taken.size(), taken);
        QCOMPARE(messages.shown, shown);
        // The target is checked only when an insertion happened, since at(0) would be out of range
        // otherwise.
        if (taken)
            QCOMPARE(m_screen->taken.at(0).target, qint32(WidgetHandle(m_screen->grid)));
    }

    void articleWhileTheAddressScreenIsShownIsIgnored()
    {
        test::RecordingMessageHandler messages;
        // An article record goes straight into the window while the address screen is shown.
        // Neither an insertion nor a message may result.
        MainWindowCopyData(*m_window, IncomingSuiteRecord(SuiteMessage::Article, 3, kDemoIdentity));
        QVERIFY(m_screen->taken.isEmpty());
        QVERIFY(messages.shown.isEmpty());
    }

    // The whole road with the program's own address screen: the suite sends an address aimed at the
    // screen's list, it becomes an entitled address there, and its identifier goes back to the suite.
    void addressScreenTakesAnAddressFromTheSuite()
    {
        m_window->setScreenFactory(CreateWorkScreen);
        m_window->navigationButton(ScreenKind::Artikel)->click();
        QTRY_VERIFY(m_window->currentScreen() && m_window->currentScreen() != m_screen);
        m_window->navigationButton(ScreenKind::Adressen)->click();
        QTRY_VERIFY(qobject_cast<TFProv1 *>(m_window->currentScreen()));
        auto *screen = qobject_cast<TFProv1 *>(m_window->currentScreen());
        QTRY_VERIFY(screen->isVisible());
        // Makes sure the screen is not already on address 12, so the later wait proves the peer's
        // record moved it there.
        QVERIFY(screen->currentAdressID() != QStringLiteral("12"));

        QProcess suite;
        suite.start(test::SuitePeerProgram(), {kDemoIdentity, QStringLiteral("2"), QStringLiteral("12"),
                                               QString::number(WidgetHandle(screen->list()))});
        QVERIFY(suite.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(screen->currentAdressID(), QStringLiteral("12"), 10000);

        // The address the screen now shows is sent back as an address record. The peer reports it
        // as "received 0 12".
        SendToSuite(screen->currentAdressID(), SuiteRecordKind::Address, screen->list());
        QTRY_VERIFY_WITH_TIMEOUT(suite.state() == QProcess::NotRunning, 10000);
        QCOMPARE(suite.readAllStandardOutput().split('\n').mid(0, 2), (QList<QByteArray>{"acknowledged", "received 0 12"}));
    }
};

QTEST_MAIN(TestSuiteMessages)
#include "tst_suitemessages.moc"
