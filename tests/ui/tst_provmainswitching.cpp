// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shellfixture.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPointer>

using namespace prov;
using namespace prov::ui;

namespace {
/// A screen of the kind it was made for: the address screen answers a configurable current
/// address; the settlement screen can be "running", which defers its close.
class FakeScreen : public WorkScreen
{
public:
    FakeScreen(ScreenKind kind, QWidget *owner) : WorkScreen(owner), kind(kind) {}

    QString currentAdressID() const override { return kind == ScreenKind::Adressen ? s_currentAdressID : QString(); }
    void setRunning(bool on)
    {
        running = on;
        Q_EMIT navigationLockRequested(on);
        if (!on && closeRequested)
            close();
    }

    ScreenKind kind;
    bool running = false;
    bool closeRequested = false;
    static inline QString s_currentAdressID;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        closeRequested = true;
        if (running)
            event->ignore();
    }
};

// A press of a navigation button; the window acts on it from its event loop.
void press(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

void toggle(QAbstractButton *button)
{
    button->toggle();
    QCoreApplication::processEvents();
}

int liveScreens(const QWidget &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(window.findChildren<WorkScreen *>().size());
}
} // namespace

class TestProvMainSwitching : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pressingTwiceKeepsOneScreen();
    void eachButtonShowsItsScreen_data();
    void eachButtonShowsItsScreen();
    void provisionOnlyWithTheAddressScreen();
    void provisionWithoutAddressReturnsToAddresses();
    void provisionOpensTheSettlementForTheAddress();
    void switchingAwayRemembersTheSettlementAddress();
    void screenNotBuiltLeavesClientAreaEmpty();
    void runningSettlementLocksNavigationAndDefersTheEnd();
    void helpKeepsTheScreen();
    void screenReaderToggleSwitchesToo();

private:
    WorkScreen *click(ScreenKind kind);
    std::unique_ptr<test::ShellFixture> m_fixture;
    QList<ScreenKind> m_notBuilt;
};

void TestProvMainSwitching::init()
{
    FakeScreen::s_currentAdressID = QStringLiteral("17");
    LastAdressID().clear();
    m_notBuilt.clear();
    m_fixture = std::make_unique<test::ShellFixture>();
    QVERIFY(m_fixture->start(m_fixture->arguments(), [this](ScreenKind kind, QWidget *owner) -> WorkScreen * {
        return m_notBuilt.contains(kind) ? nullptr : new FakeScreen(kind, owner);
    }));
    QVERIFY(m_fixture->connected());
}

void TestProvMainSwitching::cleanup()
{
    m_fixture.reset();
}

WorkScreen *TestProvMainSwitching::click(ScreenKind kind)
{
    press(m_fixture->window->navigationButton(kind));
    return ScreenSlot(kind).data();
}

void TestProvMainSwitching::pressingTwiceKeepsOneScreen()
{
    WorkScreen *first = click(ScreenKind::Adressen);
    QVERIFY(first);
    QCOMPARE(click(ScreenKind::Adressen), first);
    QCOMPARE(liveScreens(*m_fixture->window), 1);
    QVERIFY(m_fixture->window->navigationButton(ScreenKind::Adressen)->isChecked());
}

void TestProvMainSwitching::eachButtonShowsItsScreen_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("getsConnection");
    QTest::newRow("Adressen") << int(ScreenKind::Adressen) << true;
    QTest::newRow("Artikel") << int(ScreenKind::Artikel) << true;
    QTest::newRow("Artikelgruppen") << int(ScreenKind::Artikelgruppen) << true;
    QTest::newRow("Provisionen") << int(ScreenKind::Provisionen) << true;
    // The defaults screen edits the company's DATEV settings, which live in the database.
    QTest::newRow("Vorgaben") << int(ScreenKind::Vorgaben) << true;
}

