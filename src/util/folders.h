// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

/// The folder of the suite's and the module's INI files: ZONTU_HOME when set, else ProgramFolderOf the
/// executable's folder. Always with a trailing separator.
QString ProgramFolder();
/// The program folder of a program in \p executableFolder: that folder itself in a build tree; for an
/// installed program (its defaults in ../share/provisions/defaults, its own folder not writable) the
/// per-user folder "zontu" in the XDG configuration folder, filled from the defaults with every file it lacks.
QString ProgramFolderOf(const QString &executableFolder);
QString IncludeTrailingSeparator(const QString &path);
/// Creates \p path with its parents; raises prov::Error("Das Verzeichnis kann nicht erstellt werden").
void ForceFolders(const QString &path);
bool FolderExists(const QString &path);
QString ResolveProgramFile(const QString &name);
/// \p folder + \p name, spelled as an existing file of that name in any letter case is spelled
/// (the suite's files come from systems that ignore case); \p folder + \p name when there is none.
QString FileInFolder(const QString &folder, const QString &name);
QString PluginTempFolder();
QString WindowsTempFolder();
bool IsLinkText(const QString &text);

} // namespace prov
