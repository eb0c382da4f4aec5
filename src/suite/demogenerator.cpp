// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/demogenerator.h"

#include "calc/provisionsrulecache.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/provitems.h"
#include "store/connection.h"
#include "store/dialect.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/demodocuments.h"
#include "suite/demomasterdata.h"
#include "suite/demorandom.h"
#include "suite/suiteschema.h"
#include "util/clock.h"
#include "util/error.h"

namespace prov {

namespace {

// Opens the named table and throws prov::Error with the table name in the message as soon as it
// holds any row. The tables are created just before this check, so a brand-new database passes it.
void requireEmpty(Connection &connection, const char *tableName)
{
    Table table(&connection);
    table.setTableName(QString::fromLatin1(tableName));
    table.open();
    if (!table.isEmpty()) {
        throw Error(QStringLiteral("<B>Die Datenbank enthält bereits Daten (%1).</B><BR>Demodaten werden nur in ein "
                                   "leeres Datenverzeichnis geschrieben.")
                        .arg(QString::fromLatin1(tableName)));
    }
}

} // namespace

DemoSummary GenerateDemoData(Connection &connection, const DemoOptions &options,
                             const std::function<void(int)> &progress)
{
    // The counts are checked before the transaction is opened and any table is created, so a
    // rejected request writes nothing.
    if (options.orders < 0)
        throw Error(QStringLiteral("Die Zahl der Aufträge darf nicht negativ sein."));
    if (options.addresses < 1 || options.articles < 0)
        throw Error(QStringLiteral("Demodaten brauchen mindestens eine Adresse und einen Artikel."));
    // The date is taken once and passed to every writer, so every generated date is relative to
    // the same day.
    const QDate today = Clock::now().date();
    DemoRandom random(options.seed);

    // Table creation, every master-data row and every document are written inside this one
    // transaction. The commit below is reached only when no step has thrown.
    Transaction transaction(connection);
    createSuiteTables(connection);
    CreateProvItemsTable(connection);
    TProvisionsGlobalInfo().CreateTables(connection);
    for (const char *table : {AdressenTableName, ArtikelMainTableName, AuftraegeTableName, ProvItemsTableName})
        requireEmpty(connection, table);

    // The setup rows must be written before the settings are loaded from the connection.
    const demo::Catalog catalog = demo::writeMasterData(connection, random, today, options.seed, options.addresses, options.articles);
    // The bookings convert and round with the settings just written.
    if (const QString problem = loadSettingsFromConnection(connection); !problem.isEmpty())
        throw Error(problem);
    // The rule cache is built only after the master data exist, so it can see the representatives'
    // PROVITEMS rows and the article and group entries.
    ProvisionsRuleCache rules(connection);

    DemoSummary summary;
    summary.lines = demo::writeDocuments(connection, random, catalog, rules, options.orders, today, progress);
    transaction.commit();
    // Until a server knows the new rows, the first bookings take several times as long.
    QSqlDatabase db = connection.database();
    // The statistics are gathered after the commit, on the committed rows.
    connection.dialect().gatherStatistics(db);
    summary.customers = int(catalog.customers.size());
    summary.representatives = int(catalog.representatives.size());
    summary.articles = int(catalog.articles.size());
    // This is the requested count, not a count read back from the database.
    summary.orders = options.orders;
    return summary;
}

} // namespace prov
