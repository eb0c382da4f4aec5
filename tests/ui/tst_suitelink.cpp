// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/linkfixture.h"
#include "common/recordingmessages.h"
#include "link/linkfolder.h"
#include "link/linkmime.h"
#include "link/linksender.h"
#include "link/linkserver.h"
#include "store/settings.h"
#include "ui/suitelink/suitedragout.h"
#include "ui/suitelink/suitedroptarget.h"
#include "ui/suitelink/suitelinkendpoint.h"
#include "ui/suitelink/suitemessagehandler.h"
#include "ui/suitelink/suitereceivers.h"
#include "ui/suitelink/widgethandles.h"

#include <QDir>
#include <QFile>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace prov;
using namespace prov::ui;

// Needed so QSignalSpy can store recordReceived arguments and value<LinkFrame>() can read them
// back; initTestCase registers the type at run time as well.
Q_DECLARE_METATYPE(prov::LinkFrame)

namespace {

// Set as the database identity in initTestCase. Records built with it count as this database's
// own, and any other identity counts as foreign.
const QString kIdentity = QStringLiteral("Test-Datenbank 1");
// Expected box texts, compared exactly, so they must match the handler's strings character for
// character.
const QString kForeignMessage = QStringLiteral("<B>Daten k\u00F6nnen nur zwischen gleichen Datenbanken getauscht werden.");
const QString kUnrecognisedMessage = QStringLiteral("Es k\u00F6nnen hier nur Adressen/Artikel eingef\u00FCgt werden.");

// One call made to a receiver: the record id and the target window it named.
struct Insertion
{
    qint32 id;
    qint32 target;
};

// A work screen with a list grid that records what it is given; the rule screens refuse a target that
// is not their grid, which is theirs to test.
class ReceivingScreen : public QWidget
{
public:
    // The grid sits above a second control at least 60 pixels high, so a drop can land on either
    // one.
    ReceivingScreen()
    {
        auto *layout = new QVBoxLayout(this);
        grid = new QTableView(this);
        grid->setModel(&model);
        layout->addWidget(grid);
        other = new QWidget(this);
        other->setMinimumHeight(60);
        layout->addWidget(other);
    }

