// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/journalrow.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace prov::journalrow {

namespace {
constexpr int HashSize = 64;

// \p text as a string of Qt's compact JSON. Printable ASCII, nearly every value, is written by
// hand; anything else as Qt writes it, so that the hashed form never depends on this shortcut.
void appendJsonString(QByteArray &json, const QString &text)
{
    const bool printable = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (!printable) {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        json.append(array.mid(1, array.size() - 2));
        return;
    }
    const QByteArray latin = text.toLatin1();
    json.append('"');
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < latin.size(); ++i) {
        if (latin.at(i) == '"' || latin.at(i) == '\\') {
            json.append(latin.constData() + plainFrom, i - plainFrom).append('\\');
            plainFrom = i;
        }
    }
    json.append(latin.constData() + plainFrom, latin.size() - plainFrom).append('"');
}
} // namespace

const FieldList &fields()
{
    static const FieldList list{
        {QStringLiteral("NR"), FieldType::Integer},
        {QStringLiteral("ZEIT_UTC"), FieldType::String, 24},
        {QStringLiteral("ZEIT_OFFSET"), FieldType::Integer},
        {QStringLiteral("BENUTZER"), FieldType::String, 64},
        {QStringLiteral("RECHNER"), FieldType::String, 128},
        {QStringLiteral("PROGRAMM"), FieldType::String, 80},
        {QStringLiteral("AKTION"), FieldType::String, 40},
        {QStringLiteral("OBJEKT"), FieldType::String, 20},
        {QStringLiteral("SCHLUESSEL"), FieldType::String, 80},
        {QStringLiteral("ADRESS_ID"), FieldType::Integer},
        {QStringLiteral("AUFTRAG"), FieldType::Integer},
        {QStringLiteral("ALT"), FieldType::Memo, 1},
        {QStringLiteral("NEU"), FieldType::Memo, 1},
        {QStringLiteral("VORHASH"), FieldType::String, HashSize},
        {QStringLiteral("HASH"), FieldType::String, HashSize},
    };
    return list;
}

const IndexList &indexes()
{
    // The unique number keeps the chain from forking even where two appends were not serialised.
    static const IndexList list{{QStringLiteral("NR"), QStringLiteral("NR"), true},
                                {QStringLiteral("ADRESS_ID"), QStringLiteral("ADRESS_ID"), false},
                                {QStringLiteral("AUFTRAG"), QStringLiteral("AUFTRAG"), false}};
    return list;
}

QString jsonText(const QJsonObject &object)
{
    const QByteArray utf8 = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (std::all_of(utf8.cbegin(), utf8.cend(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(utf8);
    const QString text = QString::fromUtf8(utf8);
    QString ascii;
    ascii.reserve(text.size());
    // Characters past ASCII occur only inside JSON strings, where an escape stands for them.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            ascii.append(c);
        else
            ascii.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    return ascii;
}

void fitToFields(JournalEntry &entry)
{
    const FieldList &f = fields();
    for (auto [text, field] : {std::pair{&entry.utcTime, 1}, {&entry.login, 3}, {&entry.host, 4}, {&entry.program, 5},
                               {&entry.change.action, 6}, {&entry.change.objectKind, 7}, {&entry.change.objectKey, 8}}) {
        text->truncate(f.at(field).size);
    }
}

QVariantList values(const JournalEntry &entry)
{
    return {entry.number, entry.utcTime, entry.offsetMinutes, entry.login, entry.host, entry.program,
            entry.change.action, entry.change.objectKind, entry.change.objectKey, entry.change.adressId,
            entry.change.orderNumber, entry.beforeText, entry.afterText, entry.previousHash, entry.hash};
}

JournalEntry fromValues(const QVariantList &values)
{
    JournalEntry entry;
    entry.number = values.at(0).toLongLong();
    entry.utcTime = values.at(1).toString();
    entry.offsetMinutes = values.at(2).toInt();
    entry.login = values.at(3).toString();
    entry.host = values.at(4).toString();
    entry.program = values.at(5).toString();
    entry.change.action = values.at(6).toString();
    entry.change.objectKind = values.at(7).toString();
    entry.change.objectKey = values.at(8).toString();
    entry.change.adressId = values.at(9).toInt();
    entry.change.orderNumber = values.at(10).toInt();
    entry.beforeText = values.at(11).toString();
    entry.afterText = values.at(12).toString();
    entry.change.before = QJsonDocument::fromJson(entry.beforeText.toUtf8()).object();
    entry.change.after = QJsonDocument::fromJson(entry.afterText.toUtf8()).object();
    entry.previousHash = values.at(13).toString();
    entry.hash = values.at(14).toString();
    return entry;
}

QString hashOf(const JournalEntry &entry)
{
    // The compact JSON array of everything but the hash itself, numbers as text so that no reading
    // rounds them; written directly, since a booking hashes one entry and Qt's JSON types cost
    // more than the booking's own statements.
    QByteArray hashed;
    hashed.reserve(512 + entry.beforeText.size() + entry.afterText.size());
    hashed.append('[');
    const QVariantList stored = values(entry);
    for (qsizetype i = 0; i + 1 < stored.size(); ++i) {
        if (i > 0)
            hashed.append(',');
        appendJsonString(hashed, stored.at(i).toString());
    }
    hashed.append(']');
    return QString::fromLatin1(QCryptographicHash::hash(hashed, QCryptographicHash::Sha256).toHex());
}

} // namespace prov::journalrow
