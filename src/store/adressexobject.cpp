// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/adressexobject.h"

#include "store/blob.h"
#include "store/dataset.h"
#include "store/textlines.h"
#include "util/cp1252.h"

#include <QDate>
#include <QTime>

namespace prov {

namespace {

constexpr int LineTexts = 20; // texts 0..19 are single lines, text 20 takes the rest

// The digits of text[from, from + count) as a number; -1 when any of them is not a digit.
int digitsAt(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

const QString &TAdressExObject::MarkerLine()
{
    static const QString marker = QStringLiteral("@@@TAdressExObject@@@##||//$75176");
    return marker;
}

TAdressExObject::TAdressExObject()
{
    clear();
}

void TAdressExObject::clear()
{
    m_texts = QStringList(TextCount, QString());
}

QString TAdressExObject::text(int index) const
{
    return m_texts.value(index);
}

void TAdressExObject::read(DataSet &addressTable)
{
    clear();
    try {
        const QString memo = fromCp1252(ReadCompressedBlob(addressTable, QStringLiteral("MEMO")));
        QStringList lines = SplitTextLines(memo);
        if (!lines.isEmpty() && lines.first() == MarkerLine()) {
            while (lines.size() <= LineTexts)
                lines.append(QString());
            lines.removeFirst();
            for (int i = 0; i < LineTexts; ++i)
                m_texts[i] = lines.at(i);
            m_texts[LineTexts] = lines.mid(LineTexts).join(QLatin1String("\r\n"));
            return;
        }
        QStringList texts;
        for (int i = 1; i <= 10; ++i)
            texts.append(addressTable.fieldByName(QStringLiteral("%1Caption").arg(i)).asString());
        for (int i = 1; i <= 10; ++i)
            texts.append(addressTable.fieldByName(QStringLiteral("Wert%1").arg(i)).asString());
        // The unpacked memo: a packed note must not show as its raw bytes.
        addressTable.fieldIndex(QStringLiteral("MEMO"));
        texts.append(memo);
        m_texts = texts;
    } catch (...) {
        // A damaged or foreign address record must not stop a settlement: it lists empty texts.
        clear();
    }
}

DateTime ReadAdr47TimeStamp(const QString &text)
{
    if (text.size() < 18)
        return 0;
    const QDate day(digitsAt(text, 0, 4), digitsAt(text, 4, 2), digitsAt(text, 6, 2));
    const QTime time(digitsAt(text, 9, 2), digitsAt(text, 11, 2), digitsAt(text, 13, 2), digitsAt(text, 15, 3));
    if (!day.isValid() || !time.isValid() || day.year() < 1)
        return 0;
    return toDateTime(day) + time.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace prov
