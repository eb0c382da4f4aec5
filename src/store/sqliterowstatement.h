// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <memory>
#include <optional>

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
    /// The UTF-8 that bind() binds for \p value when it binds it as a text; nothing for NULL,
    /// bytes and numbers.
    static std::optional<QByteArray> textOf(const QVariant &value);
    /// Binds \p size bytes of UTF-8 at \p utf8 as a text without copying them: they must stay as
    /// they are until the parameter is bound again or the statement ends.
    void bindText(int position, const char *utf8, qsizetype size);
    /// Runs the statement; raises prov::Error with SQLite's message.
    void run();

private:
    explicit SqliteRowStatement(sqlite3_stmt *statement);
    QVariant &boundSlot(int position);
    sqlite3_stmt *m_statement;
    QVariantList m_bound; ///< by parameter: what texts and bytes bound point into
};

} // namespace prov
