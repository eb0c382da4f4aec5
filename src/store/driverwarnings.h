// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QSqlDatabase;

namespace prov {

/// Keeps the driver's warnings off standard error once a session broke off: it laments each
/// statement it can no longer free, and the user has been told already.
void quietDriverAfterSessionLoss();

/// While one lives, warnings are held instead of printed; when the last one ends they are printed,
/// unless a server session broke off meanwhile. A command holds them for its whole run, so that a
/// lost session is told in the one sentence the user needs and the driver's noise before it is dropped.
class DriverWarningsHeld
{
public:
    DriverWarningsHeld();
    ~DriverWarningsHeld();
    DriverWarningsHeld(const DriverWarningsHeld &) = delete;
    DriverWarningsHeld &operator=(const DriverWarningsHeld &) = delete;
};

/// Sends the notices of the server session behind \p db (libpq prints them to standard error
/// itself) through Qt's message handler, where they are held and quietened like the driver's own.
void routeServerNotices(const QSqlDatabase &db);

/// Catches what a library writes straight to standard error while one lives (libpq's notices while
/// Qt opens a session, before routeServerNotices() can reach it).
class StandardErrorCapture
{
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    /// Ends the capture and returns what was written meanwhile.
    QByteArray take();

private:
    int m_savedError = -1;
    int m_capture = -1;
};

} // namespace prov
