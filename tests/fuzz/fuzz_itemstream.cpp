// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: any bytes must read without a crash, and whatever reads must write back to
// bytes that read as the same items.

#include "rules/itemstream.h"

#include <cstdint>
#include <cstdlib>

static bool sameItems(const prov::TAdressExInfoDatas &a, const prov::TAdressExInfoDatas &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).SimpleData != b.at(i).SimpleData || a.at(i).DataType != b.at(i).DataType)
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const prov::TAdressExInfoDatas items = prov::ReadItemStream(bytes);
    const QByteArray written = prov::WriteItemStream(items);
    const prov::TAdressExInfoDatas reread = prov::ReadItemStream(written);
    if (!sameItems(items, reread))
        std::abort();
    if (prov::WriteItemStream(reread) != written)
        std::abort();
    return 0;
}
