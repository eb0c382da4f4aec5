// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/blobpacker.h"

#include <zlib.h>

namespace prov {

struct BlobPacker::Private
{
    z_stream stream{};
    bool ready = false;
};

BlobPacker::BlobPacker()
    : d(std::make_unique<Private>())
{
    // When initialisation fails, ready stays false: every pack() then hands the input back
    // unchanged, and the destructor skips deflateEnd.
    d->ready = deflateInit2(&d->stream, 1, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) == Z_OK;
}

BlobPacker::~BlobPacker()
{
    if (d->ready)
        deflateEnd(&d->stream);
}

QByteArray BlobPacker::pack(const QByteArray &bytes)
{
    // deflateReset keeps the allocated state but clears the previous call's totals, so total_out
    // below counts only this call's output.
    if (!d->ready || deflateReset(&d->stream) != Z_OK)
        return bytes;
    z_stream &stream = d->stream;
    QByteArray result;
    // deflateBound is the largest output this input can give, so one Z_FINISH call fits. Any
    // result other than Z_STREAM_END returns the input.
    result.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(result.data());
    stream.avail_out = uInt(result.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return bytes;
    result.resize(qsizetype(stream.total_out));
    return result;
}

} // namespace prov
