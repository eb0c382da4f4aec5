// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/fieldvalues.h"

#include "store/dataset.h"
#include "store/datevalues.h"
#include "util/cp1252.h"
#include "util/error.h"
#include "util/numberformat.h"
#include "util/textcut.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace prov {

namespace {

// Quotes the text as given, untrimmed; noreturn, so the callers need no return after the call.
[[noreturn]] void badText(const FieldDefinition &field, const QString &text, const char *what)
{
    throw Error(QStringLiteral("\"%1\" ist %2 für das Feld %3.").arg(text, QLatin1String(what), field.name));
}

// Tries dates before date-times. "5.3.2024" matches "d.M.yyyy" and gives a whole day, while
// "05.03.2024 14:30" fails both date formats and matches "dd.MM.yyyy hh:mm". Any other text goes
// to the text overload of dayNumberFromStored.
double dayNumberFromDisplayText(const QString &text)
{
    const QLocale c = QLocale::c();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate date = c.toDate(text, QLatin1String(format));
        if (date.isValid())
            return dayNumberFromStored(date);
    }
    for (const char *format : {"dd.MM.yyyy hh:mm:ss.zzz", "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "d.M.yyyy h:mm:ss", "d.M.yyyy h:mm"}) {
        const QDateTime moment = c.toDateTime(text, QLatin1String(format));
        if (moment.isValid())
            return dayNumberFromStored(moment);
    }
    return dayNumberFromStored(text);
}

} // namespace

QVariant valueFromText(const FieldDefinition &field, const QString &text)
{
    const QString trimmed = text.trimmed();
    switch (field.type) {
    case FieldType::String:
        // String keeps the untrimmed text, cut to field.size whole characters, and a size of 0
        // means no cut. Memo is kept as it is, and Blob is converted to CP1252 bytes.
        return field.size > 0 ? LeftWholeCharacters(text, field.size) : text;
    case FieldType::Memo:
        return text;
    case FieldType::Blob:
        return toCp1252(text);
    default:
        break;
    }
    // For every other type, a blank text is NULL rather than an error.
    if (trimmed.isEmpty())
        return QVariant();
    bool ok = false;
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Smallint: {
        // toInt refuses decimals and commas, so "12,5" raises the error for an integer field.
        const int number = trimmed.toInt(&ok);
        if (!ok)
            badText(field, text, "keine gültige Ganzzahl");
        return number;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        QString number = trimmed;
        // The comma becomes a point, so "1,5" and "1.5" both give 1.5. A thousands separator is
        // refused: "1.000,5" turns into "1.000.5" and fails.
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        const double value = number.toDouble(&ok);
        if (!ok)
            badText(field, text, "keine gültige Zahl");
        return value;
    }
    case FieldType::Boolean: {
        // Upper-cased first, so "ja", "Ja" and "t" are all accepted.
        const QString word = trimmed.toUpper();
        if (word == QLatin1String("TRUE") || word == QLatin1String("T") || word == QLatin1String("1") || word == QLatin1String("J")
            || word == QLatin1String("JA"))
            return true;
        if (word == QLatin1String("FALSE") || word == QLatin1String("F") || word == QLatin1String("0") || word == QLatin1String("N")
            || word == QLatin1String("NEIN"))
            return false;
        badText(field, text, "kein gültiger Wahrheitswert");
    }
    case FieldType::DateTime: {
        const double day = dayNumberFromDisplayText(trimmed);
        // Day number 0 stands for no date here, so it is refused as an invalid date.
        if (day == 0)
            badText(field, text, "kein gültiges Datum");
        return day;
    }
    default:
        return text;
    }
}

QStringList linesOfText(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    // For "a\r\nb\n", the '\r' at index 1 ends "a" and its '\n' is skipped, making start 3. The
    // '\n' at index 4 ends "b" and start becomes 5, the size, so no empty line follows. "a\n\nb"
    // gives "a", "" and "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString textOfLines(const QStringList &lines)
{
    QString text;
    // Every line ends with CR LF, the last one included, so linesOfText gives back the same lines
    // as long as none of them contains a line break.
    for (const QString &line : lines)
        text += line + QLatin1String("\r\n");
    return text;
}

QString fieldValueText(const FieldDefinition &field, const QVariant &value)
{
    // Invalid and null values both give an empty text, which valueFromText reads back as NULL for
    // non-text types.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Smallint:
        return QString::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        return FloatToText(value.toDouble());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::DateTime: {
        const double day = value.toDouble();
        const QString date = DateToDisplayText(day);
        // The time is shown only when the fraction comes to at least half a millisecond. For
        // example, 0.4 ms times 86400000 rounds to 0, so only the date is shown. fabs keeps
        // negative day numbers working.
        const double fraction = std::fabs(day - std::trunc(day));
        if (std::llround(fraction * 86400000.0) == 0)
            return date;
        const QString stored = engineDateText(day);
        return date + QLatin1Char(' ') + stored.mid(11, 8);
    }
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
        // Text and Blob values may arrive as bytes, and those are read as CP1252.
        return value.typeId() == QMetaType::QByteArray ? fromCp1252(value.toByteArray()) : value.toString();
    }
    return value.toString();
}

int integerOfValue(const FieldDefinition &field, const QVariant &value)
{
    switch (field.type) {
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
        // lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. For a date,
        // 45000.6 gives 45001, the next day.
        return int(std::lround(value.toDouble()));
    case FieldType::String:
    case FieldType::Memo:
        // The value goes through its display text into valueFromText as an Integer field of the
        // same name. A bad text therefore raises an error naming this field, and a blank text
        // gives NULL, which toInt reads as 0.
        return valueFromText(FieldDefinition{field.name, FieldType::Integer, 0}, fieldValueText(field, value)).toInt();
    default:
        return value.toInt();
    }
}

double floatOfValue(const FieldDefinition &field, const QVariant &value)
{
    if (field.type == FieldType::String || field.type == FieldType::Memo)
        return valueFromText(FieldDefinition{field.name, FieldType::Float, 0}, fieldValueText(field, value)).toDouble();
    return value.toDouble();
}

bool booleanOfValue(const FieldDefinition &field, const QVariant &value)
{
    if (field.type == FieldType::String || field.type == FieldType::Memo)
        return valueFromText(FieldDefinition{field.name, FieldType::Boolean, 0}, fieldValueText(field, value)).toBool();
    return value.toBool();
}

QByteArray bytesOfValue(const FieldDefinition &field, const QVariant &value)
{
    // Bytes come back unchanged. Any other value is its display text in CP1252, so a Boolean gives
    // "True" or "False".
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return toCp1252(fieldValueText(field, value));
}

} // namespace prov
