// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/usermode.h"

#include "util/folders.h"
#include "util/inifile.h"

namespace prov {

namespace {
const QString kSection = QStringLiteral("MODE");

QString storePath(const QString &folder)
{
    const QString directory = folder.isEmpty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
    return FileInFolder(directory, QStringLiteral("UserMode.INI"));
}

template<typename Write>
void writeValue(const QString &key, const QString &folder, Write write)
{
    if (key.isEmpty())
        return;
    try {
        IniFile ini(storePath(folder));
        write(ini);
        ini.save();
    } catch (...) {
        // The store is a convenience: a value that cannot be kept is simply not kept.
    }
}

// A stored text in double quotes, with doubled quotes inside; what follows the closing quote is dropped.
QString unquoted(const QString &stored)
{
    if (!stored.startsWith(QLatin1Char('"')))
        return stored;
    QString text;
    for (qsizetype i = 1; i < stored.size(); ++i) {
        if (stored.at(i) != QLatin1Char('"')) {
            text += stored.at(i);
        } else if (i + 1 < stored.size() && stored.at(i + 1) == QLatin1Char('"')) {
            text += QLatin1Char('"');
            ++i;
        } else {
            break;
        }
    }
    return text;
}
} // namespace

int ReadUserModeInteger(const QString &key, int defaultValue, const QString &folder, bool writeBack)
{
    if (key.isEmpty())
        return defaultValue;
    const int value = IniFile(storePath(folder)).readInteger(kSection, key, defaultValue);
    if (writeBack)
        WriteUserModeInteger(key, value, folder);
    return value;
}

bool ReadUserModeBool(const QString &key, bool defaultValue, const QString &folder, bool writeBack)
{
    if (key.isEmpty())
        return defaultValue;
    const bool value = IniFile(storePath(folder)).readBool(kSection, key, defaultValue);
    if (writeBack)
        WriteUserModeBool(key, value, folder);
    return value;
}

QString ReadUserModeString(const QString &key, const QString &defaultValue, const QString &folder, bool writeBack)
{
    if (key.isEmpty())
        return defaultValue;
    const IniFile ini(storePath(folder));
    const QString value = ini.hasKey(kSection, key) ? unquoted(ini.readString(kSection, key)) : defaultValue;
    if (writeBack)
        WriteUserModeString(key, value, folder);
    return value;
}

void WriteUserModeInteger(const QString &key, int value, const QString &folder)
{
    writeValue(key, folder, [&](IniFile &ini) { ini.writeInteger(kSection, key, value); });
}

void WriteUserModeBool(const QString &key, bool value, const QString &folder)
{
    writeValue(key, folder, [&](IniFile &ini) { ini.writeBool(kSection, key, value); });
}

void WriteUserModeString(const QString &key, const QString &value, const QString &folder)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    writeValue(key, folder, [&](IniFile &ini) { ini.writeString(kSection, key, QLatin1Char('"') + quoted + QLatin1Char('"')); });
}

} // namespace prov
