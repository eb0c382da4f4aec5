// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/serverloss.h"

#include "store/connection.h"
#include "store/statement.h"
#include "util/error.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace prov {

namespace {
std::atomic<bool> sessionLostOnce{false};
} // namespace

bool serverSessionLost(const QSqlDriver *driver)
{
    const bool lost = driver && driver->dbmsType() == QSqlDriver::PostgreSQL && !driver->isOpen();
    if (lost)
        sessionLostOnce = true;
    return lost;
}

bool anyServerSessionLost()
{
    return sessionLostOnce;
}

bool serverSessionLost(const Connection &connection)
{
    return connection.isConnected() && serverSessionLost(connection.database().driver());
}

QString serverSessionLostMessage()
{
    return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen. Der Server läuft nicht oder nimmt keine Verbindungen an.");
}

namespace {
// The server's last word to a session it ends: a connection exception (class 08) or an operator's
// intervention (57P01 shutdown, 57P02 crash, 57P03 not yet accepting); the driver may still count
// itself open then.
bool sessionEndedBy(const QString &sqlState)
{
    const bool ended = sqlState.startsWith(QLatin1String("08")) || sqlState.startsWith(QLatin1String("57P"));
    if (ended)
        sessionLostOnce = true;
    return ended;
}
} // namespace

QString statementFailure(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    const bool ended = driver && driver->dbmsType() == QSqlDriver::PostgreSQL && sessionEndedBy(query.lastError().nativeErrorCode());
    return ended || serverSessionLost(driver) ? serverSessionLostMessage() : engineMessage(query.lastError());
}

QString serverFailure(const QString &sqlState, const QString &text, bool connectionBroken)
{
    if (connectionBroken)
        sessionLostOnce = true;
    return sessionEndedBy(sqlState) || connectionBroken ? serverSessionLostMessage() : text;
}

void refuseWhenSessionLost(const QSqlDriver *driver)
{
    if (serverSessionLost(driver))
        throw Error(serverSessionLostMessage());
}

} // namespace prov
