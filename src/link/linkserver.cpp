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
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    const bool answered = probe.waitForConnected(200);
    probe.abort();
    return answered;
}

void dropConnection(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

LinkServer::LinkServer(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LinkServer::acceptConnections);
}

LinkServer::~LinkServer() = default;

bool LinkServer::listen(const QString &windowClass, const QString &databaseIdentity)
{
    const QString path = LinkSocketPath(windowClass, databaseIdentity);
    return !path.isEmpty() && listenAt(path);
}

bool LinkServer::listenAt(const QString &socketPath)
{
    close();
    if (someoneListens(socketPath))
        return false;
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
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const bool sameUser = IsSameUserPeer(PeerUserId(socket->socketDescriptor()), OwnUserId());
        if (!sameUser || m_openConnections >= MaxConnections) {
            dropConnection(socket);
            continue;
        }
        serve(socket);
    }
}

void LinkServer::serve(QLocalSocket *socket)
{
    ++m_openConnections;
    socket->setReadBufferSize(LinkFrameHeaderSize + LinkFramePayloadLimit);
    auto reader = std::make_shared<LinkFrameReader>();
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    deadline->start(FrameTimeoutMs);

    connect(socket, &QObject::destroyed, this, [this] { --m_openConnections; });
    connect(deadline, &QTimer::timeout, socket, [socket] { dropConnection(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, deadline] {
        if (reader->status() != LinkFrameReader::Status::Incomplete) {
            dropConnection(socket);
            return;
        }
        switch (reader->feed(socket->readAll())) {
        case LinkFrameReader::Status::Incomplete:
            return;
        case LinkFrameReader::Status::Invalid:
            dropConnection(socket);
            return;
        case LinkFrameReader::Status::Complete:
            break;
        }
        // Handed on only once the acknowledgement has left, and never from inside this slot.
        deadline->stop();
        const LinkFrame frame = reader->frame();
        connect(socket, &QLocalSocket::disconnected, this, [this, frame] {
            QMetaObject::invokeMethod(this, [this, frame] { Q_EMIT recordReceived(frame); }, Qt::QueuedConnection);
        });
        socket->write(LinkAcknowledgement());
        socket->flush();
        socket->disconnectFromServer();
    });
}

} // namespace prov
