// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/sqliterowstatement.h"

#include "util/error.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace prov {

namespace {

// NULL as Qt's drivers see it: also a null text or null bytes.
bool isNullValue(const QVariant &value)
{
    // QVariant::isNull() in Qt 6 does not look into a contained QString or QByteArray, so a null
    // text or null byte array is caught by the two checks below.
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return static_cast<const QString *>(value.constData())->isNull();
    if (value.typeId() == QMetaType::QByteArray)
        return static_cast<const QByteArray *>(value.constData())->isNull();
    return false;
}

// What bind() binds as a text: anything but NULL, bytes and numbers.
bool bindsAsText(const QVariant &value)
{
    if (isNullValue(value))
        return false;
    // Bool binds through sqlite3_bind_int as 0 or 1. UInt goes through the 64-bit path because its
    // values can exceed the range of int. The default case covers dates, times and every other
    // type, which bind() turns into text through QVariant::toString().
    switch (value.typeId()) {
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return false;
    default:
        return true;
    }
}

// Converted here rather than by SQLite, whose conversion of UTF-16 is much slower; an empty text
// stays a text, not NULL.
QByteArray utf8Text(const QVariant &value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QByteArray("") : text.toUtf8();
}

QString sqliteMessage(sqlite3_stmt *statement)
{
    // The message belongs to the connection that owns the statement, so it describes the last call
    // that failed on that connection.
    return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
}

} // namespace

std::unique_ptr<SqliteRowStatement> SqliteRowStatement::prepare(const QSqlDatabase &db, const QString &sql)
{
    // Qt's SQLite driver reports its handle as a QVariant whose type name is "sqlite3*". Any other
    // driver, or no driver at all, yields nullptr rather than an error.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return nullptr;
    sqlite3_stmt *statement = nullptr;
    // The length is given in bytes, not characters. For example, "SELECT 1" is 8 QChars and so 16
    // bytes.
    if (sqlite3_prepare16_v2(connection, sql.utf16(), int(sql.size() * sizeof(QChar)), &statement, nullptr) != SQLITE_OK) {
        // The message is read before sqlite3_finalize, which SQLite accepts even when statement is
        // still null.
        const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
        sqlite3_finalize(statement);
        throw Error(message);
    }
    return std::unique_ptr<SqliteRowStatement>(new SqliteRowStatement(statement));
}

SqliteRowStatement::SqliteRowStatement(sqlite3_stmt *statement)
    : m_statement(statement), m_bound(sqlite3_bind_parameter_count(statement))
{
}

SqliteRowStatement::~SqliteRowStatement()
{
    // The destructor body runs before m_bound is destroyed, so the texts and bytes bound with
    // SQLITE_STATIC stay alive until the statement is finalized.
    sqlite3_finalize(m_statement);
}

QVariant &SqliteRowStatement::boundSlot(int position)
{
    // Positions count from 0, but the message counts from 1. For example, position 3 on a
    // statement with two parameters reports "Parameter 4".
    if (position < 0 || position >= m_bound.size())
        throw Error(QStringLiteral("Parameter %1 fehlt in der Anweisung.").arg(position + 1));
    return m_bound[position];
}

std::optional<QByteArray> SqliteRowStatement::textOf(const QVariant &value)
{
    // This lets a caller convert a value once and then bind that UTF-8 again through bindText().
    if (!bindsAsText(value))
        return std::nullopt;
    return utf8Text(value);
}

void SqliteRowStatement::bindText(int position, const char *utf8, qsizetype size)
{
    QVariant &bound = boundSlot(position);
    // The caller's memory is bound now, so any text or bytes kept for this parameter are released.
    if (bound.isValid())
        bound = QVariant();
    if (sqlite3_bind_text(m_statement, position + 1, utf8, int(size), SQLITE_STATIC) != SQLITE_OK)
        throw Error(sqliteMessage(m_statement));
}

void SqliteRowStatement::bind(int position, const QVariant &value)
{
    // SQLite numbers its parameters from 1.
    const int index = position + 1;
    QVariant &bound = boundSlot(position);
    int result = SQLITE_OK;
    if (isNullValue(value)) {
        bound = QVariant();
        result = sqlite3_bind_null(m_statement, index);
    } else if (bindsAsText(value)) {
        // The UTF-8 is stored in the slot first, and SQLite points into that copy, so
        // SQLITE_STATIC stays valid until the parameter is bound again.
        bound = QVariant(utf8Text(value));
        const QByteArray *bytes = static_cast<const QByteArray *>(bound.constData());
        result = sqlite3_bind_text(m_statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    } else {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            // The slot keeps the byte array alive for as long as SQLite points into it.
            bound = value;
            const QByteArray *bytes = static_cast<const QByteArray *>(bound.constData());
            result = sqlite3_bind_blob(m_statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            result = sqlite3_bind_int(m_statement, index, value.toInt());
            break;
        case QMetaType::Double:
            result = sqlite3_bind_double(m_statement, index, value.toDouble());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            result = sqlite3_bind_int64(m_statement, index, value.toLongLong());
            break;
        default:
            break;
        }
    }
    if (result != SQLITE_OK)
        throw Error(sqliteMessage(m_statement));
}

void SqliteRowStatement::run()
{
    const int result = sqlite3_step(m_statement);
    // Resetting right after the step lets the statement run again. The bindings survive the reset,
    // so the next run needs to rebind only the values that changed. A row result counts as
    // success, and its columns are never read.
    sqlite3_reset(m_statement);
    if (result != SQLITE_DONE && result != SQLITE_ROW)
        throw Error(sqliteMessage(m_statement));
}

} // namespace prov
