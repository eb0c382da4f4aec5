// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QVariantList>
#include <memory>

namespace prov {

class Connection;

/// A statement prepared once and run many times with new values, read row by row. On PostgreSQL
/// it runs through libpq with its values sent apart from the statement, bytes as they are; Qt's
/// driver writes every value into the text of an EXECUTE, which both sides then have to read
/// (a stored record twice over, escaped). Other engines run it through Qt. The connection's
/// dialect chooses the way.
class PreparedStatement
{
public:
    /// \p sql with "?" for its values; raises prov::Error with the engine's message when the
    /// engine refuses it.
    static std::unique_ptr<PreparedStatement> prepare(const Connection &connection, const QString &sql);
    /// As prepare(), through Qt's driver of \p db.
    static std::unique_ptr<PreparedStatement> prepareWithQt(const QSqlDatabase &db, const QString &sql);
    virtual ~PreparedStatement() = default;
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    /// Runs the statement with engine values (as Dialect::toEngineValue gives them), ending the
    /// result of the run before; raises prov::Error with the engine's message.
    virtual void run(const QVariantList &values) = 0;
    /// Moves to the next row of the result; false after the last.
    virtual bool next() = 0;
    /// Column \p column of the current row, typed as Qt's driver of the engine gives it; on
    /// PostgreSQL dates and times come as text, as the dialect selects them.
    virtual QVariant value(int column) const = 0;
    /// The number of rows the last run changed.
    virtual int rowsAffected() const = 0;
    /// Ends the result: SQLite holds a read snapshot while one is open.
    virtual void finish() = 0;

protected:
    PreparedStatement() = default;
};

/// Ends a statement's result on every way out of a scope.
class FinishedAfterUse
{
public:
    explicit FinishedAfterUse(PreparedStatement &statement) : m_statement(statement) {}
    ~FinishedAfterUse() { m_statement.finish(); }
    FinishedAfterUse(const FinishedAfterUse &) = delete;
    FinishedAfterUse &operator=(const FinishedAfterUse &) = delete;

private:
    PreparedStatement &m_statement;
};

} // namespace prov
