// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: any USERGRIDOUT.TXT loads or is refused with prov::Error, and any stored column
// set decodes.

#include "fuzzfile.h"
#include "settlement/layoutstore.h"
#include "util/error.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeFuzzFile(prov::LayoutStore::FileName(), data, size);
    prov::DecodeColumnSet(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    try {
        prov::LayoutStore store(fuzzFolder());
        store.load();
        for (const QString &grid : {QStringLiteral("FM4"), QStringLiteral("FM4PROVISIONEN"), QString()})
            store.layouts(grid);
    } catch (const prov::Error &) {
        // refused with a message: fine
    }
    return 0;
}
