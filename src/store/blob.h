// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/dataset.h"

#include <QByteArray>

namespace prov {

/// The most that one stored blob may unpack to; more counts as damaged.
constexpr qsizetype MaxInflatedBlobSize = 16 * 1024 * 1024;

/// zlib format, level 1, window 15, memory level 9, default strategy; the source bytes themselves
/// when compression fails.
QByteArray deflateForStorage(const QByteArray &bytes);
/// zlib, gzip or bare deflate; the stored bytes unchanged when inflating fails or the contents would
/// exceed MaxInflatedBlobSize.
QByteArray inflateStoredBytes(const QByteArray &stored);

/// The unpacked contents of a blob (or memo) field of the current record; empty on any failure.
QByteArray ReadCompressedBlob(DataSet &dataSet, const QString &fieldName);
/// Packs \p bytes into the field; the record is in insert or edit state, the caller posts.
void WriteCompressedBlob(DataSet &dataSet, const QByteArray &bytes, const QString &fieldName);

} // namespace prov
