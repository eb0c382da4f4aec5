// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"

#include <QObject>

#include <functional>

class QWidget;

namespace prov {
class LinkServer;
}

namespace prov::ui {

/// The module main window's end of the suite link: the socket the suite sends to (found by the
/// window class "TFProvMain" and the database identity) and drops from the suite onto the
/// window. Both give their records to \p handler (the main window's MainWindowCopyData), one at
/// a time from the event loop. Belongs to \p mainWindow.
class SuiteLinkEndpoint : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const CopyDataRecord &)>;

    SuiteLinkEndpoint(QWidget *mainWindow, Handler handler);

    /// Starts listening for the database \p databaseIdentity (call it once the settings are
    /// loaded). False when the link cannot listen: no identity, no private runtime folder, or
    /// another module already listens for that database; drops work all the same.
    bool listen(const QString &databaseIdentity);
    bool isListening() const;

private:
    LinkServer *m_server;
};

} // namespace prov::ui
