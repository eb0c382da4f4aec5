// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/suitemessage.h"

#include "util/cp1252.h"

#include <array>

namespace prov {

namespace {

// Indexed by SuiteMessage kind. Entries 0 and 1 (ForeignDatabase, Unrecognised) are empty and so
// never match.
constexpr std::array<const char *, 4> kIncomingTags = {
    "",
    "",
    "{DBA3B09D-9437-46AF-8A26-3C4B5948B462}",
    "{AEBDB30C-9603-4BEC-919D-D0282F0207F3}",
};

// Indexed by SuiteRecordKind.
constexpr std::array<const char *, 3> kOutgoingTags = {
    "{439D41D6-2304-4EE9-B1C7-18119CBD63B7}",
    "{31297C33-7DC3-4B43-8E66-075E6909BE22}",
    "{85392F9B-4C53-4466-8B26-EB02E46B80F1}",
};

// The decimal text as a 32-bit number; 0 when it is empty, not a number or out of range.
qint32 decimalOrZero(QByteArrayView text)
{
    bool ok = false;
    // toInt reports failure on overflow, so "2147483648" gives 0.
    const qint32 value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QByteArray IncomingSuiteTag(quint8 kind)
{
    // A kind past the table gives an empty tag.
    return kind < kIncomingTags.size() ? QByteArray(kIncomingTags[kind]) : QByteArray();
}

QByteArray OutgoingSuiteTag(SuiteRecordKind kind)
{
    const auto index = std::size_t(kind);
    return index < kOutgoingTags.size() ? QByteArray(kOutgoingTags[index]) : QByteArray();
}

SuiteMessage ParseSuiteMessage(const CopyDataRecord *message, const QByteArray &DatabaseIdentity)
{
    SuiteMessage result;
    if (!message)
        return result;

    const qsizetype cbData = message->lpData.size();
    // Reads at most SuitePayloadReadLimit bytes, then cuts the text at the first zero byte.
    QByteArrayView S(message->lpData.constData(), qMin<qsizetype>(cbData, SuitePayloadReadLimit));
    if (const qsizetype zero = S.indexOf('\0'); zero >= 0)
        S = S.first(zero);

    for (quint8 i = 0; i < kIncomingTags.size(); ++i) {
        const QByteArrayView tag(kIncomingTags[i]);
        if (tag.isEmpty() || !S.startsWith(tag))
            continue;
        // Takes as many bytes after the tag as the identity has, or fewer when the text is
        // shorter. With identity "DB1" and text tag+"DB1123", this gives "DB1", and "123" is left
        // over as the target window.
        const QByteArrayView identity = S.sliced(tag.size()).first(qMin(S.size() - tag.size(), DatabaseIdentity.size()));
        // A prefix that differs, or an empty identity, gives ForeignDatabase. The loop goes on in
        // case a later tag matches fully.
        if (DatabaseIdentity.isEmpty() || identity != DatabaseIdentity) {
            result.Kind = SuiteMessage::ForeignDatabase;
            continue;
        }
        result.ID = qint32(message->dwData);
        result.Kind = i;
        // L is where the target window's digits start.
        const qsizetype L = tag.size() + DatabaseIdentity.size();
        // cbData still counts the zero byte that S dropped. So tag+identity+"\0" has cbData L+1
        // while S ends at L; decimalOrZero then reads empty text and gives 0.
        if (cbData != L)
            result.TargetWindow = cbData < L ? 0 : decimalOrZero(S.sliced(L).first(qMin(S.size() - L, cbData - L)));
    }
    return result;
}

SuiteMessage ParseSuiteMessage(const CopyDataRecord *message, const QString &DatabaseIdentity)
{
    // Converted to single-byte characters, so it is compared byte for byte with the payload.
    return ParseSuiteMessage(message, toCp1252(DatabaseIdentity));
}

std::optional<CopyDataRecord> OutgoingSuiteRecord(const QString &IDText, int kind)
{
    if (kind < 0 || kind >= int(kOutgoingTags.size()))
        return std::nullopt;
    bool ok = false;
    // Text that is not a number, or is out of range, still sends a record, with ID 0.
    const qint32 id = IDText.toInt(&ok, 10);
    CopyDataRecord record;
    record.dwData = ok ? quint32(id) : 0;
    record.lpData = QByteArray(kOutgoingTags[std::size_t(kind)]);
    // The zero byte ends the tag as text, matching the payload that the parser cuts at its first
    // zero.
    record.lpData.append('\0');
    return record;
}

std::optional<SuiteRecordKind> OutgoingSuiteRecordKind(const CopyDataRecord &record)
{
    for (std::size_t i = 0; i < kOutgoingTags.size(); ++i) {
        // A prefix match, so a trailing zero byte or appended window digits still match.
        if (record.lpData.startsWith(kOutgoingTags[i]))
            return SuiteRecordKind(i);
    }
    return std::nullopt;
}

CopyDataRecord IncomingSuiteRecord(quint8 kind, qint32 id, const QString &DatabaseIdentity)
{
    // Carries no zero byte and no target window; WithTargetWindow adds the latter.
    return CopyDataRecord{quint32(id), IncomingSuiteTag(kind) + toCp1252(DatabaseIdentity)};
}

CopyDataRecord WithTargetWindow(const CopyDataRecord &record, quint32 TargetWindow)
{
    QByteArray payload = record.lpData;
    // Cut at the first zero, so the handle follows the text and not a terminator: "tag\0" with
    // handle 42 becomes "tag42".
    if (const qsizetype zero = payload.indexOf('\0'); zero >= 0)
        payload.truncate(zero);
    return CopyDataRecord{record.dwData, payload + QByteArray::number(TargetWindow)};
}

} // namespace prov
