// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: any INI file reads without a crash, every value of it included.

#include "fuzzfile.h"
#include "util/error.h"
#include "util/inifile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = writeFuzzFile(QStringLiteral("TEST.INI"), data, size);
    try {
        const prov::IniFile ini(path);
        for (const QString &section : ini.sections()) {
            for (const QString &key : ini.keys(section)) {
                ini.readString(section, key);
                ini.readInteger(section, key, 0);
                ini.readBool(section, key, false);
            }
        }
    } catch (const prov::Error &) {
        // refused with a message: fine
    }
    return 0;
}
