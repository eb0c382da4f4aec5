// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "journal/journalrow.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace prov::journalrow {

namespace {
constexpr int HashSize = 64;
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
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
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
    QJsonArray hashed;
    const QVariantList stored = values(entry);
    // Everything but the hash itself; numbers as text, so that no reading rounds them.
    for (qsizetype i = 0; i + 1 < stored.size(); ++i)
        hashed.append(stored.at(i).toString());
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(hashed).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256).toHex());
}

} // namespace prov::journalrow
