// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for what arrives from another program: any bytes must go through the frame
// reader (whole or in pieces, with the same outcome) and through the payload parser without a
// crash, and what they yield must keep the parser's rules.

#include "link/linkframe.h"
#include "link/suitemessage.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kIdentity = "DB-4711";

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkParse(const prov::CopyDataRecord &record)
{
    const prov::SuiteMessage message = prov::ParseSuiteMessage(&record, kIdentity);
    check(message.Kind <= prov::SuiteMessage::Article);
    if (message.Kind < prov::SuiteMessage::Address)
        check(message.ID == 0 && message.TargetWindow == 0);
    else
        check(message.ID == qint32(record.dwData));

    const prov::SuiteMessage withoutIdentity = prov::ParseSuiteMessage(&record, QByteArray());
    check(withoutIdentity.Kind <= prov::SuiteMessage::Unrecognised);

    // A drop adds the target's handle; it must come out again while the payload stays short.
    const quint32 handle = 65537;
    const qsizetype zero = record.lpData.indexOf('\0');
    const qsizetype textLength = zero < 0 ? record.lpData.size() : zero;
    if (message.Kind >= prov::SuiteMessage::Address && textLength == 38 + kIdentity.size()) {
        const prov::CopyDataRecord dropped = prov::WithTargetWindow(record, handle);
        check(prov::ParseSuiteMessage(&dropped, kIdentity).TargetWindow == qint32(handle));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<prov::LinkFrame> whole = prov::DecodeLinkFrame(bytes);
    prov::LinkFrameReader reader;
    for (qsizetype offset = 0; offset < bytes.size();) {
        const qsizetype piece = qMin<qsizetype>(bytes.size() - offset, 1 + quint8(bytes.at(offset)) % 23);
        reader.feed(bytes.sliced(offset, piece));
        offset += piece;
    }
    check(whole.has_value() == (reader.status() == prov::LinkFrameReader::Status::Complete));
    if (whole) {
        check(reader.frame() == *whole);
        check(prov::EncodeLinkFrame(*whole) == bytes);
        checkParse(whole->record);
    }

    checkParse(prov::CopyDataRecord{size > 0 ? quint32(data[0]) : 0u, bytes.toByteArray()});
    return 0;
}