void TestProvMainSwitching::eachButtonShowsItsScreen()
{
    QFETCH(int, kind);
    QFETCH(bool, getsConnection);
    // Start from another screen, so the switch releases it.
    const ScreenKind other = ScreenKind(kind) == ScreenKind::Artikel ? ScreenKind::Vorgaben : ScreenKind::Artikel;
    QVERIFY(click(other));
    WorkScreen *screen = click(ScreenKind(kind));
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    QCOMPARE(m_fixture->window->currentScreen(), screen);
    QCOMPARE(screen->connection(), getsConnection ? m_fixture->window->connection() : nullptr);
    QVERIFY(screen->presetAdressID().isEmpty());
    QVERIFY(!ScreenSlot(other));
    QCOMPARE(liveScreens(*m_fixture->window), 1);
    // The screen fills the client area.
    QTRY_VERIFY(screen->width() > 500 && screen->height() > 250);
    QVERIFY(!m_fixture->window->findChild<QWidget *>(QStringLiteral("FlatPanel1"))->isVisible());
}

void TestProvMainSwitching::provisionOnlyWithTheAddressScreen()
{
    QAbstractButton *provision = m_fixture->window->provisionButton();
    QVERIFY(!provision->isEnabled());
    click(ScreenKind::Adressen);
    QVERIFY(provision->isEnabled());
    click(ScreenKind::Adressen);
    QVERIFY(provision->isEnabled());
    click(ScreenKind::Artikel);
    QVERIFY(!provision->isEnabled());
    click(ScreenKind::Adressen);
    QVERIFY(provision->isEnabled());
    click(ScreenKind::Provisionen);
    QVERIFY(!provision->isEnabled());
}

void TestProvMainSwitching::provisionWithoutAddressReturnsToAddresses()
{
    FakeScreen::s_currentAdressID.clear();
    WorkScreen *addresses = click(ScreenKind::Adressen);
    press(m_fixture->window->provisionButton());
    QCOMPARE(m_fixture->messages.shown, QStringList{QStringLiteral("<B>W\u00E4hlen Sie zun\u00E4chst eine Adresse aus.")});
    QVERIFY(!ScreenSlot(ScreenKind::Provisionen));
    QCOMPARE(ScreenSlot(ScreenKind::Adressen).data(), addresses);
    QVERIFY(m_fixture->window->navigationButton(ScreenKind::Adressen)->isChecked());
    QCOMPARE(liveScreens(*m_fixture->window), 1);
    QVERIFY(m_fixture->window->provisionButton()->isEnabled());
}

void TestProvMainSwitching::provisionOpensTheSettlementForTheAddress()
{
    click(ScreenKind::Adressen);
    press(m_fixture->window->provisionButton());
    WorkScreen *settlement = ScreenSlot(ScreenKind::Provisionen).data();
    QVERIFY(settlement);
    QCOMPARE(settlement->presetAdressID(), QStringLiteral("17"));
    QCOMPARE(settlement->connection(), m_fixture->window->connection());
    QVERIFY(settlement->isVisible());
    QVERIFY(!ScreenSlot(ScreenKind::Adressen));
    QVERIFY(m_fixture->window->navigationButton(ScreenKind::Provisionen)->isChecked());
    QVERIFY(!m_fixture->window->provisionButton()->isEnabled());
    QVERIFY(m_fixture->messages.shown.isEmpty());
    QCOMPARE(liveScreens(*m_fixture->window), 1);
}

void TestProvMainSwitching::switchingAwayRemembersTheSettlementAddress()
{
    click(ScreenKind::Adressen);
    press(m_fixture->window->provisionButton());
    QPointer<WorkScreen> settlement = ScreenSlot(ScreenKind::Provisionen).data();
    QVERIFY(settlement);
    QVERIFY(LastAdressID().isEmpty());
    click(ScreenKind::Adressen);
    QCOMPARE(LastAdressID(), QStringLiteral("17"));
    QTRY_VERIFY(!settlement); // closed and freed itself
    QCOMPARE(liveScreens(*m_fixture->window), 1);

    // A settlement opened with "Provisionen" has no address and leaves the remembered one alone.
    click(ScreenKind::Provisionen);
    click(ScreenKind::Artikel);
    QCOMPARE(LastAdressID(), QStringLiteral("17"));
}

