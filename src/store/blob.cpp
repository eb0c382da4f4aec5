// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/blob.h"
#include "store/blobpacker.h"

#include <zlib.h>

namespace prov {

namespace {

constexpr qsizetype kChunk = 64 * 1024;
constexpr qsizetype kFirstStep = 1024;

bool hasZlibHeader(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return false;
    const auto cmf = static_cast<unsigned char>(bytes.at(0));
    const auto flg = static_cast<unsigned char>(bytes.at(1));
    return (cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

bool hasGzipHeader(const QByteArray &bytes)
{
    return bytes.size() >= 10 && static_cast<unsigned char>(bytes.at(0)) == 0x1F && static_cast<unsigned char>(bytes.at(1)) == 0x8B
        && bytes.at(2) == Z_DEFLATED;
}

// windowBits chooses the wrapper: 15 zlib, 31 gzip, -15 bare deflate. The whole input must be one
// complete stream of at most MaxInflatedBlobSize bytes, else the inflation failed: a few packed
// kilobytes must not grow to gigabytes.
bool inflateWith(const QByteArray &stored, int windowBits, QByteArray &out)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stored.constData()));
    stream.avail_in = uInt(stored.size());
    QByteArray result;
    int status = Z_OK;
    // A first step near the usual size: a full chunk for every small record makes the heap grow
    // and shrink at its top for each one, which costs more than the inflation.
    qsizetype step = qBound<qsizetype>(kFirstStep, stored.size() * 4, kChunk);
    while (status == Z_OK) {
        const qsizetype offset = result.size();
        if (offset > MaxInflatedBlobSize)
            break;
        result.resize(offset + step);
        stream.next_out = reinterpret_cast<Bytef *>(result.data() + offset);
        stream.avail_out = uInt(qMin<qsizetype>(step, MaxInflatedBlobSize + 1 - offset));
        step = kChunk;
        status = inflate(&stream, Z_NO_FLUSH);
        result.resize(qsizetype(stream.total_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // input ended before the stream did
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || result.size() > MaxInflatedBlobSize)
        return false;
    out = result;
    return true;
}

} // namespace

QByteArray deflateForStorage(const QByteArray &bytes)
{
    return BlobPacker().pack(bytes);
}

QByteArray inflateStoredBytes(const QByteArray &stored)
{
    if (stored.isEmpty())
        return stored;
    QByteArray out;
    const int windowBits = hasZlibHeader(stored) ? 15 : (hasGzipHeader(stored) ? 31 : -15);
    if (inflateWith(stored, windowBits, out))
        return out;
    return stored;
}

QByteArray ReadCompressedBlob(DataSet &dataSet, const QString &fieldName)
{
    try {
        const int field = dataSet.findField(fieldName);
        if (field < 0 || !dataSet.isActive())
            return {};
        return inflateStoredBytes(Field(&dataSet, field).asBytes());
    } catch (...) {
        return {};
    }
}

void WriteCompressedBlob(DataSet &dataSet, const QByteArray &bytes, const QString &fieldName)
{
    dataSet.fieldByName(fieldName).setBytes(deflateForStorage(bytes));
}

} // namespace prov
