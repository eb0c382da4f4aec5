// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/sessionlossmessages.h"

#include "store/serverloss.h"
#include "ui/common/markup.h"

#include <QTimer>

namespace prov::ui {

// Takes the place of the handler that is current at construction and keeps it as m_next.
// Everything this object lets through goes to m_next, and so does the loss sentence itself.
SessionLossMessages::SessionLossMessages(const Connection &connection, std::function<void()> lost, QObject *parent)
    : QObject(parent), m_connection(connection), m_lost(std::move(lost)), m_next(&messageHandler())
{
    setMessageHandler(this);
}

SessionLossMessages::~SessionLossMessages()
{
    // m_next is put back only while this object is still the installed handler, so a handler
    // installed on top of it later is not removed.
    if (&messageHandler() == this)
        setMessageHandler(m_next);
}

QString SessionLossMessages::lossMessage()
{
    return QStringLiteral("<B>") + escapeMarkup(serverSessionLostMessage())
        + QStringLiteral("</B><BR>Bitte das Programm neu starten, sobald der Server wieder erreichbar ist.");
}

bool SessionLossMessages::reportLoss()
{
    if (!serverSessionLost(m_connection))
        return false;
    // Later messages and questions of the same action return here without showing anything, and
    // the caller still learns of the loss.
    if (m_toldInThisAction)
        return true;
    m_toldInThisAction = true;
    m_next->showHtmlMessage(lossMessage(), QString(), QString());
    // Posted after the message was closed: the rest of this action stays quiet, the next one is told again.
    QTimer::singleShot(0, this, [this] { m_toldInThisAction = false; });
    // m_lost runs on the first report only, even though the user is told again in each later
    // action.
    if (!m_lossKnown) {
        m_lossKnown = true;
        if (m_lost)
            m_lost();
    }
    return true;
}

void SessionLossMessages::showHtmlMessage(const QString &text, const QString &helpText, const QString &caption)
{
    if (!reportLoss())
        m_next->showHtmlMessage(text, helpText, caption);
}

bool SessionLossMessages::askHtmlQuestion(const QString &text, const QString &helpText, const QString &caption)
{
    // The answer is no after a loss, even when the sentence was already shown in this action, so
    // the caller stops.
    if (reportLoss())
        return false;
    return m_next->askHtmlQuestion(text, helpText, caption);
}

QString SessionLossMessages::inputHtmlValue(const QString &value, const QString &text, const QString &helpText,
                                            const QStringList &items, bool pickFromList, bool noCancel)
{
    return m_next->inputHtmlValue(value, text, helpText, items, pickFromList, noCancel);
}

} // namespace prov::ui
