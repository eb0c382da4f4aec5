// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

namespace prov::test {

/// A fresh database for one test: with PROV_TEST_ENGINE=postgres a new database on the server
/// named by PROV_TEST_PG (dropped again by the destructor), else a temporary SQLite data directory.
/// Also points ZONTU_HOME at a temporary program folder.
class TestDatabase
{
public:
    explicit TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    /// The location Connection::openLocation() takes: the data directory or the server URI.
    QString location() const;
    std::unique_ptr<Connection> connect() const;
    /// A temporary folder for files of the test (the SQLite data directory itself).
    QString dataDir() const;
    QString programDir() const;
    bool isPostgres() const;

    /// False when PostgreSQL was asked for but PROV_TEST_PG is not set or the server refused.
    bool isAvailable() const;
    QString unavailableReason() const;

private:
    QTemporaryDir m_programDir;
    QTemporaryDir m_dataDir;
    bool m_postgres = false;
    QString m_location;
    QString m_adminLocation;
    QString m_databaseName;
    QString m_unavailable;
};

} // namespace prov::test

/// Skips the test when the database is not there; fails instead under CI=true.
#define PROV_REQUIRE_DATABASE(db)                                                                   \
    do {                                                                                            \
        if (!(db).isAvailable()) {                                                                  \
            if (qgetenv("CI") == "true")                                                            \
                QFAIL(qPrintable((db).unavailableReason()));                                        \
            QSKIP(qPrintable((db).unavailableReason()));                                            \
        }                                                                                           \
    } while (false)
