// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <memory>

namespace prov {

/// Packs blob contents for storage (zlib format, level 1, window 15, memory level 9, default
/// strategy) and keeps its compressor between calls: setting up zlib's tables for every small record
/// costs more than packing it when millions of records are written.
class BlobPacker
{
public:
    BlobPacker();
    ~BlobPacker();
    BlobPacker(const BlobPacker &) = delete;
    BlobPacker &operator=(const BlobPacker &) = delete;

    /// The packed bytes; \p bytes themselves when packing fails.
    QByteArray pack(const QByteArray &bytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace prov
