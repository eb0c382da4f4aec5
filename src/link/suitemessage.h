// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace prov {

/// The copy-data record that carries one record identifier between the module and the suite:
/// `dwData` the identifier, `lpData` the payload of single-byte characters (`cbData` is its size).
struct CopyDataRecord
{
    quint32 dwData = 0;
    QByteArray lpData;

    quint32 cbData() const { return quint32(lpData.size()); }
    bool operator==(const CopyDataRecord &) const = default;
};

/// What an incoming record means to the module.
struct SuiteMessage
{
    enum : quint8 {
        ForeignDatabase = 0, ///< a tag was recognised, but the sender works on another database
        Unrecognised = 1,
        Address = 2,
        Article = 3,
    };
    quint8 Kind = Unrecognised;
    qint32 ID = 0;           ///< from `dwData`, set only on a full match
    qint32 TargetWindow = 0; ///< handle of the widget the record was dropped on; 0 when absent
};

/// What the module sends to the suite (the `Kind` of SendToSuite).
enum class SuiteRecordKind : int { Address = 0, Article = 1, Order = 2 };

/// The longest payload the parser reads; the rest is ignored.
inline constexpr int SuitePayloadReadLimit = 260;

/// The tags that open a payload: into the module (kind 2 address, 3 article) and out of it.
QByteArray IncomingSuiteTag(quint8 kind);
QByteArray OutgoingSuiteTag(SuiteRecordKind kind);

/// Decodes an incoming record; \p message null means no record. \p DatabaseIdentity is the
/// module's own identity as the suite stores it (single-byte characters). An empty identity
/// matches nobody: a recognised tag then gives ForeignDatabase.
SuiteMessage ParseSuiteMessage(const CopyDataRecord *message, const QByteArray &DatabaseIdentity);
SuiteMessage ParseSuiteMessage(const CopyDataRecord *message, const QString &DatabaseIdentity);

/// The record SendToSuite sends: the tag of \p kind and a zero byte, `dwData` = \p IDText as
/// a number (0 when it is not one). No record for a kind outside 0..2.
std::optional<CopyDataRecord> OutgoingSuiteRecord(const QString &IDText, int kind);
/// The kind of a record the module sent, as the suite reads it; none when no tag matches.
std::optional<SuiteRecordKind> OutgoingSuiteRecordKind(const CopyDataRecord &record);

/// The record the suite sends for an address (kind 2) or article (kind 3): tag and the sender's
/// database identity, without a target window.
CopyDataRecord IncomingSuiteRecord(quint8 kind, qint32 id, const QString &DatabaseIdentity);
/// \p record as it reaches the widget with handle \p TargetWindow: the decimal handle follows the
/// payload's text (which ends at its first zero byte).
CopyDataRecord WithTargetWindow(const CopyDataRecord &record, quint32 TargetWindow);

} // namespace prov