void TestProvMainSwitching::screenNotBuiltLeavesClientAreaEmpty()
{
    m_notBuilt = {ScreenKind::Artikelgruppen};
    click(ScreenKind::Artikel);
    QVERIFY(!click(ScreenKind::Artikelgruppen));
    QVERIFY(!ScreenSlot(ScreenKind::Artikel));
    QCOMPARE(liveScreens(*m_fixture->window), 0);
    QVERIFY(!m_fixture->window->currentScreen());
    QVERIFY(m_fixture->window->navigationButton(ScreenKind::Artikelgruppen)->isChecked());
}

void TestProvMainSwitching::runningSettlementLocksNavigationAndDefersTheEnd()
{
    auto *settlement = static_cast<FakeScreen *>(click(ScreenKind::Provisionen));
    QVERIFY(settlement);
    QPointer<FakeScreen> guard = settlement;
    settlement->setRunning(true);
    QAbstractButton *addresses = m_fixture->window->navigationButton(ScreenKind::Adressen);
    QVERIFY(!addresses->isEnabled());
    QVERIFY(m_fixture->window->findChild<QAbstractButton *>(QStringLiteral("FlatButton1"))->isEnabled());

    // "Beenden" during the run: the run is asked to stop, the window stays until the screen is gone.
    QTest::mouseClick(m_fixture->window->findChild<QAbstractButton *>(QStringLiteral("FlatButton1")), Qt::LeftButton);
    QVERIFY(settlement->closeRequested);
    QVERIFY(m_fixture->window->isVisible());
    QVERIFY(guard);
    settlement->setRunning(false); // the run ends and closes its screen
    QTRY_VERIFY(!guard);
    QTRY_VERIFY(!m_fixture->window->isVisible());
}

void TestProvMainSwitching::helpKeepsTheScreen()
{
    WorkScreen *articles = click(ScreenKind::Artikel);
    // The help page is missing in the test's program folder: reported, and the screen stays.
    QAbstractButton *help = m_fixture->window->findChild<QAbstractButton *>(QStringLiteral("fhelp"));
    press(help);
    QVERIFY(help->isChecked());
    QCOMPARE(ScreenSlot(ScreenKind::Artikel).data(), articles);
    QVERIFY(articles->isVisible());
    QCOMPARE(m_fixture->messages.shown.size(), 1);
    QVERIFY2(m_fixture->messages.shown.first().contains(QLatin1String("provhlp.html\"<BR><B>nicht vorhanden.</B>")),
             qPrintable(m_fixture->messages.shown.first()));
    // Every further press opens the page again.
    press(help);
    QCOMPARE(m_fixture->messages.shown.size(), 2);
}

void TestProvMainSwitching::screenReaderToggleSwitchesToo()
{
    // An assistive technology toggles a button instead of clicking it.
    toggle(m_fixture->window->navigationButton(ScreenKind::Adressen));
    QVERIFY(ScreenSlot(ScreenKind::Adressen));
    toggle(m_fixture->window->provisionButton());
    QVERIFY(ScreenSlot(ScreenKind::Provisionen));
    QVERIFY(!ScreenSlot(ScreenKind::Adressen));
    toggle(m_fixture->window->findChild<QAbstractButton *>(QStringLiteral("fhelp")));
    QCOMPARE(m_fixture->messages.shown.size(), 1);
    QVERIFY(ScreenSlot(ScreenKind::Provisionen));
}

QTEST_MAIN(TestProvMainSwitching)
#include "tst_provmainswitching.moc"
