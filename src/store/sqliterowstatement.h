// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <memory>

struct sqlite3_stmt;

namespace prov {

/// A statement run many times through SQLite's own interface: the values bound to it stay bound
/// between runs, so a run binds only what differs from the run before, while Qt converts and
/// binds every value of every run anew. Values are bound as Qt's SQLite driver binds them.
class SqliteRowStatement
{
public:
    /// nullptr when \p db is not an SQLite connection; raises prov::Error when SQLite refuses \p sql.
    static std::unique_ptr<SqliteRowStatement> prepare(const QSqlDatabase &db, const QString &sql);
    ~SqliteRowStatement();
    SqliteRowStatement(const SqliteRowStatement &) = delete;
    SqliteRowStatement &operator=(const SqliteRowStatement &) = delete;

    /// Binds the engine value of parameter \p position (from 0). Texts and bytes are not copied:
    /// the statement keeps the value until it is bound again.
    void bind(int position, const QVariant &value);
    /// The engine value \p value converted as bind() converts it, for a value bound many times.
    static QVariant prepareValue(const QVariant &value);
    /// Binds a value made by prepareValue() as bind() binds the value it was made of.
    void bindPrepared(int position, const QVariant &prepared);
    /// Runs the statement; raises prov::Error with SQLite's message.
    void run();

private:
    explicit SqliteRowStatement(sqlite3_stmt *statement);
    QVariant &boundSlot(int position);
    sqlite3_stmt *m_statement;
    QVariantList m_bound; ///< by parameter: what texts and bytes bound point into
};

} // namespace prov
