// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/linkframe.h"

#include <QObject>
#include <QString>

class QLocalSocket;
class QTimer;

namespace prov {

/// Sends one frame to a main window's socket without ever blocking the caller's event loop:
/// connects, checks that the listener runs as this process's user, writes the frame and waits
/// for the acknowledgement, each step under a time-out. Deletes itself when done.
class LinkSender : public QObject
{
    Q_OBJECT
public:
    static constexpr int ConnectTimeoutMs = 1000;
    static constexpr int AcknowledgeTimeoutMs = 3000;

    /// Starts sending; the returned object reports finished() once and then goes away.
    static LinkSender *send(const QString &socketPath, const LinkFrame &frame);

Q_SIGNALS:
    /// True when the listener acknowledged the frame; false when none answered, it was refused,
    /// or a time-out passed.
    void finished(bool acknowledged);

private:
    LinkSender(const QString &socketPath, const LinkFrame &frame);
    void writeFrame();
    void readAcknowledgement();
    void finish(bool acknowledged);

    QLocalSocket *m_socket;
    QTimer *m_deadline;
    QByteArray m_frameBytes;
    QByteArray m_reply;
    bool m_finished = false;
};

} // namespace prov
