// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target: stored blob contents (zlib, gzip, bare deflate or unpacked) unpack without a
// crash and never past the cap; packing what was unpacked unpacks to the same bytes.

#include "store/blob.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stored(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray unpacked = prov::inflateStoredBytes(stored);
    if (unpacked.size() > prov::MaxInflatedBlobSize && unpacked != stored)
        std::abort();
    if (unpacked.size() <= prov::MaxInflatedBlobSize && prov::inflateStoredBytes(prov::deflateForStorage(unpacked)) != unpacked)
        std::abort();
    return 0;
}