    // Three rows give the grid a viewport with rows to drop on.
    QStandardItemModel model{3, 1};
    QTableView *grid;
    QWidget *other;
    QList<Insertion> taken;
};

class AddressScreen : public ReceivingScreen, public SuiteAddressReceiver
{
public:
    // Only addresses reach this screen; an article record must not call it.
    void AddAddressByID(qint32 AddressID, qint32 TargetWindow) override { taken.append({AddressID, TargetWindow}); }
};

class ArticleScreen : public ReceivingScreen, public SuiteArticleReceiver
{
public:
    void AddArticleByID(qint32 ArticleID, qint32 TargetWindow) override { taken.append({ArticleID, TargetWindow}); }
};

// Builds a record as the suite would send it, under the test identity unless another one is given.
CopyDataRecord fromSuite(quint8 kind, qint32 id, const QString &identity = kIdentity)
{
    return IncomingSuiteRecord(kind, id, identity);
}

// Delivers a drop of \p data at \p target's centre the way the window system does: to the main window,
// which is the widget that accepts drops.
/// Drops \p data (which it owns, as a drag does) on \p target.
bool dropOn(QWidget *window, QWidget *target, QMimeData *data)
{
    // Takes ownership first, so the data is freed on every return, including the early return
    // after a refused enter.
    const std::unique_ptr<QMimeData> owned(data);
    const QPointF point = target->mapTo(window, target->rect().center());
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // A real drag delivers no drop after a refused enter, so none is sent here either.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

// The user reading a box: each message stays open, its event loop running, until \p closeWhen
// says so; records how deeply boxes were nested.
class SlowReader : public test::RecordingMessageHandler
{
public:
    // Must be set before the first message is shown, because each box waits on it.
    std::function<bool()> closeWhen;
    int depth = 0;
    int deepest = 0;

    void showHtmlMessage(const QString &text, const QString &helpText, const QString &caption) override
    {
        RecordingMessageHandler::showHtmlMessage(text, helpText, caption);
        deepest = std::max(deepest, ++depth);
        // Runs the event loop for up to 30 seconds, so frames that arrive meanwhile could re-enter
        // this method. depth counts that nesting and deepest keeps its maximum.
        QTest::qWaitFor([this] { return closeWhen(); }, 30000);
        --depth;
    }
};

// A second process that sends every frame of \p frames, each on a connection of its own, as fast as
// the listener acknowledges, while eight more connections stand idle; exits with 0 when done.
pid_t floodFrom(const QString &socketPath, const QList<QByteArray> &frames)
{
    const QByteArray path = QFile::encodeName(socketPath);
    const auto connectTo = [&path] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most sizeof(sun_path) - 1 bytes, so the zeroed address always keeps a
        // terminating zero.
        std::memcpy(address.sun_path, path.constData(), std::min<std::size_t>(path.size(), sizeof(address.sun_path) - 1));
        return ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 ? fd : -1;
    };
    // The parent gets the child's pid back at once. The child runs on below and leaves only
    // through _exit, so none of the test's destructors or exit handlers run twice.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // These eight connections are never closed and stay idle until the child exits.
    for (int i = 0; i < 8; ++i)
        connectTo();
    for (const QByteArray &frame : frames) {
        const int fd = connectTo();
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. A failed connect or a
        // short send ends the child with status 2.
        if (fd < 0 || ::send(fd, frame.constData(), std::size_t(frame.size()), MSG_NOSIGNAL) != frame.size())
            ::_exit(2);
        pollfd reply{fd, POLLIN, 0};
        char ack[64];
        // Waits up to five seconds for an acknowledgement and throws its bytes away. A timeout is
        // not an error: the next frame follows anyway.
        if (::poll(&reply, 1, 5000) == 1)
            (void)!::read(fd, ack, sizeof(ack));
        ::close(fd);
    }
    ::_exit(0);
}

} // namespace

