// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/dialect.h"

#include "store/datevalues.h"
#include "store/preparedstatement.h"
#include "util/cp1252.h"

#include <QRegularExpression>

namespace prov {

// Embedded double quotes are doubled: a"b becomes "a""b".
QString Dialect::quoteName(const QString &identifier) const
{
    QString quoted = identifier;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Embedded single quotes are doubled: it's becomes 'it''s'.
QString Dialect::sqlLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Column names pass through storedName, but \p storedTable is quoted as given; TEMPORARY is
// inserted only when \p temporary is set.
QString Dialect::createTableStatement(const QString &storedTable, const FieldList &fields, bool temporary) const
{
    QStringList columns;
    for (const FieldDefinition &field : fields)
        columns.append(quoteName(storedName(field.name)) + QLatin1Char(' ') + columnType(field));
    return QStringLiteral("CREATE %1TABLE %2 (%3)")
        .arg(temporary ? QStringLiteral("TEMPORARY ") : QString(), quoteName(storedTable), columns.join(QLatin1String(", ")));
}

// By default a column is selected as stored; a dialect may override this to wrap it in a
// conversion.
QString Dialect::selectExpression(const FieldDefinition &field, const QString &qualifier) const
{
    return qualifiedName(field, qualifier);
}

// Quotes the field's own name, not its storedName.
QString Dialect::qualifiedName(const FieldDefinition &field, const QString &qualifier) const
{
    return qualifier.isEmpty() ? quoteName(field.name) : qualifier + QLatin1Char('.') + quoteName(field.name);
}

QVariant Dialect::memoToEngine(const FieldDefinition &, const QString &text) const
{
    return text;
}

void Dialect::afterExplicitAutoInc(QSqlDatabase &, const QString &, const QString &) const {}

// Maps a dataset value to a bindable one; an invalid or null input stays NULL. Bytes given for a
// text field are decoded as Windows-1252, and texts are cut to a positive field size (size 5:
// "abcdefg" becomes "abcde"; size 0 keeps all). A date-time of day number 0 is written as NULL,
// and a blob given as a QString is encoded as Windows-1252.
QVariant Dialect::toEngineValue(const FieldDefinition &field, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Smallint:
        return value.toInt();
    case FieldType::String: {
        QString text = value.typeId() == QMetaType::QByteArray ? fromCp1252(value.toByteArray()) : value.toString();
        if (field.size > 0 && text.size() > field.size)
            text.truncate(field.size);
        return text;
    }
    case FieldType::Memo:
        return memoToEngine(field, value.typeId() == QMetaType::QByteArray ? fromCp1252(value.toByteArray()) : value.toString());
    case FieldType::Float:
    case FieldType::Currency:
        return value.toDouble();
    case FieldType::Boolean:
        return toEngineBoolean(value.toBool());
    case FieldType::DateTime: {
        const double day = value.toDouble();
        return day == 0 ? QVariant() : toEngineDate(day);
    }
    case FieldType::Blob:
        return value.typeId() == QMetaType::QString ? toCp1252(value.toString()) : value.toByteArray();
    }
    return value;
}

// Numbers that arrive as text (PostgreSQL numerics) are parsed. A Boolean text is true only for
// "1", "t" or "true" in any case and surrounding spaces. A date that reads as day 0 becomes NULL,
// mirroring toEngineValue. A blob that arrives as text is taken as UTF-8 bytes.
QVariant Dialect::fromEngineValue(const FieldDefinition &field, const QVariant &stored) const
{
    if (stored.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::Smallint:
        return stored.toInt();
    case FieldType::String:
        return stored.typeId() == QMetaType::QByteArray ? fromCp1252(stored.toByteArray()) : stored.toString();
    case FieldType::Memo:
        // Bytes in a memo column are Windows-1252 text; the mapping keeps every byte.
        return stored.typeId() == QMetaType::QByteArray ? fromCp1252(stored.toByteArray()) : stored.toString();
    case FieldType::Float:
    case FieldType::Currency:
        return stored.typeId() == QMetaType::QString ? QVariant(stored.toString().toDouble()) : QVariant(stored.toDouble());
    case FieldType::Boolean: {
        if (stored.typeId() == QMetaType::QString) {
            const QString text = stored.toString().trimmed().toLower();
            return text == QLatin1String("1") || text == QLatin1String("t") || text == QLatin1String("true");
        }
        return stored.toBool();
    }
    case FieldType::DateTime: {
        const double day = fromEngineDate(stored);
        return day == 0 ? QVariant() : QVariant(day);
    }
    case FieldType::Blob:
        return stored.typeId() == QMetaType::QString ? stored.toString().toUtf8() : stored.toByteArray();
    }
    return stored;
}

// By default the day boundary is the date-only text, which sorts before every stored time of that
// day.
QVariant Dialect::dayBoundary(double dayNumber) const
{
    return engineDayText(dayNumber);
}

QVariant Dialect::toEngineDate(double dayNumber) const
{
    return engineDateText(dayNumber);
}

double Dialect::fromEngineDate(const QVariant &stored) const
{
    return dayNumberFromStored(stored);
}

// Substring tests run in this order on the upper-cased type, so the first match wins: "SMALLINT"
// is caught before "INT", "TIMESTAMP" by "TIME", "BIGSERIAL" by "SERIAL". An empty type (an
// untyped SQLite column) becomes Blob. "VARCHAR(40)" becomes String of size 40, while "CHAR" or
// "TEXT" without a size becomes Memo. "NUMERIC(10,2)" becomes Currency, and any type not matched
// becomes Memo.
FieldDefinition fieldFromDeclaredType(const QString &name, const QString &declaredType)
{
    FieldDefinition field;
    field.name = name;
    field.engineType = declaredType;
    const QString type = declaredType.trimmed().toUpper();
    // Captures the first number after an opening parenthesis, which becomes the String field's
    // size; static so that it is compiled once.
    static const QRegularExpression sizePattern(QStringLiteral("\\(\\s*(\\d+)"));
    const auto size = sizePattern.match(type);
    auto is = [&type](const char *part) { return type.contains(QLatin1String(part)); };
    if (type.isEmpty() || is("BLOB") || is("BYTEA")) {
        field.type = FieldType::Blob;
        field.size = 1;
    } else if (is("BOOL")) {
        field.type = FieldType::Boolean;
    } else if (is("DATE") || is("TIME")) {
        field.type = FieldType::DateTime;
    } else if (is("SERIAL")) {
        field.type = FieldType::AutoInc;
    } else if (is("SMALLINT") || type == QLatin1String("INT2")) {
        field.type = FieldType::Smallint;
    } else if (is("INT")) {
        field.type = FieldType::Integer;
    } else if (is("CHAR") && size.hasMatch()) {
        field.type = FieldType::String;
        field.size = size.captured(1).toInt();
    } else if (is("CHAR") || is("TEXT") || is("CLOB")) {
        field.type = FieldType::Memo;
        field.size = 1;
    } else if (is("REAL") || is("DOUB") || is("FLOA")) {
        field.type = FieldType::Float;
    } else if (is("NUMERIC") || is("DECIMAL") || is("MONEY") || is("CURRENCY")) {
        field.type = FieldType::Currency;
    } else {
        field.type = FieldType::Memo;
        field.size = 1;
    }
    return field;
}

// Puts the table name into the message shown to the user.
QString tableLockedMessage(const QString &table)
{
    return QStringLiteral("Tabelle %1 ist von einem anderen Benutzer gesperrt.").arg(table);
}

// The default goes through Qt's driver; a dialect overrides this when its engine has its own way
// of preparing statements.
std::unique_ptr<PreparedStatement> Dialect::prepareStatement(const QSqlDatabase &db, const QString &sql) const
{
    return PreparedStatement::prepareWithQt(db, sql);
}

} // namespace prov
