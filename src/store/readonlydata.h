// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

class Connection;

/// The data directory a connect path of the embedded engine names, as the engine opens it.
QString localDataDirectory(const QString &connectPath);
/// The embedded engine's database file in \p directory.
QString localDatabaseFile(const QString &directory);

/// Why \p path may not be written (read-only file system, missing rights); empty when it may or
/// does not exist.
QString pathWriteRefusal(const QString &path);

/// Why the data directory \p connectPath of the embedded engine cannot be written (the folder or
/// its database file is read-only to this user): the message a writing connection is refused with;
/// empty when it can be written or does not exist.
QString localWriteRefusal(const QString &connectPath);

/// The message every write of a reading connection is refused with (with the reason the data are
/// read-only where there is one); empty for a writing connection.
QString readOnlyMessage(const Connection &connection);
/// Raises prov::Error with readOnlyMessage() on a reading connection, before a write starts.
void refuseWhenReadOnly(const Connection &connection);

} // namespace prov
