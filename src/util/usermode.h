// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov {

// The per-user value store "UserMode.INI", section "MODE". An empty folder means the program folder.
// Every call opens the file, does its one read or write and closes it; failures are swallowed.
int ReadUserModeInteger(const QString &key, int defaultValue, const QString &folder = {}, bool writeBack = false);
bool ReadUserModeBool(const QString &key, bool defaultValue, const QString &folder = {}, bool writeBack = false);
QString ReadUserModeString(const QString &key, const QString &defaultValue, const QString &folder = {}, bool writeBack = false);
void WriteUserModeInteger(const QString &key, int value, const QString &folder = {});
void WriteUserModeBool(const QString &key, bool value, const QString &folder = {});
void WriteUserModeString(const QString &key, const QString &value, const QString &folder = {});

} // namespace prov
