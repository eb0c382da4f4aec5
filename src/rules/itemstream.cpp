// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/itemstream.h"

#include "store/textlines.h"
#include "util/cp1252.h"

#include <QtEndian>
#include <optional>

namespace prov {

namespace {

// Value type bytes of the component streaming format; only these occur in an item stream.
enum ValueType : quint8 {
    // Ends property lists, collections and child lists. readItem sees it as an empty property
    // name, because it is a zero length byte.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    // Followed by a one-byte length, so it holds at most 255 bytes of text.
    vaString = 6,
    vaCollection = 14,
    // Followed by a 32-bit length, for longer text.
    vaLString = 12,
};

// Opens every stream; ParseItemStream refuses bytes that do not start with it.
const QByteArray Signature = QByteArrayLiteral("TPF0");
// Written as the class name; the reader skips it without checking.
const QByteArray WrapperClassName = QByteArrayLiteral("TAdressExInfoDatasWrapper");
const QByteArray CollectionProperty = QByteArrayLiteral("AdressExInfoDatas");
const QByteArray SimpleDataProperty = QByteArrayLiteral("SimpleData");
const QByteArray DataTypeProperty = QByteArrayLiteral("DataType");

// Builds the stream in memory, with every multi-byte number little-endian.
class StreamWriter
{
public:
    void byte(quint8 value) { m_bytes.append(char(value)); }
    void raw(const QByteArray &bytes) { m_bytes.append(bytes); }
    // The length goes in a single byte. Property names use this; text values go through textValue,
    // which switches to a 32-bit length past 255 bytes.
    void shortString(const QByteArray &text)
    {
        byte(quint8(text.size()));
        raw(text);
    }
    void int16(qint16 value)
    {
        char buffer[2];
        qToLittleEndian(value, buffer);
        m_bytes.append(buffer, 2);
    }
    void int32(qint32 value)
    {
        char buffer[4];
        qToLittleEndian(value, buffer);
        m_bytes.append(buffer, 4);
    }
    // Text of 255 bytes is written as vaString, one length byte and the text. Text of 300 bytes is
    // written as vaLString, four length bytes and the text.
    void textValue(const QByteArray &text)
    {
        if (text.size() <= 255) {
            byte(vaString);
            shortString(text);
        } else {
            byte(vaLString);
            int32(qint32(text.size()));
            raw(text);
        }
    }
    // Uses the smallest type that holds the value: 100 takes vaInt8 and 1 byte, 1000 takes vaInt16
    // and 2, 70000 takes vaInt32 and 4.
    void integerValue(qint32 value)
    {
        if (value >= -128 && value <= 127) {
            byte(vaInt8);
            // Keeps the two's-complement byte, so -1 is written as 0xFF.
            byte(quint8(qint8(value)));
        } else if (value >= -32768 && value <= 32767) {
            byte(vaInt16);
            int16(qint16(value));
        } else {
            byte(vaInt32);
            int32(value);
        }
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Every read checks the remaining length first; a failed read poisons the reader, so callers only
// test ok() at the points where a wrong branch would matter.
class StreamReader
{
public:
    // Keeps a reference, so the array must outlive the reader.
    explicit StreamReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    // Does not advance. Gives none once the reader has failed or reached the end.
    std::optional<quint8> peek() const
    {
        if (!m_ok || remaining() < 1)
            return std::nullopt;
        return quint8(m_bytes.at(m_pos));
    }
    // Returns 0 on failure. Since 0 is also vaNull, callers check ok() wherever the two must be
    // told apart.
    quint8 byte()
    {
        if (!take(1))
            return 0;
        return quint8(m_bytes.at(m_pos - 1));
    }
    QByteArray raw(qsizetype length)
    {
        // A negative length from a damaged vaLString fails instead of reading.
        if (length < 0 || !take(length))
            return {};
        return m_bytes.mid(m_pos - length, length);
    }
    // A missing length byte reads as 0, giving an empty string with the reader failed.
    QByteArray shortString() { return raw(byte()); }
    qint32 int16()
    {
        if (!take(2))
            return 0;
        // Sign-extended from 16 bits, so the bytes FF FF give -1.
        return qFromLittleEndian<qint16>(m_bytes.constData() + m_pos - 2);
    }
    qint32 int32()
    {
        if (!take(4))
            return 0;
        return qFromLittleEndian<qint32>(m_bytes.constData() + m_pos - 4);
    }
    std::optional<QByteArray> textValue()
    {
        switch (byte()) {
        case vaString:
            return shortString();
        case vaLString:
            // A negative or overlong length makes raw fail.
            return raw(int32());
        default:
            fail();
            return std::nullopt;
        }
    }
    std::optional<qint32> integerValue()
    {
        switch (byte()) {
        case vaInt8:
            // Sign-extends the single byte, so 0x80 gives -128.
            return qint32(qint8(byte()));
        case vaInt16:
            return int16();
        case vaInt32:
            return int32();
        default:
            fail();
            return std::nullopt;
        }
    }
    void expect(quint8 value)
    {
        if (byte() != value)
            fail();
    }

private:
    bool take(qsizetype count)
    {
        // Once failed, the reader stays failed, and every later read returns its default.
        if (!m_ok || remaining() < count) {
            m_ok = false;
            return false;
        }
        m_pos += count;
        return true;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool isIntegerValueType(quint8 type)
{
    return type == vaInt8 || type == vaInt16 || type == vaInt32;
}

// One collection item after its vaList byte: properties in any order until vaNull.
std::optional<TAdressExInfoData> readItem(StreamReader &reader)
{
    // Properties absent from the stream keep the values a new item has. The writer leaves out
    // empty SimpleData, for example.
    TAdressExInfoData item;
    while (reader.ok()) {
        const QByteArray property = reader.shortString();
        // Needed because a failed read also yields an empty name, which would otherwise pass as
        // the end of the item.
        if (!reader.ok())
            break;
        if (property.isEmpty())
            return item; // the end-of-item byte reads as an empty name
        if (property == SimpleDataProperty) {
            const auto text = reader.textValue();
            // A wrong value type fails the reader, so the loop ends and the item is refused.
            if (text)
                item.SimpleData = fromCp1252(*text);
        } else if (property == DataTypeProperty) {
            const auto tag = reader.integerValue();
            if (tag)
                item.DataType = *tag;
        } else {
            // An unknown property fails the reader, so this item and the whole stream are refused.
            reader.fail();
        }
    }
    return std::nullopt;
}

std::optional<TAdressExInfoDatas> readCollection(StreamReader &reader)
{
    TAdressExInfoDatas items;
    while (reader.ok()) {
        // Peeks, so an index value can be told apart from an item marker without using up the
        // byte.
        const auto next = reader.peek();
        if (!next)
            break;
        // The component reader allows an item index in front of an item; it carries nothing we need.
        if (isIntegerValueType(*next)) {
            reader.integerValue();
            continue;
        }
        const quint8 marker = reader.byte();
        if (marker == vaNull)
            return items;
        // Any marker other than vaList, vaNull or an integer type refuses the collection.
        if (marker != vaList)
            break;
        // A refused item refuses the whole collection; items already read are dropped.
        auto item = readItem(reader);
        if (!item)
            break;
        items.append(std::move(*item));
    }
    return std::nullopt;
}

} // namespace

QByteArray WriteItemStream(const TAdressExInfoDatas &items)
{
    StreamWriter writer;
    writer.raw(Signature);
    writer.shortString(WrapperClassName);
    // An empty name is written as a single zero length byte.
    writer.shortString({}); // the wrapper has no name
    writer.shortString(CollectionProperty);
    writer.byte(vaCollection);
    for (const TAdressExInfoData &item : items) {
        writer.byte(vaList);
        // Empty text is left out; reading gives the item's default back.
        if (!item.SimpleData.isEmpty()) {
            writer.shortString(SimpleDataProperty);
            writer.textValue(toCp1252(item.SimpleData));
        }
        // DataType is always written, even when it is 0.
        writer.shortString(DataTypeProperty);
        writer.integerValue(item.DataType);
        writer.byte(vaNull);
    }
    writer.byte(vaNull); // end of the collection
    writer.byte(vaNull); // end of the wrapper's properties
    writer.byte(vaNull); // end of its children: it has none
    return writer.bytes();
}

TAdressExInfoDatas ReadItemStream(const QByteArray &bytes)
{
    // A damaged stream and an empty one both read as an empty list; ParseItemStream tells them
    // apart.
    return ParseItemStream(bytes).value_or(TAdressExInfoDatas());
}

std::optional<TAdressExInfoDatas> ParseItemStream(const QByteArray &bytes)
{
    // Empty bytes give none, not an empty list.
    if (bytes.isEmpty())
        return std::nullopt;
    StreamReader reader(bytes);
    // Input shorter than the signature fails raw, which returns empty text that differs from the
    // signature.
    if (reader.raw(Signature.size()) != Signature)
        return std::nullopt;
    reader.shortString(); // class name: not checked
    reader.shortString(); // component name: not checked
    TAdressExInfoDatas items;
    bool collectionRead = false;
    // Reads the wrapper's properties until the empty name that vaNull produces.
    while (reader.ok()) {
        const QByteArray property = reader.shortString();
        // A wrapper with no properties gives an empty list.
        if (!reader.ok() || property.isEmpty())
            break;
        // Only the collection property is allowed, only once, and its value must be a collection;
        // anything else refuses the stream.
        if (property != CollectionProperty || collectionRead || reader.byte() != vaCollection)
            return std::nullopt;
        auto collection = readCollection(reader);
        if (!collection)
            return std::nullopt;
        items = std::move(*collection);
        collectionRead = true;
    }
    // After the properties' end byte comes the end of the child list; any child component fails
    // here.
    reader.expect(vaNull); // no child components
    // Bytes after the end of the component are ignored, as the component reader ignores them.
    if (!reader.ok())
        return std::nullopt;
    return items;
}

QString LinesToItemText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        // Every line ends with CR LF, the last one too, so an empty list gives empty text.
        text += QLatin1String("\r\n");
    }
    return text;
}

QStringList ItemTextToLines(const QString &text)
{
    return SplitTextLines(text);
}

} // namespace prov
