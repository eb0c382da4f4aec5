// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/linkfixture.h"
#include "link/linkfolder.h"
#include "link/linkframe.h"
#include "link/linksender.h"
#include "link/linkserver.h"
#include "link/peercredentials.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using prov::LinkFrame;
using prov::LinkSender;
using prov::LinkServer;

// Lets the arguments caught by QSignalSpy be read back with value<LinkFrame>().
Q_DECLARE_METATYPE(prov::LinkFrame)

namespace {

// Built from a C string, so unlike a length-given QByteArray the payload carries no trailing zero
// byte.
const LinkFrame kFrame{65537, prov::CopyDataRecord{4711, QByteArray("{DBA3B09D-9437-46AF-8A26-3C4B5948B462}DB")}};

// Any id other than the test's own would do; the forked child can only switch to it when the test
// runs as root.
constexpr uid_t kOtherUser = 65534;

// A raw client of the server: what a misbehaving program would send.
struct RawClient
{
    // Connected in the constructor; a failed QVERIFY there records the failure and leaves the
    // constructor early, and the caller still gets an object whose socket is not connected.
    QLocalSocket socket;
    explicit RawClient(const QString &path)
    {
        socket.connectToServer(path);
        QVERIFY(socket.waitForConnected(1000));
    }
};

// The zero-initialised sockaddr_un keeps its last byte zero, because the copy takes at most
// sizeof(sun_path) - 1 bytes of the encoded path and cuts longer paths.
sockaddr_un socketAddress(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(qMin<qsizetype>(name.size(), sizeof(address.sun_path) - 1)));
    return address;
}

// Runs \p body in a child process that has become another user; returns the child's exit code.
template<typename Body>
pid_t forkAsOtherUser(Body body)
{
    // The group is changed before the user, since after setuid the process may no longer change
    // its group. A failed switch ends the child with code 3. _exit ends the child without running
    // the exit handlers it inherited. The parent gets the child's pid back, not an exit code;
    // exitCodeOf waits for that.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(3);
        ::_exit(body());
    }
    return child;
}

