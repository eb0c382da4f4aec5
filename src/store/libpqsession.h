// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QVariant;
class QSqlDatabase;
struct pg_conn;
struct pg_result;

namespace prov::libpq {

/// The libpq session under a Qt PostgreSQL connection; nullptr for another engine or a closed one.
pg_conn *sessionOf(const QSqlDatabase &db);

/// True for the values Qt's drivers bind as NULL, a null text or byte array among them.
bool isNull(const QVariant &value);

/// \p value (neither NULL nor bytes) as PostgreSQL reads it in text form: a statement's parameter
/// or a field of COPY before its escapes.
QByteArray textOf(const QVariant &value);

/// Frees a result when it goes out of scope.
class Result
{
public:
    explicit Result(pg_result *result = nullptr) : m_result(result) {}
    ~Result();
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    void reset(pg_result *result = nullptr);
    pg_result *get() const { return m_result; }

private:
    pg_result *m_result;
};

/// What the server said about \p result (or the session, without one), in the words every failed
/// statement of the program uses; a broken-off session counts as lost.
QString failureOf(pg_conn *session, const pg_result *result);

/// Reads every result of the statement sent last; the failure of the first that failed, or an
/// empty text.
QString drainResults(pg_conn *session);

} // namespace prov::libpq
