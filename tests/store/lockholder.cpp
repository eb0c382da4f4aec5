// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Helper process of the table lock test: locks a table of a data location, says "locked" (or
// "busy") and holds the lock until its standard input ends or it is killed.
// Usage: prov-lockholder LOCATION TABLE

#include "store/connection.h"
#include "store/table.h"
#include "util/error.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: prov-lockholder LOCATION TABLE\n");
        return 2;
    }
    try {
        auto connection = prov::Connection::openLocation(arguments.at(1));
        prov::Table table(connection.get());
        table.setTableName(arguments.at(2));
        table.open();
        std::puts(prov::LockTable(table) ? "locked" : "busy");
        std::fflush(stdout);
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
        }
    } catch (const prov::Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
