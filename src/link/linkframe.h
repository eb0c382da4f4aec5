// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

namespace prov {

/// One copy-data record on the wire, with the handle of the widget that sent it (0: none).
///
/// Bytes, little-endian: the magic "ZLNK", version (16 bits), sender handle, `dwData`, `cbData`
/// (32 bits each), then `cbData` payload bytes. A receiver answers a whole frame with the
/// acknowledgement "ZACK" + version before it handles the record.
struct LinkFrame
{
    quint32 senderHandle = 0;
    CopyDataRecord record;
    bool operator==(const LinkFrame &) const = default;
};

inline constexpr quint16 LinkFrameVersion = 1;
inline constexpr int LinkFrameHeaderSize = 18;
/// No payload of ours comes near it; a longer frame is refused before anything is allocated.
inline constexpr quint32 LinkFramePayloadLimit = 4096;

QByteArray EncodeLinkFrame(const LinkFrame &frame);
QByteArray LinkAcknowledgement();

/// Reads one frame from bytes that arrive in pieces. The magic, the version and the length are
/// checked as soon as their bytes are there, so a bad frame is refused without reading or
/// allocating more; bytes after a whole frame make it invalid too.
class LinkFrameReader
{
public:
    enum class Status { Incomplete, Complete, Invalid };

    Status feed(QByteArrayView bytes);
    Status status() const { return m_status; }
    /// The frame read; valid when the status is Complete.
    const LinkFrame &frame() const { return m_frame; }

private:
    Status checkHeader();

    Status m_status = Status::Incomplete;
    std::array<char, LinkFrameHeaderSize> m_header{};
    int m_headerFill = 0;
    quint32 m_payloadSize = 0;
    LinkFrame m_frame;
};

/// The frame held by \p bytes exactly; none when they are not one whole valid frame.
std::optional<LinkFrame> DecodeLinkFrame(QByteArrayView bytes);

} // namespace prov
