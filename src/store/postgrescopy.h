// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QVariant>
#include <memory>

struct pg_conn;

namespace prov {

/// Rows written with PostgreSQL's COPY through libpq, on the session of a Qt connection. The
/// server takes them many times faster than INSERTs of many rows, whose every value it has to read
/// as a literal of the statement. Rows collect in COPY's text format and go as one COPY when enough
/// have come together or at flush(), so that the session is free for other statements in between.
class PostgresCopy
{
public:
    /// nullptr when \p db is not a PostgreSQL connection. \p copyStatement is "COPY t (columns)
    /// FROM STDIN"; nothing is sent before the first flush.
    static std::unique_ptr<PostgresCopy> open(const QSqlDatabase &db, const QString &copyStatement);
    PostgresCopy(const PostgresCopy &) = delete;
    PostgresCopy &operator=(const PostgresCopy &) = delete;

    /// An engine value (as Dialect::toEngineValue gives it) as a field of COPY's text format.
    static QByteArray fieldOf(const QVariant &value);

    /// Adds the next field, made by fieldOf(), to the row being built.
    void addField(const QByteArray &field);
    /// Ends the row; sends the rows collected when they have grown enough. Raises prov::Error with
    /// the server's message.
    void endRow();
    /// Sends the rows collected; raises prov::Error with the server's message. They are dropped
    /// either way.
    void flush();

private:
    PostgresCopy(pg_conn *connection, const QString &copyStatement);
    void send(const QByteArray &rows);

    pg_conn *m_connection;
    QByteArray m_statement;
    QByteArray m_rows;
    bool m_rowStarted = false;
};

} // namespace prov
