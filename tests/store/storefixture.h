// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/testdatabase.h"
#include "store/connection.h"
#include "store/table.h"

#include <memory>

namespace prov::test {

/// The database a store test case works on and its connection, made once by connectDatabase()
/// in initTestCase().
class StoreTestCase
{
protected:
    /// Skips (under CI fails) the whole test case when the database is not there.
    void connectDatabase()
    {
        m_database = std::make_unique<TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_database);
        m_connection = m_database->connect();
    }

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<Connection> m_connection;
};

/// Table \p name on \p connection, opened in the order of \p index (none: the natural order).
inline std::unique_ptr<Table> openTable(Connection &connection, const QString &name, const QString &index = {})
{
    auto table = std::make_unique<Table>(&connection);
    table->setTableName(name);
    table->setIndexName(index);
    table->open();
    return table;
}

/// Appends a row to \p table with only its INFO field set.
inline void appendInfo(Table &table, const QString &info)
{
    table.append();
    table.fieldByName(QStringLiteral("INFO")).setString(info);
    table.post();
}

} // namespace prov::test
