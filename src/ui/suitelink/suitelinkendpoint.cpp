// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/suitelink/suitelinkendpoint.h"

#include "link/linkfolder.h"
#include "link/linkserver.h"
#include "ui/suitelink/suitedroptarget.h"
#include "ui/suitelink/suitemessagehandler.h"

#include <QPointer>
#include <QWidget>

namespace prov::ui {

SuiteLinkEndpoint::SuiteLinkEndpoint(QWidget *mainWindow, Handler handler)
    : QObject(mainWindow), m_server(new LinkServer(this)), m_handler(std::move(handler))
{
    // Goes with the endpoint: a drop still queued must not reach an endpoint that is gone.
    auto *drops = new SuiteDropTarget(mainWindow, [this](const CopyDataRecord &record) { take(record); });
    drops->setParent(this);
    connect(m_server, &LinkServer::recordReceived, this, [this](const LinkFrame &frame) { take(frame.record); });
}

void SuiteLinkEndpoint::take(const CopyDataRecord &record)
{
    const QString notice = SuiteRecordNotice(record);
    if (!notice.isEmpty() && (notice == m_noticeInHand || m_waitingNotices.contains(notice)))
        return;
    if (m_waiting.size() >= MaxWaitingRecords)
        return;
    m_waiting.append(record);
    m_waitingNotices.append(notice);
    handleWaiting();
}

void SuiteLinkEndpoint::handleWaiting()
{
    // Records that come in while a handler runs are taken by this loop once it has returned.
    if (m_handling || !m_handler)
        return;
    const QPointer<SuiteLinkEndpoint> alive(this);
    m_handling = true;
    while (!m_waiting.isEmpty()) {
        const CopyDataRecord record = m_waiting.takeFirst();
        m_noticeInHand = m_waitingNotices.takeFirst();
        m_handler(record);
        // The window may have been closed from inside the handler's box.
        if (!alive)
            return;
        m_noticeInHand.clear();
    }
    m_handling = false;
}

bool SuiteLinkEndpoint::listen(const QString &databaseIdentity)
{
    return m_server->listen(QString::fromLatin1(ModuleWindowClass), databaseIdentity);
}

bool SuiteLinkEndpoint::isListening() const
{
    return m_server->isListening();
}

bool SuiteLinkEndpoint::anotherModuleListens() const
{
    return m_server->anotherListens();
}

} // namespace prov::ui
