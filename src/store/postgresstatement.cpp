// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/postgresstatement.h"

#include "store/serverloss.h"
#include "util/error.h"

#include <QSqlDriver>
#include <atomic>
#include <vector>
#include <libpq-fe.h>

namespace prov {

namespace {

// Type identities of pg_type, fixed in every PostgreSQL.
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

// Names unique in the process: a statement of an ended object may live on in its session.
QByteArray nextStatementName()
{
    // Atomic, so threads preparing at once still get different names.
    static std::atomic<quint64> serial{0};
    return QByteArrayLiteral("prov_ps_") + QByteArray::number(++serial);
}

pg_conn *openSession(const QSqlDatabase &db)
{
    refuseWhenSessionLost(db.driver());
    pg_conn *session = libpq::sessionOf(db);
    // A missing session (not PostgreSQL) or a broken connection raises.
    if (!session || PQstatus(session) == CONNECTION_BAD)
        throw Error(libpq::failureOf(session, nullptr));
    return session;
}

QByteArray bytesOfHex(const char *text, int length)
{
    // The hex form decodes directly: \x4142 gives AB.
    if (length >= 2 && text[0] == '\\' && text[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2));
    // The server's older escape form, where bytea_output asks for it.
    size_t size = 0;
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
    // libpq allocates the unescaped bytes; they are copied before PQfreemem.
    QByteArray unescaped(reinterpret_cast<const char *>(bytes), qsizetype(size));
    PQfreemem(bytes);
    return unescaped;
}

double numberOf(const QByteArray &text)
{
    // The server spells special values as words, matched here exactly.
    if (text == "NaN")
        return qQNaN();
    if (text == "Infinity")
        return qInf();
    if (text == "-Infinity")
        return -qInf();
    return text.toDouble();
}

} // namespace

std::unique_ptr<PostgresStatement> PostgresStatement::prepare(const QSqlDatabase &db, const QString &sql)
{
    std::unique_ptr<PostgresStatement> statement(new PostgresStatement(db, sql));
    // Prepares at once, so errors in the SQL raise from prepare.
    statement->prepareInSession();
    return statement;
}

PostgresStatement::PostgresStatement(const QSqlDatabase &db, const QString &sql)
    : m_db(db), m_sql(numberedParameters(sql)), m_name(nextStatementName())
{
}

PostgresStatement::~PostgresStatement()
{
    // The result is freed before DEALLOCATE runs in the session.
    m_result.reset();
    // Freed on the server while its session lasts and is idle; a session in a failed transaction
    // or busy with Qt's statement keeps it until it ends.
    pg_conn *session = libpq::sessionOf(m_db);
    // Only in the same session and server process: after a reconnect the new process never held
    // the statement.
    if (!m_preparedIn || session != m_preparedIn || PQstatus(session) != CONNECTION_OK
        || PQbackendPID(session) != m_preparedInProcess)
        return;
    const PGTransactionStatusType state = PQtransactionStatus(session);
    // Not in a failed transaction, where the server would refuse the command.
    if (state == PQTRANS_IDLE || state == PQTRANS_INTRANS)
        PQclear(PQexec(session, (QByteArrayLiteral("DEALLOCATE ") + m_name).constData()));
}

// Works byte-wise on UTF-8, whose multibyte bytes never equal a quote or ?; a = ? and b = '?'
// becomes a = $1 and b = '?'.
QByteArray PostgresStatement::numberedParameters(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    QByteArray numbered;
    numbered.reserve(text.size() + 32);
    char quote = 0;
    int parameter = 0;
    for (const char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0; // a doubled quote closes and opens again
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            numbered += '$' + QByteArray::number(++parameter);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

void PostgresStatement::prepareInSession()
{
    pg_conn *session = openSession(m_db);
    // Prepared only once per session and server process; a reconnect prepares anew.
    if (session == m_preparedIn && PQbackendPID(session) == m_preparedInProcess)
        return;
    // libpq ends a result Qt's driver still streams, as the driver's own next statement would.
    const libpq::Result prepared(PQprepare(session, m_name.constData(), m_sql.constData(), 0, nullptr));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throw Error(libpq::failureOf(session, prepared.get()));
    m_preparedIn = session;
    m_preparedInProcess = PQbackendPID(session);
    // Column kinds are read again from the next result.
    m_columns.clear();
}

void PostgresStatement::run(const QVariantList &values)
{
    // The previous result is dropped first.
    finish();
    prepareInSession();
    const size_t count = size_t(values.size());
    std::vector<QByteArray> texts(count);
    std::vector<const char *> pointers(count, nullptr);
    std::vector<int> lengths(count, 0);
    std::vector<int> formats(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const QVariant &value = values.at(qsizetype(i));
        // A null pointer makes libpq send SQL NULL.
        if (libpq::isNull(value))
            continue;
        if (value.typeId() == QMetaType::QByteArray) {
            texts[i] = value.toByteArray();
            // Byte arrays go binary and everything else as text; texts keeps the bytes alive until
            // the call returns.
            formats[i] = 1; // binary: the bytes as they are
        } else {
            texts[i] = libpq::textOf(value);
        }
        pointers[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    // The last argument 0 asks for text results, which value() parses.
    m_result.reset(PQexecPrepared(m_preparedIn, m_name.constData(), int(count), pointers.data(), lengths.data(),
                                  formats.data(), 0));
    const ExecStatusType status = PQresultStatus(m_result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString failure = libpq::failureOf(m_preparedIn, m_result.get());
        // On failure the result is cleared, so next() and value() see no rows.
        finish();
        throw Error(failure);
    }
    // The server keeps a prepared statement's columns; a change of them it refuses.
    if (!m_columns.isEmpty() || PQnfields(m_result.get()) == 0)
        return;
    const int columns = PQnfields(m_result.get());
    for (int column = 0; column < columns; ++column) {
        switch (PQftype(m_result.get(), column)) {
        case kBool: m_columns.append(ColumnKind::Boolean); break;
        case kInt2:
        case kInt4:
        case kOid: m_columns.append(ColumnKind::Integer); break;
        case kInt8: m_columns.append(ColumnKind::BigInteger); break;
        case kFloat4:
        case kFloat8:
        case kNumeric: m_columns.append(ColumnKind::Number); break;
        case kBytea: m_columns.append(ColumnKind::Bytes); break;
        default: m_columns.append(ColumnKind::Text);
        }
    }
}

bool PostgresStatement::next()
{
    // m_row starts at -1, so the first next() moves to row 0.
    if (!m_result.get() || m_row + 1 >= PQntuples(m_result.get()))
        return false;
    ++m_row;
    return true;
}

QVariant PostgresStatement::value(int column) const
{
    // m_row is tested first, so without a current row no other check runs; a NULL or an
    // out-of-range column gives an invalid QVariant.
    if (m_row < 0 || column < 0 || column >= PQnfields(m_result.get()) || PQgetisnull(m_result.get(), m_row, column))
        return QVariant();
    const char *text = PQgetvalue(m_result.get(), m_row, column);
    const int length = PQgetlength(m_result.get(), m_row, column);
    switch (m_columns.at(column)) {
    // The text form of a boolean is t or f.
    case ColumnKind::Boolean: return text[0] == 't';
    case ColumnKind::Integer: return QByteArray::fromRawData(text, length).toInt();
    case ColumnKind::BigInteger: return QByteArray::fromRawData(text, length).toLongLong();
    case ColumnKind::Number: return numberOf(QByteArray::fromRawData(text, length));
    case ColumnKind::Bytes: return bytesOfHex(text, length);
    case ColumnKind::Text: break;
    }
    // All other types come back as UTF-8 text.
    return QString::fromUtf8(text, length);
}

int PostgresStatement::rowsAffected() const
{
    // Commands without a count give an empty string, hence 0; -1 when there is no result.
    return m_result.get() ? QByteArray(PQcmdTuples(m_result.get())).toInt() : -1;
}

void PostgresStatement::finish()
{
    m_result.reset();
    m_row = -1;
}

} // namespace prov
