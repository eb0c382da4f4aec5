// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QSqlDriver;
class QSqlQuery;

namespace prov {

class Connection;

/// True when \p driver belongs to a server session that broke off (the server stopped or ended the
/// session): the driver has closed itself, and every later statement fails without a text.
bool serverSessionLost(const QSqlDriver *driver);
bool serverSessionLost(const Connection &connection);
/// True once a server session of this process was found broken off.
bool anyServerSessionLost();
/// The message of a broken-off server session, in the words a server that is down at start-up gets.
QString serverSessionLostMessage();

/// What the engine said about the failed \p query, or serverSessionLostMessage() when its session
/// broke off.
QString statementFailure(const QSqlQuery &query);
/// The same for a failure PostgreSQL reported with \p sqlState and \p text outside Qt's driver;
/// \p connectionBroken when the client found the connection gone.
QString serverFailure(const QString &sqlState, const QString &text, bool connectionBroken);

/// Raises prov::Error with serverSessionLostMessage() before a statement is tried on a session that
/// broke off (the driver would only warn and fail without a text).
void refuseWhenSessionLost(const QSqlDriver *driver);

} // namespace prov
