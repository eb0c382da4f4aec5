// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/libpqsession.h"

#include "store/serverloss.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QLocale>
#include <QVariant>
#include <cmath>
#include <libpq-fe.h>

namespace prov::libpq {

pg_conn *sessionOf(const QSqlDatabase &db)
{
    // A connection without a driver yields an invalid handle, and so nullptr.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type as the driver's build spelled it.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds a pg_conn pointer, and constData() points at that pointer, so one
    // dereference gives the session.
    return *static_cast<pg_conn *const *>(handle.constData());
}

bool isNull(const QVariant &value)
{
    // A typed but null text or byte array counts as NULL: QString() does, QString("") does not.
    return !value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull())
        || (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull());
}

QByteArray textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // "t" and "f" are PostgreSQL's text form of booleans.
        return value.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toByteArray();
    case QMetaType::Double: {
        const double number = value.toDouble();
        // NaN and infinities are spelled the way PostgreSQL's float input reads them.
        if (std::isnan(number))
            return QByteArrayLiteral("NaN");
        if (std::isinf(number))
            return number > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        // QString::number ignores the locale. The shortest form that reads back to the same double
        // gives "0.1" rather than a long expansion.
        return QString::number(number, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    default:
        return value.toString().toUtf8();
    }
}

Result::~Result()
{
    PQclear(m_result);
}

void Result::reset(pg_result *result)
{
    // The old result is freed before the new one is taken, so a held pointer must not be passed
    // back in.
    PQclear(m_result);
    m_result = result;
}

QString failureOf(pg_conn *session, const pg_result *result)
{
    // Without a result there is no SQLSTATE, and the session's last message is used instead.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *text = result ? PQresultErrorMessage(result) : PQerrorMessage(session);
    return serverFailure(QString::fromLatin1(state), QString::fromUtf8(text).trimmed(), PQstatus(session) == CONNECTION_BAD);
}

QString drainResults(pg_conn *session)
{
    QString failure;
    // Results are read until PQgetResult returns null, since the session takes no next command
    // before that. Each result is freed at the end of its pass, and only the first failure is
    // kept.
    while (PGresult *answer = PQgetResult(session)) {
        const Result received(answer);
        const ExecStatusType status = PQresultStatus(answer);
        if (failure.isEmpty() && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            failure = failureOf(session, answer);
    }
    return failure;
}

} // namespace prov::libpq
