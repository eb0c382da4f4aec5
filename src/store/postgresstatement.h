// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/libpqsession.h"
#include "store/preparedstatement.h"

#include <QList>

namespace prov {

/// A PreparedStatement on PostgreSQL's own interface: the values go as parameters, bytes in
/// binary form, texts and numbers in the text form the server reads them in; the result comes
/// whole. It shares the session of a Qt connection and leaves it as Qt's driver expects it.
class PostgresStatement : public PreparedStatement
{
public:
    /// Raises prov::Error when \p db is not an open PostgreSQL connection or the server refuses \p sql.
    static std::unique_ptr<PostgresStatement> prepare(const QSqlDatabase &db, const QString &sql);
    ~PostgresStatement() override;

    void run(const QVariantList &values) override;
    bool next() override;
    QVariant value(int column) const override;
    int rowsAffected() const override;
    void finish() override;

    /// \p sql with its "?" outside quotes numbered as PostgreSQL's parameters ($1, $2, ...).
    static QByteArray numberedParameters(const QString &sql);

private:
    PostgresStatement(const QSqlDatabase &db, const QString &sql);
    /// Prepares the statement in the connection's present session, once per session.
    void prepareInSession();

    /// How a column's text becomes the value Qt's driver would give.
    enum class ColumnKind { Boolean, Integer, BigInteger, Number, Bytes, Text };

    QSqlDatabase m_db;
    QByteArray m_sql;
    QByteArray m_name;
    /// The session the statement is prepared in: its connection and server process (a new
    /// connection may take the old one's memory).
    pg_conn *m_preparedIn = nullptr;
    int m_preparedInProcess = 0;
    libpq::Result m_result;
    QList<ColumnKind> m_columns; ///< by column, from the first run in the session
    int m_row = -1;
};

} // namespace prov
