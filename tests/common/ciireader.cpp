// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/ciireader.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace prov::test {

// Parses a CII XML document in one pass with QXmlStreamReader into a multimap from slash-joined
// element paths, with the root left out, to their texts and attribute values. all and one look up
// paths, while settlement and line build the common path prefixes. A parse error ends the loop
// because atEnd then becomes true; the error string is kept, and whatever was read before the
// error stays in the map.
CiiReader::CiiReader(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QStringList path;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path.append(reader.qualifiedName().toString());
            text.clear();
            // path.mid(1) drops the root, so an attribute schemeID on root/rsm:A/ram:ID is stored
            // as "rsm:A/ram:ID@schemeID".
            const QString here = path.mid(1).join(QLatin1Char('/'));
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                m_texts.insert(here + QLatin1Char('@') + attribute.qualifiedName().toString(), attribute.value().toString());
        } else if (reader.isCharacters()) {
            text += reader.text();
        } else if (reader.isEndElement()) {
            // Whitespace-only text such as indentation is not stored; text is cleared at every
            // start and end tag, so a parent keeps only the characters after its last child ends.
            if (!text.trimmed().isEmpty())
                m_texts.insert(path.mid(1).join(QLatin1Char('/')), text);
            text.clear();
            path.removeLast();
        }
    }
    if (reader.hasError())
        m_error = reader.errorString();
}

QStringList CiiReader::all(const QString &path) const
{
    QStringList values = m_texts.values(path);
    std::reverse(values.begin(), values.end()); // QMultiMap hands out the latest first
    return values;
}

QString CiiReader::one(const QString &path) const
{
    const QStringList values = all(path);
    return values.size() == 1 ? values.first() : QString();
}

QString CiiReader::settlement(const QString &tail)
{
    return QStringLiteral("rsm:SupplyChainTradeTransaction/ram:ApplicableHeaderTradeSettlement/") + tail;
}

QString CiiReader::line(const QString &tail)
{
    return QStringLiteral("rsm:SupplyChainTradeTransaction/ram:IncludedSupplyChainTradeLineItem/") + tail;
}

} // namespace prov::test