// Waits with WNOHANG and qWait in between rather than a blocking waitpid, so the Qt event loop
// keeps running and a server in this process can go on answering the child. A child ended by a
// signal gives -1.
int exitCodeOf(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0)
        QTest::qWait(20);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class TestLinkTransport : public QObject
{
    Q_OBJECT

private:
    // Socket files of the tests live here; each test uses its own file name so that no test meets
    // another test's server.
    QTemporaryDir m_folder;
    QString socketPath(const QString &name) const { return m_folder.path() + QLatin1Char('/') + name; }

private Q_SLOTS:
    void initTestCase()
    {
        // Registers the type so QSignalSpy can store recordReceived arguments as QVariants.
        qRegisterMetaType<prov::LinkFrame>();
        QVERIFY(m_folder.isValid());
    }

    void frameIsDeliveredAndAcknowledged()
    {
        LinkServer server;
        QVERIFY(server.listenAt(socketPath(QStringLiteral("deliver"))));
        QSignalSpy received(&server, &LinkServer::recordReceived);
        // The sender and the server both run on this thread's event loop, and QTRY_COMPARE keeps
        // that loop turning while it waits.
        LinkSender *sender = LinkSender::send(server.socketPath(), kFrame);
        QSignalSpy finished(sender, &LinkSender::finished);

        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<LinkFrame>(), kFrame);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }

    void noListenerSendsNothing()
    {
        // Nothing listens at this path, so the sender must give up with false within
        // ConnectTimeoutMs, plus a margin for the event loop.
        LinkSender *sender = LinkSender::send(socketPath(QStringLiteral("nobody-here")), kFrame);
        QSignalSpy finished(sender, &LinkSender::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, LinkSender::ConnectTimeoutMs + 500);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
    }

    void listenerThatNeverAnswersTimesOut()
    {
        // A bare QLocalServer accepts the connection but never reads or answers, so only the
        // acknowledgement timeout ends the send.
        QLocalServer silent;
        QVERIFY(silent.listen(socketPath(QStringLiteral("silent"))));
        LinkSender *sender = LinkSender::send(silent.fullServerName(), kFrame);
        QSignalSpy finished(sender, &LinkSender::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, LinkSender::AcknowledgeTimeoutMs + 1000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
    }

    void badInputClosesOnlyItsConnection_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        const QByteArray good = prov::EncodeLinkFrame(kFrame);
        // Each row is something the server must refuse: bytes that are not a frame, a frame with
        // another version at byte 4, a header alone whose length field (bytes 14 to 17) is
        // 0xFFFFFFFF, and two valid frames written together.
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QByteArray oldVersion = good;
        oldVersion[4] = 9;
        QTest::newRow("other version") << oldVersion;
        QByteArray huge = good.left(prov::LinkFrameHeaderSize);
        // Only the header is sent, so the server has to refuse on the length field alone rather
        // than wait for 4 GiB of payload.
        huge[14] = huge[15] = huge[16] = huge[17] = char(0xFF);
        QTest::newRow("length of 4 GiB") << huge;
        QTest::newRow("two frames in one connection") << good + good;
    }

    void badInputClosesOnlyItsConnection()
    {
        QFETCH(QByteArray, bytes);

        LinkServer server;
        QVERIFY(server.listenAt(socketPath(QStringLiteral("garbage"))));
        QSignalSpy received(&server, &LinkServer::recordReceived);
        RawClient client(server.socketPath());
        QSignalSpy closed(&client.socket, &QLocalSocket::disconnected);
        client.socket.write(bytes);
        // The server closes the connection, writes no acknowledgement and emits nothing; in the
        // two-frame row this means even the leading valid frame is not delivered.
        QTRY_COMPARE(closed.count(), 1);
        QCOMPARE(client.socket.readAll(), QByteArray());
        QCOMPARE(received.count(), 0);

        // The server goes on serving.
        LinkSender::send(server.socketPath(), kFrame);
        // A fresh sender to the same server is still delivered, so the refusal closed only the bad
        // connection.
        QTRY_COMPARE(received.count(), 1);
    }

    void slowFrameIsClosed()
    {
        LinkServer server;
        QVERIFY(server.listenAt(socketPath(QStringLiteral("slow"))));
        QSignalSpy received(&server, &LinkServer::recordReceived);
        RawClient client(server.socketPath());
        QSignalSpy closed(&client.socket, &QLocalSocket::disconnected);
        // Ten bytes are not a whole header; the server closes the connection once FrameTimeoutMs
        // has passed, without emitting a record.
        client.socket.write(prov::EncodeLinkFrame(kFrame).left(10));
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, LinkServer::FrameTimeoutMs + 1000);
        QCOMPARE(received.count(), 0);
    }

    void idleConnectionsNeverKeepTheSuiteOut()
    {
        LinkServer server;
        QVERIFY(server.listenAt(socketPath(QStringLiteral("idle"))));
        QSignalSpy received(&server, &LinkServer::recordReceived);
        std::vector<std::unique_ptr<RawClient>> idle;
        // Two more silent clients than MaxConnections; qWait lets the server accept them before
        // the real sender arrives.
        for (int i = 0; i < LinkServer::MaxConnections + 2; ++i)
            idle.push_back(std::make_unique<RawClient>(server.socketPath()));
        QTest::qWait(50);

        // At once, while every connection is still open: the oldest gives way.
        LinkSender *sender = LinkSender::send(server.socketPath(), kFrame);
        QSignalSpy finished(sender, &LinkSender::finished);
        // The limit is IdleTimeoutMs itself, so success cannot come from idle connections timing
        // out; the server has to drop an older connection to make room.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, LinkServer::IdleTimeoutMs);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QTRY_COMPARE(received.count(), 1);

        // A connection that says nothing is closed after a short time.
        RawClient silent(server.socketPath());
        QSignalSpy closed(&silent.socket, &QLocalSocket::disconnected);
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, LinkServer::IdleTimeoutMs + 500);
    }

    void secondListenerDoesNotTakeOver()
    {
        const QString path = socketPath(QStringLiteral("taken"));
        // A second listener on a live socket fails, and the first one still gets the frame.
        LinkServer first;
        QVERIFY(first.listenAt(path));
        LinkServer second;
        QVERIFY(!second.listenAt(path));
        QSignalSpy received(&first, &LinkServer::recordReceived);
        LinkSender::send(path, kFrame);
        QTRY_COMPARE(received.count(), 1);
    }

    void leftoverSocketIsReplaced()
    {
        const QString path = socketPath(QStringLiteral("leftover"));
        // An ordinary empty file already sits at the socket path; listenAt must still succeed over
        // it.
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        LinkServer server;
        QVERIFY(server.listenAt(path));
    }

    void sameUserRule()
    {
        // Only equal user ids count as the same user; an unknown peer id (nullopt) is refused, and
        // an invalid descriptor gives no id.
        const uint own = prov::OwnUserId();
        QVERIFY(prov::IsSameUserPeer(own, own));
        QVERIFY(!prov::IsSameUserPeer(own + 1, own));
        QVERIFY(!prov::IsSameUserPeer(std::nullopt, own));
        QVERIFY(!prov::PeerUserId(-1));

        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        // Both ends of a socketpair belong to this process, so the peer's id is the test's own
        // user.
        QCOMPARE(prov::PeerUserId(pair[0]), std::optional<uint>(own));
        ::close(pair[0]);
        ::close(pair[1]);
    }

    // The folder and the socket are opened to everyone here, so that only the credential check stands
    // between another user and the server.
    void frameFromAnotherUserIsRefused()
    {
        // Switching to another user needs root, so the test is skipped without it.
        if (::geteuid() != 0)
            QSKIP("needs to run as root to act as a second user");
        QTemporaryDir open;
        // In Qt's hexadecimal permission flags 0x7777 sets read, write and execute for owner,
        // user, group and other.
        QVERIFY(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
        const QString path = open.path() + QStringLiteral("/server");
        LinkServer server;
        QVERIFY(server.listenAt(path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x7777)));
        QSignalSpy received(&server, &LinkServer::recordReceived);

        const QByteArray frame = prov::EncodeLinkFrame(kFrame);
        const sockaddr_un address = socketAddress(path);
        // Exit codes of the child: 4 if it cannot connect, 0 if the server refuses while it writes
        // or closes without answering, 5 if nothing arrives within 3 seconds, 1 if any reply byte
        // comes back. After fork the child has its own copy of the captured frame and address.
        const pid_t child = forkAsOtherUser([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0)
                return 4;
            if (::write(fd, frame.constData(), std::size_t(frame.size())) != frame.size())
                return 0; // refused while writing
            char reply[16];
            pollfd waitFor{fd, POLLIN, 0};
            if (::poll(&waitFor, 1, 3000) != 1)
                return 5;
            // read returns 0 when the server closes the connection and a positive count when it
            // answered, so only a closed connection without an acknowledgement passes.
            return ::read(fd, reply, sizeof(reply)) > 0 ? 1 : 0; // closed without an acknowledgement
        });
        QCOMPARE(exitCodeOf(child), 0);
        // Gives the event loop a short time, so that a late recordReceived would still be counted.
        QTest::qWait(100);
        QCOMPARE(received.count(), 0);
    }

    void listenerOfAnotherUserGetsNothing()
    {
        if (::geteuid() != 0)
            QSKIP("needs to run as root to act as a second user");
        QTemporaryDir open;
        QVERIFY(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
        const QString path = open.path() + QStringLiteral("/foreign");
        const sockaddr_un address = socketAddress(path);
        int ready[2];
        // The child writes one byte on this pipe once it is listening; the parent's blocking read
        // keeps the sender from starting before the foreign socket exists.
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = forkAsOtherUser([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd, 1) != 0)
                return 4;
            ::chmod(address.sun_path, 0777);
            if (::write(ready[1], "r", 1) != 1)
                return 4;
            // The child accepts one connection and waits up to 3 seconds: exit 1 if the sender
            // wrote any bytes, 0 if the connection closed with nothing written.
            const int peer = ::accept(fd, nullptr, nullptr);
            char buffer[64];
            pollfd waitFor{peer, POLLIN, 0};
            if (::poll(&waitFor, 1, 3000) != 1)
                return 5;
            return ::read(peer, buffer, sizeof(buffer)) > 0 ? 1 : 0; // anything written would be a leak
        });
        char signal = 0;
        QCOMPARE(::read(ready[0], &signal, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);

        // The listener belongs to another user, so the sender must report false without writing
        // the frame.
        LinkSender *sender = LinkSender::send(path, kFrame);
        QSignalSpy finished(sender, &LinkSender::finished);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        // Exit code 0 from the child confirms that no byte of the frame reached it.
        QCOMPARE(exitCodeOf(child), 0);
    }

    void privateFolder()
    {
        QTemporaryDir base;
        const QString mine = base.path() + QStringLiteral("/mine");
        QVERIFY(QDir().mkdir(mine));
        // Owner-only access (0700) makes a folder private; adding group read and execute below
        // makes it not private.
        QVERIFY(QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(prov::IsPrivateFolder(mine));

        const QString shared = base.path() + QStringLiteral("/shared");
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        QVERIFY(!prov::IsPrivateFolder(shared));

        const QString link = base.path() + QStringLiteral("/link");
        // A symbolic link to a private folder is refused too, as are a path that does not exist
        // and an empty path.
        QVERIFY(QFile::link(mine, link));
        QVERIFY(!prov::IsPrivateFolder(link));
        QVERIFY(!prov::IsPrivateFolder(base.path() + QStringLiteral("/missing")));
        QVERIFY(!prov::IsPrivateFolder(QString()));

        // Each call to use() points the link folder at another directory; an unfit folder makes
        // PrivateLinkFolder empty, and LinkSocketPath then returns no path at all.
        prov::test::PrivateRuntimeFolder runtime;
        QCOMPARE(prov::PrivateLinkFolder(), runtime.path());
        runtime.use(shared);
        QCOMPARE(prov::PrivateLinkFolder(), QString());
        QCOMPARE(prov::LinkSocketPath(QStringLiteral("T_ZONTU_Mainform"), QStringLiteral("DB")), QString());
        runtime.use(link);
        QCOMPARE(prov::PrivateLinkFolder(), QString());
        runtime.use(mine);
        QCOMPARE(prov::PrivateLinkFolder(), mine);
    }

    void socketNameFollowsClassAndDatabase()
    {
        prov::test::PrivateRuntimeFolder runtime;
        const QString suiteClass = QString::fromLatin1(prov::SuiteWindowClass);
        // The path is the runtime folder, the window class and a dash followed by a part taken
        // from the database identity: the same identity gives the same path, another identity or
        // class a different one.
        const QString suite = prov::LinkSocketPath(suiteClass, QStringLiteral("Datenbank A"));
        QVERIFY(suite.startsWith(runtime.path() + QStringLiteral("/T_ZONTU_Mainform-")));
        QCOMPARE(prov::LinkSocketPath(suiteClass, QStringLiteral("Datenbank A")), suite);
        QVERIFY(prov::LinkSocketPath(suiteClass, QStringLiteral("Datenbank B")) != suite);
        QVERIFY(prov::LinkSocketPath(QString::fromLatin1(prov::ModuleWindowClass), QStringLiteral("Datenbank A")) != suite);
        // An empty identity yields no path, and an identity holding "../" still yields a path
        // inside the runtime folder.
        QCOMPARE(prov::LinkSocketPath(suiteClass, QString()), QString());
        QVERIFY(prov::LinkSocketPath(suiteClass, QStringLiteral("../../etc/x")).startsWith(runtime.path() + QStringLiteral("/T_ZONTU_Mainform-")));
    }
};

QTEST_GUILESS_MAIN(TestLinkTransport)
#include "tst_linktransport.moc"
