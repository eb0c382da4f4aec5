// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/linksender.h"

#include "link/peercredentials.h"

#include <QLocalSocket>
#include <QMetaObject>
#include <QTimer>

namespace prov {

LinkSender *LinkSender::send(const QString &socketPath, const LinkFrame &frame)
{
    // The caller does not own the result: it deletes itself after finished(), so the pointer must
    // not be used after that signal.
    return new LinkSender(socketPath, frame);
}

LinkSender::LinkSender(const QString &socketPath, const LinkFrame &frame)
    : m_socket(new QLocalSocket(this)), m_deadline(new QTimer(this)), m_frameBytes(EncodeLinkFrame(frame))
{
    m_deadline->setSingleShot(true);
    // One timer covers both stages. writeFrame restarts it with AcknowledgeTimeoutMs.
    connect(m_deadline, &QTimer::timeout, this, [this] { finish(false); });
    connect(m_socket, &QLocalSocket::connected, this, &LinkSender::writeFrame);
    connect(m_socket, &QLocalSocket::readyRead, this, &LinkSender::readAcknowledgement);
    // An error or a disconnect before the acknowledgement reports failure. finish ignores later
    // calls, so several of these firing still report only once.
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this] { finish(false); });
    connect(m_socket, &QLocalSocket::disconnected, this, [this] { finish(false); });
    m_deadline->start(ConnectTimeoutMs);
    // Started from the event loop, so that a caller can connect to finished() first.
    QMetaObject::invokeMethod(this, [this, socketPath] { m_socket->connectToServer(socketPath); }, Qt::QueuedConnection);
}

void LinkSender::writeFrame()
{
    // The listener's user is checked before any frame byte leaves. An unknown user counts as
    // foreign.
    if (!IsSameUserPeer(PeerUserId(m_socket->socketDescriptor()), OwnUserId())) {
        finish(false);
        return;
    }
    // From here on, the deadline measures the wait for the acknowledgement, not for the
    // connection.
    m_deadline->start(AcknowledgeTimeoutMs);
    m_socket->write(m_frameBytes);
}

void LinkSender::readAcknowledgement()
{
    const QByteArray expected = LinkAcknowledgement();
    // Reads no more than is still missing. With 4 of the 6 expected bytes received, at most 2 more
    // are read, and anything after them stays unread.
    m_reply += m_socket->read(expected.size() - m_reply.size());
    // Each piece is checked as a prefix, so a wrong byte fails at once instead of waiting for the
    // deadline.
    if (!expected.startsWith(m_reply))
        finish(false);
    else if (m_reply.size() == expected.size())
        finish(true);
}

void LinkSender::finish(bool acknowledged)
{
    // The timer, the error, the disconnect and the acknowledgement can each reach this point; only
    // the first one reports.
    if (m_finished)
        return;
    m_finished = true;
    m_deadline->stop();
    m_socket->abort();
    Q_EMIT finished(acknowledged);
    // Deferred, because finish runs inside a signal of the socket or timer that this object owns.
    deleteLater();
}

} // namespace prov
