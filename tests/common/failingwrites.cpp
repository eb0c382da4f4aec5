// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/failingwrites.h"

#include "common/testdatabase.h"
#include "store/connection.h"

namespace prov::test {

// Installs triggers that abort every insert, update or delete on one table, in the test database's
// dialect. On PostgreSQL it creates one row trigger that calls a PL/pgSQL function raising the
// error. Otherwise it creates one trigger per operation using RAISE(ABORT).
void FailWritesTo(const TestDatabase &database, Connection &connection, const QString &tableName)
{
    if (database.isPostgres()) {
        connection.execute(QStringLiteral("CREATE OR REPLACE FUNCTION prov_fail() RETURNS trigger AS $$ BEGIN "
                                          "RAISE EXCEPTION 'Schreibfehler'; END $$ LANGUAGE plpgsql"));
        // The table name is lowered because PostgreSQL folds unquoted names to lower case.
        connection.execute(QStringLiteral("CREATE TRIGGER prov_fail BEFORE INSERT OR UPDATE OR DELETE ON %1 "
                                          "FOR EACH ROW EXECUTE FUNCTION prov_fail()").arg(tableName.toLower()));
        return;
    }
    // In this syntax each BEFORE clause names one event, so three triggers are created:
    // prov_fail_INSERT, prov_fail_UPDATE and prov_fail_DELETE.
    for (const char *operation : {"INSERT", "UPDATE", "DELETE"}) {
        connection.execute(QStringLiteral("CREATE TRIGGER prov_fail_%1 BEFORE %1 ON %2 BEGIN "
                                          "SELECT RAISE(ABORT, 'Schreibfehler'); END")
                               .arg(QLatin1String(operation), tableName));
    }
}

} // namespace prov::test
