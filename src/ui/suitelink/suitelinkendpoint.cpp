// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/suitelink/suitelinkendpoint.h"

#include "link/linkfolder.h"
#include "link/linkserver.h"
#include "ui/suitelink/suitedroptarget.h"

#include <QWidget>

namespace prov::ui {

SuiteLinkEndpoint::SuiteLinkEndpoint(QWidget *mainWindow, Handler handler)
    : QObject(mainWindow), m_server(new LinkServer(this))
{
    new SuiteDropTarget(mainWindow, handler);
    connect(m_server, &LinkServer::recordReceived, this, [handler](const LinkFrame &frame) { handler(frame.record); });
}

bool SuiteLinkEndpoint::listen(const QString &databaseIdentity)
{
    return m_server->listen(QString::fromLatin1(ModuleWindowClass), databaseIdentity);
}

bool SuiteLinkEndpoint::isListening() const
{
    return m_server->isListening();
}

} // namespace prov::ui
