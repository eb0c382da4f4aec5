// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/postgrescopy.h"

#include "store/libpqsession.h"
#include "util/error.h"

#include <utility>
#include <libpq-fe.h>

namespace prov {

namespace {

// Enough rows per COPY that its three round trips are nothing against them, few enough that the
// waiting rows take little memory.
constexpr qsizetype kRowsBytesPerCopy = 512 * 1024;

void appendEscapedText(QByteArray &field, const QByteArray &utf8)
{
    // Reserves the input size, only a lower bound since escapes grow the field.
    field.reserve(utf8.size());
    for (const char c : utf8) {
        // Tab separates fields, newline ends rows and backslash escapes in COPY's text format, so
        // these four must be escaped.
        switch (c) {
        case '\\': field += "\\\\"; break;
        case '\t': field += "\\t"; break;
        case '\n': field += "\\n"; break;
        case '\r': field += "\\r"; break;
        default: field += c;
        }
    }
}

} // namespace

std::unique_ptr<PostgresCopy> PostgresCopy::open(const QSqlDatabase &db, const QString &copyStatement)
{
    pg_conn *connection = libpq::sessionOf(db);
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
    // \N is COPY's default NULL marker.
    if (libpq::isNull(value))
        return QByteArrayLiteral("\\N");
    if (value.typeId() == QMetaType::QByteArray)
        return QByteArrayLiteral("\\\\x") + value.toByteArray().toHex(); // bytea in hex, its backslash doubled
    QByteArray field;
    appendEscapedText(field, libpq::textOf(value));
    return field;
}

void PostgresCopy::addField(const QByteArray &field)
{
    // A tab goes before every field but a row's first.
    if (m_rowStarted)
        m_rows += '\t';
    m_rows += field;
    m_rowStarted = true;
}

void PostgresCopy::endRow()
{
    m_rows += '\n';
    m_rowStarted = false;
    // Sent once 512 KiB have gathered; a row is never split between two COPYs.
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
    // Each call runs one whole COPY: start, data and end.
    if (PQstatus(m_connection) == CONNECTION_BAD)
        throw Error(libpq::failureOf(m_connection, nullptr));
    {
        const libpq::Result started(PQexec(m_connection, m_statement.constData()));
        if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
            const QString failure = libpq::failureOf(m_connection, started.get());
            // Draining the results leaves the session ready for the next statement.
            libpq::drainResults(m_connection);
            throw Error(failure);
        }
    }
    // The end of the data is sent only when the data itself went out.
    const bool sent = PQputCopyData(m_connection, rows.constData(), int(rows.size())) == 1
        && PQputCopyEnd(m_connection, nullptr) == 1;
    const QString failure = sent ? QString() : libpq::failureOf(m_connection, nullptr);
    // The server's answer, and nothing left behind for Qt's driver.
    const QString answer = libpq::drainResults(m_connection);
    if (!failure.isEmpty() || !answer.isEmpty())
        throw Error(failure.isEmpty() ? answer : failure);
}

} // namespace prov
