// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/postgrescopy.h"

#include "store/serverloss.h"
#include "util/error.h"

#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <cmath>
#include <utility>
#include <libpq-fe.h>

namespace prov {

namespace {

// Enough rows per COPY that its three round trips are nothing against them, few enough that the
// waiting rows take little memory.
constexpr qsizetype kRowsBytesPerCopy = 512 * 1024;

void appendEscapedText(QByteArray &field, const QByteArray &utf8)
{
    field.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\\': field += "\\\\"; break;
        case '\t': field += "\\t"; break;
        case '\n': field += "\\n"; break;
        case '\r': field += "\\r"; break;
        default: field += c;
        }
    }
}

/// Frees a result when it goes out of scope.
struct Result
{
    explicit Result(PGresult *result) : result(result) {}
    ~Result() { PQclear(result); }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    PGresult *result;
};

QString failureOf(pg_conn *connection, const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *text = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    return serverFailure(QString::fromLatin1(state), QString::fromUtf8(text).trimmed(), PQstatus(connection) == CONNECTION_BAD);
}

} // namespace

std::unique_ptr<PostgresCopy> PostgresCopy::open(const QSqlDatabase &db, const QString &copyStatement)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type as the driver's build spelled it.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    pg_conn *connection = *static_cast<pg_conn *const *>(handle.constData());
    if (!connection)
        return nullptr;
    return std::unique_ptr<PostgresCopy>(new PostgresCopy(connection, copyStatement));
}

PostgresCopy::PostgresCopy(pg_conn *connection, const QString &copyStatement)
    : m_connection(connection), m_statement(copyStatement.toUtf8())
{
}

QByteArray PostgresCopy::fieldOf(const QVariant &value)
{
    // A null text or byte array is NULL, as Qt's drivers bind it.
    const bool nullText = (value.typeId() == QMetaType::QString && value.toString().isNull())
        || (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull());
    if (!value.isValid() || value.isNull() || nullText)
        return QByteArrayLiteral("\\N");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toByteArray();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QByteArrayLiteral("NaN");
        if (std::isinf(number))
            return number > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return QString::number(number, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QMetaType::QByteArray:
        // bytea in hex, its backslash doubled for the text format
        return QByteArrayLiteral("\\\\x") + value.toByteArray().toHex();
    default: {
        QByteArray field;
        appendEscapedText(field, value.toString().toUtf8());
        return field;
    }
    }
}

void PostgresCopy::addField(const QByteArray &field)
{
    if (m_rowStarted)
        m_rows += '\t';
    m_rows += field;
    m_rowStarted = true;
}

void PostgresCopy::endRow()
{
    m_rows += '\n';
    m_rowStarted = false;
    if (m_rows.size() >= kRowsBytesPerCopy)
        flush();
}

void PostgresCopy::flush()
{
    if (!m_rows.isEmpty())
        send(std::exchange(m_rows, QByteArray())); // sent or refused, the rows are gone
}

void PostgresCopy::send(const QByteArray &rows)
{
    if (PQstatus(m_connection) == CONNECTION_BAD)
        throw Error(failureOf(m_connection, nullptr));
    // A result Qt's driver still streams ends, as with any statement of its own.
    if (PQtransactionStatus(m_connection) == PQTRANS_ACTIVE) {
        while (PGresult *pending = PQgetResult(m_connection))
            PQclear(pending);
    }
    {
        const Result started(PQexec(m_connection, m_statement.constData()));
        if (PQresultStatus(started.result) != PGRES_COPY_IN) {
            const QString failure = failureOf(m_connection, started.result);
            while (PGresult *rest = PQgetResult(m_connection))
                PQclear(rest);
            throw Error(failure);
        }
    }
    const bool sent = PQputCopyData(m_connection, rows.constData(), int(rows.size())) == 1
        && PQputCopyEnd(m_connection, nullptr) == 1;
    QString failure = sent ? QString() : failureOf(m_connection, nullptr);
    // The server's answer, and nothing left behind for Qt's driver.
    while (PGresult *answer = PQgetResult(m_connection)) {
        const Result finished(answer);
        if (failure.isEmpty() && PQresultStatus(answer) != PGRES_COMMAND_OK)
            failure = failureOf(m_connection, answer);
    }
    if (!failure.isEmpty())
        throw Error(failure);
}

} // namespace prov
