// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/linkframe.h"

#include <QtEndian>

#include <cstring>

namespace prov {

namespace {

// The four bytes that open every frame. checkHeader compares as many of them as have arrived, so a
// wrong first byte is refused at once.
constexpr char kFrameMagic[4] = {'Z', 'L', 'N', 'K'};
// Opens the acknowledgement rather than a frame, so the acknowledgement differs from a frame
// header in its first bytes.
constexpr char kAckMagic[4] = {'Z', 'A', 'C', 'K'};
constexpr int kMagicSize = 4;
// The offset just past the 16-bit version. The header holds the magic at 0..3, the version at
// 4..5, the sender handle at 6..9, dwData at 10..13 and cbData at 14..17: 18 bytes in all.
constexpr int kVersionEnd = kMagicSize + 2;

void appendLe16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

void appendLe32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

} // namespace

QByteArray EncodeLinkFrame(const LinkFrame &frame)
{
    QByteArray bytes;
    // Reserves room for the header plus the payload, so the appends below need not grow the array
    // again.
    bytes.reserve(LinkFrameHeaderSize + frame.record.lpData.size());
    bytes.append(kFrameMagic, kMagicSize);
    appendLe16(bytes, LinkFrameVersion);
    appendLe32(bytes, frame.senderHandle);
    appendLe32(bytes, frame.record.dwData);
    // cbData() is the payload's own size, so the length field always matches the bytes appended
    // after it.
    appendLe32(bytes, frame.record.cbData());
    bytes.append(frame.record.lpData);
    return bytes;
}

QByteArray LinkAcknowledgement()
{
    QByteArray bytes(kAckMagic, kMagicSize);
    appendLe16(bytes, LinkFrameVersion);
    return bytes;
}

LinkFrameReader::Status LinkFrameReader::feed(QByteArrayView bytes)
{
    // Each pass fills either the header or the payload. The loop stops as soon as the status
    // leaves Incomplete, and any unused bytes stay in the view.
    while (m_status == Status::Incomplete && !bytes.isEmpty()) {
        if (m_headerFill < LinkFrameHeaderSize) {
            // Takes only what the header still lacks. With 5 header bytes held and 40 arriving, 13
            // are copied and the other 27 go on to the payload.
            const int take = int(qMin<qsizetype>(LinkFrameHeaderSize - m_headerFill, bytes.size()));
            std::memcpy(m_header.data() + m_headerFill, bytes.data(), std::size_t(take));
            m_headerFill += take;
            bytes = bytes.sliced(take);
            // Checked after every piece, not only once all 18 bytes are there, so a bad magic or
            // version fails on its first bytes.
            m_status = checkHeader();
            continue;
        }
        // Never takes more than the announced size. Bytes beyond the frame stay in the view and
        // make it invalid below.
        const qsizetype take = qMin<qsizetype>(m_payloadSize - m_frame.record.lpData.size(), bytes.size());
        m_frame.record.lpData.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (quint32(m_frame.record.lpData.size()) == m_payloadSize)
            m_status = Status::Complete;
    }
    // Bytes left over after a complete frame, or after the reader turned Invalid, both end as
    // Invalid. The same holds for any later feed with bytes.
    if (!bytes.isEmpty())
        m_status = Status::Invalid;
    return m_status;
}

LinkFrameReader::Status LinkFrameReader::checkHeader()
{
    // With only 2 header bytes held, only those 2 are compared with the magic.
    const int magicBytes = qMin(m_headerFill, kMagicSize);
    if (std::memcmp(m_header.data(), kFrameMagic, std::size_t(magicBytes)) != 0)
        return Status::Invalid;
    // The version is compared only once both of its bytes are present.
    if (m_headerFill >= kVersionEnd && qFromLittleEndian<quint16>(m_header.data() + kMagicSize) != LinkFrameVersion)
        return Status::Invalid;
    if (m_headerFill < LinkFrameHeaderSize)
        return Status::Incomplete;

    m_frame.senderHandle = qFromLittleEndian<quint32>(m_header.data() + 6);
    m_frame.record.dwData = qFromLittleEndian<quint32>(m_header.data() + 10);
    m_payloadSize = qFromLittleEndian<quint32>(m_header.data() + 14);
    // The length is checked before the reserve, so an oversized announced length allocates
    // nothing.
    if (m_payloadSize > LinkFramePayloadLimit)
        return Status::Invalid;
    m_frame.record.lpData.reserve(qsizetype(m_payloadSize));
    // A zero-length payload completes with the header alone, since no later piece is needed to
    // finish it.
    return m_payloadSize == 0 ? Status::Complete : Status::Incomplete;
}

std::optional<LinkFrame> DecodeLinkFrame(QByteArrayView bytes)
{
    // All bytes go in as one piece, so anything short of or beyond one whole frame is refused.
    LinkFrameReader reader;
    if (reader.feed(bytes) != LinkFrameReader::Status::Complete)
        return std::nullopt;
    return reader.frame();
}

} // namespace prov
