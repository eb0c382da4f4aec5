// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/messages.h"

#include <QObject>
#include <functional>

namespace prov {
class Connection;
}

namespace prov::ui {

/// Stands in front of the window's message handler while the window works on a database server.
/// Once the server session broke off, every step of a user action would report its own failure:
/// instead the user hears one sentence per action (messages and questions up to the next pass of
/// the event loop), and questions are answered "no", so that nothing more is tried. Puts the
/// handler it found back when it is destroyed.
class SessionLossMessages : public QObject, public MessageHandler
{
    Q_OBJECT
public:
    /// \p lost is called once, when the loss is first reported.
    SessionLossMessages(const Connection &connection, std::function<void()> lost, QObject *parent = nullptr);
    ~SessionLossMessages() override;

    /// What the user is told of a session that broke off.
    static QString lossMessage();

    void showHtmlMessage(const QString &text, const QString &helpText, const QString &caption) override;
    bool askHtmlQuestion(const QString &text, const QString &helpText, const QString &caption) override;
    QString inputHtmlValue(const QString &value, const QString &text, const QString &helpText,
                           const QStringList &items, bool pickFromList, bool noCancel) override;

private:
    /// True when the session broke off; tells the user unless this action has told him already.
    bool reportLoss();

    const Connection &m_connection;
    std::function<void()> m_lost;
    MessageHandler *m_next;
    bool m_toldInThisAction = false;
    bool m_lossKnown = false;
};

} // namespace prov::ui
