// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

/// The window classes under which the two main windows are found.
inline constexpr char SuiteWindowClass[] = "T_ZONTU_Mainform";
inline constexpr char ModuleWindowClass[] = "TFProvMain";

/// True when \p path is a folder (not a link to one) that belongs to this process's user and
/// that nobody else may enter (no group or other permissions).
bool IsPrivateFolder(const QString &path);

/// The user's runtime folder ($XDG_RUNTIME_DIR, else Qt's runtime location) when it is private;
/// empty otherwise, so that no socket is ever placed where another user could reach it.
QString PrivateLinkFolder();

/// Where the main window of \p windowClass that works on the database \p databaseIdentity
/// listens: a socket in the private folder, named after the class and a digest of the identity.
/// Empty when there is no private folder or the identity is empty (it would match any database).
QString LinkSocketPath(const QString &windowClass, const QString &databaseIdentity);

} // namespace prov
