// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testdatabase.h"

#include "store/serveraddress.h"
#include "util/error.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace prov::test {

namespace {

// One counter for the whole process gives every admin connection name and every test database name
// its own suffix; the ordered fetch-and-add keeps the numbers distinct across threads.
QAtomicInt databaseCounter;

// Runs one statement on the server's maintenance database.
QString runOnServer(const QString &adminLocation, const QString &statement)
{
    const auto address = parseServerAddress(adminLocation);
    if (!address)
        return QStringLiteral("PROV_TEST_PG ist keine PostgreSQL-Adresse");
    // Qt keeps named connections in a global registry, so each call takes a fresh name rather than
    // reusing one another caller may still hold.
    const QString name = QStringLiteral("prov_test_admin_%1").arg(databaseCounter.fetchAndAddOrdered(1));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(address->host);
        // A port of zero or less leaves the driver's default.
        if (address->port > 0)
            db.setPort(address->port);
        db.setDatabaseName(address->database);
        db.setUserName(address->user);
        db.setPassword(address->password);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(statement))
                error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // An empty string means the statement ran; otherwise it holds the driver's error text.
    return error;
}

} // namespace

TestDatabase::TestDatabase()
{
    // Set before the engine choice so the temporary program folder is in place on every path,
    // including the early returns.
    qputenv("ZONTU_HOME", m_programDir.path().toLocal8Bit());
    m_postgres = qgetenv("PROV_TEST_ENGINE") == "postgres";
    if (!m_postgres) {
        m_location = m_dataDir.path();
        return;
    }
    m_adminLocation = QString::fromLocal8Bit(qgetenv("PROV_TEST_PG"));
    if (m_adminLocation.isEmpty()) {
        m_unavailable = QStringLiteral("PROV_TEST_PG is not set: no PostgreSQL server for this test "
                                       "(export PROV_TEST_PG=$(scripts/pg-server.sh start))");
        return;
    }
    // Process id plus counter keeps parallel test processes and several instances in one process
    // apart, e.g. pid 4242 and counter 3 give prov_t_4242_3.
    m_databaseName = QStringLiteral("prov_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(databaseCounter.fetchAndAddOrdered(1));
    const QString error = runOnServer(m_adminLocation, QStringLiteral("CREATE DATABASE %1").arg(m_databaseName));
    if (!error.isEmpty()) {
        m_unavailable = QStringLiteral("cannot create test database on %1: %2").arg(locationWithoutPassword(m_adminLocation), error);
        // Cleared so the destructor does not try to drop a database that was never created.
        m_databaseName.clear();
        return;
    }
    QUrl url(m_adminLocation);
    if (url.isValid() && url.scheme().startsWith(QLatin1String("postgres"))) {
        url.setPath(QLatin1Char('/') + m_databaseName);
        m_location = url.toString();
    } else {
        m_location = m_adminLocation + QStringLiteral(" dbname=") + m_databaseName;
    }
}

TestDatabase::~TestDatabase()
{
    // FORCE lets the drop go through even while a connection the test opened is still attached; a
    // failure here is ignored.
    if (!m_databaseName.isEmpty())
        runOnServer(m_adminLocation, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_databaseName));
}

QString TestDatabase::location() const
{
    return m_location;
}

std::unique_ptr<Connection> TestDatabase::connect() const
{
    // Throws the recorded reason instead of opening a location that was never set up.
    if (!isAvailable())
        throw Error(m_unavailable);
    return Connection::openLocation(m_location);
}

QString TestDatabase::dataDir() const
{
    return m_dataDir.path();
}

QString TestDatabase::programDir() const
{
    return m_programDir.path();
}

bool TestDatabase::isPostgres() const
{
    return m_postgres;
}

bool TestDatabase::isAvailable() const
{
    return m_unavailable.isEmpty();
}

QString TestDatabase::unavailableReason() const
{
    return m_unavailable;
}

} // namespace prov::test
