// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov::ui {

/// The two root folders that "[SERVER]" and "[INTERN]" (and a pair of backslashes) stand for in
/// document paths, each with a trailing separator; empty when not set.
struct RootFolders
{
    QString server;
    QString intern;
};

/// The first two lines of PLUGINS/_InternalRootsSetupFile.TXT in the program folder. A missing
/// file is created with two empty lines for the user to fill in; an existing file is never
/// rewritten, so two running instances cannot blank it.
RootFolders ReadRootFolders();

/// The program stored for a file extension (lower case, with its point: ".pdf") in
/// PLUGINS/OpenFileEx.txt (lines "extension=program"); empty when none.
QString ProgramForExtension(const QString &extension);
/// Stores \p program for \p extension, keeping the other lines. The file is replaced atomically;
/// a failure is shown and changes nothing else.
void StoreProgramForExtension(const QString &extension, const QString &program);

} // namespace prov::ui