class TestSuiteLink : public QObject
{
    Q_OBJECT

private:
    // A member, so it lives as long as the test object and spans every slot.
    test::PrivateRuntimeFolder m_runtime;

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<prov::LinkFrame>();
        GlobalSettings().DatabaseIdentity = kIdentity;
    }

    void handlerReachesOnlyTheScreenOfItsKind_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("addressScreen");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("message");

        // The appended "123" becomes the target window the screen receives, as the check for
        // target 123 shows.
        const QByteArray address = fromSuite(SuiteMessage::Address, 5).lpData + "123";
        const QByteArray article = fromSuite(SuiteMessage::Article, 5).lpData + "123";
        QTest::newRow("address on the address screen") << address << true << 1 << QString();
        QTest::newRow("article on the address screen") << article << true << 0 << QString();
        QTest::newRow("article on the article screen") << article << false << 1 << QString();
        QTest::newRow("address on the article screen") << address << false << 0 << QString();
        QTest::newRow("other database") << fromSuite(SuiteMessage::Address, 5, QStringLiteral("Test-Datenbank 2")).lpData
                                        << true << 0 << kForeignMessage;
        QTest::newRow("unrecognised") << QByteArray("Hallo") << true << 0 << kUnrecognisedMessage;
    }

    void handlerReachesOnlyTheScreenOfItsKind()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, addressScreen);
        QFETCH(int, taken);
        QFETCH(QString, message);

        test::RecordingMessageHandler messages;
        const std::unique_ptr<ReceivingScreen> screen(addressScreen ? static_cast<ReceivingScreen *>(new AddressScreen)
                                                                    : new ArticleScreen);
        HandleSuiteRecord(CopyDataRecord{5, payload}, screen.get());
        QCOMPARE(screen->taken.size(), taken);
        // Expects either exactly one box with the given text or none at all.
        QCOMPARE(messages.shown, message.isEmpty() ? QStringList() : QStringList{message});
        if (taken == 1) {
            QCOMPARE(screen->taken.first().id, 5);
            QCOMPARE(screen->taken.first().target, 123);
        }
    }

    void noScreenTakesNothingSilently()
    {
        test::RecordingMessageHandler messages;
        QWidget plainScreen;
        // A widget that receives neither kind, or no screen at all, takes nothing and shows
        // nothing.
        HandleSuiteRecord(fromSuite(SuiteMessage::Address, 5), &plainScreen);
        HandleSuiteRecord(fromSuite(SuiteMessage::Article, 5), nullptr);
        QVERIFY(messages.shown.isEmpty());
    }

    void widgetHandles()
    {
        auto *first = new QWidget;
        QWidget second;
        const quint32 handle = WidgetHandle(first);
        // Handles are non-zero, stay the same for one widget and differ between widgets.
        QVERIFY(handle != 0);
        QCOMPARE(WidgetHandle(first), handle);
        QVERIFY(WidgetHandle(&second) != handle);
        QCOMPARE(WidgetFromHandle(handle), first);
        QCOMPARE(WidgetHandle(nullptr), 0u);
        delete first;
        // Once the widget is deleted, its handle maps to nullptr instead of a dangling pointer.
        QCOMPARE(WidgetFromHandle(handle), nullptr);
        QCOMPARE(WidgetFromHandle(0), nullptr);
    }

    void dropCarriesTheHandleOfTheControlUnderIt()
    {
        test::RecordingMessageHandler messages;
        QWidget window;
        auto *screen = new AddressScreen;
        (new QVBoxLayout(&window))->addWidget(screen);
        QList<CopyDataRecord> handled;
        // Each record the drop target decodes goes to the address screen's handler.
        new SuiteDropTarget(&window, [&](const CopyDataRecord &record) { HandleSuiteRecord(record, screen); });
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // On the grid's rows (its viewport): the grid's handle.
        QVERIFY(dropOn(&window, screen->grid->viewport(), LinkFrameMimeData({0, fromSuite(SuiteMessage::Address, 815)}, QStringLiteral("815"))));
        // QTRY allows delivery to happen later from the event loop.
        QTRY_COMPARE(screen->taken.size(), 1);
        QCOMPARE(screen->taken.at(0).id, 815);
        // The drop lands on the viewport, but the handle sent is that of the grid owning it.
        QCOMPARE(screen->taken.at(0).target, qint32(WidgetHandle(screen->grid)));

        // Elsewhere: that control's handle, which the screen refuses by its own rule.
        QVERIFY(dropOn(&window, screen->other, LinkFrameMimeData({0, fromSuite(SuiteMessage::Address, 816)}, QStringLiteral("816"))));
        QTRY_COMPARE(screen->taken.size(), 2);
        QCOMPARE(screen->taken.at(1).target, qint32(WidgetHandle(screen->other)));

        // A damaged frame is answered like any unrecognised record.
        auto *damaged = new QMimeData;
        // Carries the right MIME type but a content too short to be a frame.
        damaged->setData(QString::fromLatin1(LinkFrameMimeType), "ZLNK\x01");
        QVERIFY(dropOn(&window, screen->grid->viewport(), damaged));
        QTRY_COMPARE(messages.shown, QStringList{kUnrecognisedMessage});

        // Only text: not taken.
        auto *text = new QMimeData;
        text->setText(QStringLiteral("815"));
        // Plain text is refused at enter, so dropOn returns false.
        QVERIFY(!dropOn(&window, screen->grid->viewport(), text));
        // The pause would let a late delivery show up before the count is checked.
        QTest::qWait(50);
        QCOMPARE(screen->taken.size(), 2);
    }

    void releasePointRule_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("inside");

        // Offsets from the frame's top-left corner of a frame of 300 x 200.
        QTest::newRow("middle") << QPoint(150, 100) << true;
        QTest::newRow("top-left corner") << QPoint(0, 0) << true;
        QTest::newRow("right edge: left + width") << QPoint(300, 100) << true;
        QTest::newRow("bottom edge: top + height") << QPoint(150, 200) << true;
        QTest::newRow("one past the right edge") << QPoint(301, 100) << false;
        QTest::newRow("one past the bottom edge") << QPoint(150, 201) << false;
        QTest::newRow("left of it") << QPoint(-1, 100) << false;
        QTest::newRow("above it") << QPoint(150, -1) << false;
    }

    void releasePointRule()
    {
        QFETCH(QPoint, offset);
        QFETCH(bool, inside);

        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        const QRect frame = window.frameGeometry();
        // Scales the offsets to the real frame, which includes the decoration. With a frame 302
        // pixels wide, an offset of 300 gives 300*302/300 = 302, the right edge.
        QCOMPARE(IsInsideMainWindow(frame.topLeft() + QPoint(offset.x() * frame.width() / 300, offset.y() * frame.height() / 200), &window), inside);
    }

    void dragReleasedOutsideSendsReleasedInsideDoesNot()
    {
        LinkServer suite;
        // Listens the way the suite does, under its window class and the test identity.
        QVERIFY(suite.listen(QString::fromLatin1(SuiteWindowClass), kIdentity));
        QSignalSpy received(&suite, &LinkServer::recordReceived);

        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        auto *grid = new QTableView(&window);
        // A release inside the window's frame sends nothing and returns false.
        QVERIFY(!FinishSuiteDrag(grid, SuiteRecordKind::Order, QStringLiteral("900001"), window.frameGeometry().center()));
        // Five pixels past the bottom-right corner counts as outside, so the record is sent.
        QVERIFY(FinishSuiteDrag(grid, SuiteRecordKind::Order, QStringLiteral("900001"), window.frameGeometry().bottomRight() + QPoint(5, 5)));
        QTRY_COMPARE(received.count(), 1);
        const LinkFrame frame = received.at(0).at(0).value<LinkFrame>();
        // The record number "900001" travels as the numeric dwData.
        QCOMPARE(frame.record.dwData, 900001u);
        QCOMPARE(OutgoingSuiteRecordKind(frame.record), std::optional<SuiteRecordKind>(SuiteRecordKind::Order));
        // The sender is the top-level window, not the grid the drag started from.
        QCOMPARE(frame.senderHandle, WidgetHandle(&window));
        // Waits 100 ms so that a second, unwanted frame would be counted.
        QTest::qWait(100);
        QCOMPARE(received.count(), 1);
    }

    // The suite (a second process) sends an address to the address screen's grid; the module sends an
    // order back. The module's handler blocks until the suite reports its acknowledgement: one held
    // back until the handler returns would never come.
    void twoProcesses()
    {
        const QString program = test::SuitePeerProgram();
        if (program.isEmpty())
            QFAIL("prov-suitepeer not found");

        QWidget window;
        auto *screen = new AddressScreen;
        (new QVBoxLayout(&window))->addWidget(screen);
        QProcess suite;
        QByteArray reportInHandler;
        // The handler blocks for up to five seconds, reading the suite's report. "acknowledged"
        // can only be read here if the endpoint acknowledges before calling the handler.
        SuiteLinkEndpoint endpoint(&window, [&](const CopyDataRecord &record) {
            HandleSuiteRecord(record, screen);
            if (suite.waitForReadyRead(5000))
                reportInHandler = suite.readLine().trimmed();
        });
        QVERIFY(endpoint.listen(kIdentity));

        // The peer gets the identity, record kind, record id and target handle.
        suite.start(program, {kIdentity, QString::number(SuiteMessage::Address), QStringLiteral("4711"),
                              QString::number(WidgetHandle(screen->grid))});
        QVERIFY(suite.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(screen->taken.size(), 1, 10000);
        QCOMPARE(reportInHandler, QByteArray("acknowledged"));

        SendToSuite(QStringLiteral("900001"), SuiteRecordKind::Order, screen->grid);
        QTRY_VERIFY_WITH_TIMEOUT(suite.state() == QProcess::NotRunning, 10000);
        QCOMPARE(suite.exitCode(), 0);
        // The peer reports the order it received and then exits with 0.
        QCOMPARE(suite.readAllStandardOutput().trimmed(), QByteArray("received 2 900001"));
        QCOMPARE(screen->taken.at(0).id, 4711);
        QCOMPARE(screen->taken.at(0).target, qint32(WidgetHandle(screen->grid)));
    }

    // Another program of the same user floods the window with frames it cannot take: the boxes
    // never nest, the repeats show once, and the suite's address still gets through.
    void floodOfFramesShowsOneBoxAtATime()
    {
        SlowReader messages;
        QWidget window;
        auto *screen = new AddressScreen;
        (new QVBoxLayout(&window))->addWidget(screen);
        int handled = 0;
        SuiteLinkEndpoint endpoint(&window, [&](const CopyDataRecord &record) {
            ++handled;
            HandleSuiteRecord(record, screen);
        });
        QVERIFY(endpoint.listen(kIdentity));

        QList<QByteArray> frames;
        // 150 frames whose payloads are not suite records, each with its own number.
        for (int i = 0; i < 150; ++i)
            frames.append(EncodeLinkFrame({0, CopyDataRecord{quint32(i), "Hallo " + QByteArray::number(i)}}));
        const pid_t flood = floodFrom(LinkSocketPath(QString::fromLatin1(ModuleWindowClass), kIdentity), frames);
        QVERIFY(flood > 0);
        int status = -1;
        // Reaps the child at most once; after that the stored status answers, and waitpid is not
        // called again.
        const auto floodEnded = [&] { return status >= 0 || ::waitpid(flood, &status, WNOHANG) == flood; };
        // The first box stays open until the flood has ended.
        messages.closeWhen = floodEnded;
        QTRY_VERIFY_WITH_TIMEOUT(floodEnded(), 30000);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QTest::qWait(100);

        // Frames that arrive while a box is open never open a second, nested box.
        QCOMPARE(messages.deepest, 1);
        // Folded while the box was open; a frame acknowledged just before the flood ended may bring
        // one box more after it.
        QVERIFY2(!messages.shown.isEmpty() && messages.shown.size() <= 2, qPrintable(QString::number(messages.shown.size())));
        QCOMPARE(messages.shown.count(kUnrecognisedMessage), messages.shown.size());
        // Fewer than ten of the 150 frames reached the handler, so most were acknowledged without
        // being handled.
        QVERIFY(handled < 10);

        // The suite gets through at once.
        messages.closeWhen = [] { return true; };
        LinkSender::send(LinkSocketPath(QString::fromLatin1(ModuleWindowClass), kIdentity),
                         {0, fromSuite(SuiteMessage::Address, 4711)});
        QTRY_COMPARE(screen->taken.size(), 1);
        QCOMPARE(screen->taken.first().id, 4711);
    }

    void moduleOfAnotherDatabaseIsNotReached()
    {
        const QString program = test::SuitePeerProgram();
        QWidget window;
        auto *screen = new AddressScreen;
        SuiteLinkEndpoint endpoint(&window, [&](const CopyDataRecord &record) { HandleSuiteRecord(record, screen); });
        QVERIFY(endpoint.listen(kIdentity));
        // An empty identity refuses to listen.
        QVERIFY(!SuiteLinkEndpoint(&window, {}).listen(QString()));

        QProcess suite;
        // The peer's identity differs from the module's, so the module must not receive its
        // record.
        suite.start(program, {QStringLiteral("Andere Datenbank"), QStringLiteral("2"), QStringLiteral("4711"), QStringLiteral("1")});
        QVERIFY(suite.waitForStarted());
        QVERIFY(suite.waitForReadyRead(5000));
        QCOMPARE(suite.readLine().trimmed(), QByteArray("not acknowledged"));
        suite.kill();
        suite.waitForFinished();
        // Nothing reached the screen from the foreign database.
        QVERIFY(screen->taken.isEmpty());
    }
};

// Provides the application object and main function that the widget tests need.
QTEST_MAIN(TestSuiteLink)
#include "tst_suitelink.moc"
