// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/branding.h"

#include "util/folders.h"
#include "util/inifile.h"

namespace prov {

namespace {
// Holds the suite's display name in a function-local static. It starts at the default,
// ReadBranding overwrites it, and SuiteName returns it by value.
const QString kDefaultSuiteName = QStringLiteral("Zontu");

QString &suiteName()
{
    static QString name = kDefaultSuiteName;
    return name;
}
} // namespace

QString SuiteName()
{
    return suiteName();
}

void ReadBranding(const QString &folder)
{
    const QString directory = folder.isEmpty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
    const QString name = IniFile(FileInFolder(directory, QStringLiteral("TOVIK.INI")))
                             .readString(QStringLiteral("OTHER"), QStringLiteral("GLOBAL1"));
    // An empty or missing entry restores the default, even after an earlier read set another name.
    suiteName() = name.isEmpty() ? kDefaultSuiteName : name;
}

} // namespace prov
