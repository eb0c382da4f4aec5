// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace prov {

/// A database server location: a "postgresql://" URI or a libpq key=value string.
struct ServerAddress
{
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString password;
    QStringList options; ///< further libpq settings, "key='value'"
};

/// True for texts that name a server rather than a data directory.
bool looksLikeServerAddress(const QString &location);
/// std::nullopt when the text is neither a URI nor a key=value string.
std::optional<ServerAddress> parseServerAddress(const QString &location);
/// The location with any password left out, fit for messages.
QString locationWithoutPassword(const QString &location);
/// Why a connection to the server failed, as one German sentence, from the client library's
/// (English, several lines long) message.
QString serverConnectFailure(const QString &engineText);

} // namespace prov
