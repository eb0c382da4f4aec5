// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/linkframe.h"

#include <QList>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace prov {

/// The listening end of the link: a main window receives copy-data records here.
///
/// Only peers of this process's user are served. Each connection carries one frame; a frame
/// that is invalid, too long or not whole within FrameTimeoutMs closes its connection and is
/// never seen by anyone, and so does a connection that sends nothing for IdleTimeoutMs. With
/// MaxConnections frames still open a new connection closes the oldest of them, so that idle or
/// slow peers never keep the suite out. A whole frame is acknowledged first and handed on afterwards, from the
/// event loop, so that whatever the receiver shows (a modal box) never holds up the sender.
class LinkServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int FrameTimeoutMs = 2000;
    static constexpr int IdleTimeoutMs = 500;
    static constexpr int MaxConnections = 8;

    explicit LinkServer(QObject *parent = nullptr);
    ~LinkServer() override;

    /// Listens as the main window of \p windowClass on \p databaseIdentity (LinkSocketPath).
    /// False when there is no such path or another program already listens there.
    bool listen(const QString &windowClass, const QString &databaseIdentity);
    /// Listens at \p socketPath; a leftover socket nobody answers on is replaced.
    bool listenAt(const QString &socketPath);
    void close();
    bool isListening() const;
    /// The last listen found another program answering at its socket.
    bool anotherListens() const { return m_anotherListens; }
    QString socketPath() const;

Q_SIGNALS:
    /// A record from a peer of the same user, already acknowledged.
    void recordReceived(const prov::LinkFrame &frame);

private:
    void acceptConnections();
    void serve(QLocalSocket *socket);
    /// Closes \p socket and forgets it as an open frame.
    void drop(QLocalSocket *socket);

    QLocalServer *m_server;
    QList<QLocalSocket *> m_openFrames; ///< oldest first
    bool m_anotherListens = false;

};

} // namespace prov
