// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/linkserver.h"

#include "link/linkfolder.h"
#include "link/peercredentials.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QTimer>

#include <memory>

namespace prov {

namespace {

// Whether a program answers on \p socketPath; a socket file without one is a leftover.
bool someoneListens(const QString &socketPath)
{
    // Blocks for up to 200 ms; this is called only while starting to listen.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    const bool answered = probe.waitForConnected(200);
    probe.abort();
    return answered;
}

// Aborts, then defers the delete, since the socket may be the sender of the signal being handled.
void dropConnection(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

LinkServer::LinkServer(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    // Limits the socket file to this user. acceptConnections still checks each peer's user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LinkServer::acceptConnections);
}

LinkServer::~LinkServer() = default;

bool LinkServer::listen(const QString &windowClass, const QString &databaseIdentity)
{
    const QString path = LinkSocketPath(windowClass, databaseIdentity);
    // An empty path (no private folder, or an empty identity) means no listening at all.
    return !path.isEmpty() && listenAt(path);
}

bool LinkServer::listenAt(const QString &socketPath)
{
    // Closes first, so that the probe below cannot reach this server's own earlier socket at the
    // same path.
    close();
    // Recorded on every call, so anotherListens() can tell a live rival apart from other reasons
    // listening failed.
    m_anotherListens = someoneListens(socketPath);
    if (m_anotherListens)
        return false;
    // Reached only when nobody answered, so the file removed is a leftover that would otherwise
    // make listen fail.
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void LinkServer::close()
{
    if (m_server->isListening())
        m_server->close();
}

bool LinkServer::isListening() const
{
    return m_server->isListening();
}

QString LinkServer::socketPath() const
{
    return m_server->fullServerName();
}

void LinkServer::acceptConnections()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // A rejected peer is dropped before it is counted, so it never takes one of the
        // MaxConnections places.
        if (!IsSameUserPeer(PeerUserId(socket->socketDescriptor()), OwnUserId())) {
            dropConnection(socket);
            continue;
        }
        // With 8 frames open, a ninth connection closes the oldest, the first in the list, before
        // it is served.
        if (m_openFrames.size() >= MaxConnections)
            drop(m_openFrames.first());
        serve(socket);
    }
}

void LinkServer::drop(QLocalSocket *socket)
{
    m_openFrames.removeOne(socket);
    dropConnection(socket);
}

void LinkServer::serve(QLocalSocket *socket)
{
    // Counted until its frame is whole or it is closed, not until the object goes: a deferred
    // delete waits for the event loop level it was asked in, which a message box may hold for long.
    m_openFrames.append(socket);
    // Caps buffered bytes at the size of the largest valid frame.
    socket->setReadBufferSize(LinkFrameHeaderSize + LinkFramePayloadLimit);
    // Shared, because the readyRead lambda is copied into the connection and must keep the reader
    // alive as long as that connection exists.
    auto reader = std::make_shared<LinkFrameReader>();
    // The timers are children of the socket, so they go with it and cannot fire for a socket that
    // no longer exists.
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    // A limit on the whole frame; traffic does not reset it.
    deadline->start(FrameTimeoutMs);
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    // Restarted on each readyRead, so only a pause of IdleTimeoutMs ends the connection.
    idle->start(IdleTimeoutMs);

    // removeOne does nothing when the socket is already gone from the list, so the destroyed,
    // disconnect and error handlers may each run.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_openFrames.removeOne(socket); });
    connect(deadline, &QTimer::timeout, this, [this, socket] { drop(socket); });
    connect(idle, &QTimer::timeout, this, [this, socket] { drop(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        m_openFrames.removeOne(socket);
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] {
        m_openFrames.removeOne(socket);
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, deadline, idle] {
        // Any bytes arriving after the frame is complete or invalid close the connection.
        if (reader->status() != LinkFrameReader::Status::Incomplete) {
            drop(socket);
            return;
        }
        idle->start(IdleTimeoutMs);
        switch (reader->feed(socket->readAll())) {
        case LinkFrameReader::Status::Incomplete:
            return;
        case LinkFrameReader::Status::Invalid:
            drop(socket);
            return;
        case LinkFrameReader::Status::Complete:
            break;
        }
        // Handed on only once the acknowledgement has left, and never from inside this slot.
        deadline->stop();
        idle->stop();
        // No longer counted as open, so a new connection cannot drop this one while the
        // acknowledgement drains.
        m_openFrames.removeOne(socket);
        const LinkFrame frame = reader->frame();
        // The frame is copied into the lambda because the reader lives only as long as the socket.
        // Once the disconnect is done, the signal is queued, so the receiver's slot never runs
        // inside the socket's signal handling.
        connect(socket, &QLocalSocket::disconnected, this, [this, frame] {
            QMetaObject::invokeMethod(this, [this, frame] { Q_EMIT recordReceived(frame); }, Qt::QueuedConnection);
        });
        socket->write(LinkAcknowledgement());
        socket->flush();
        // Closes only after the pending acknowledgement bytes have been written, which then
        // triggers the handler above.
        socket->disconnectFromServer();
    });
}

} // namespace prov
