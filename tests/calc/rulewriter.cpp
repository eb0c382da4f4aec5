// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Helper process of the rule cache test: changes the rules of one table of a data location as a
// rule screen of another program would (see ChangeRules).
// Usage: prov-rulewriter LOCATION TABLE VALUE

#include "common/rulechanges.h"
#include "store/connection.h"
#include "util/error.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: prov-rulewriter LOCATION TABLE VALUE\n");
        return 2;
    }
    try {
        auto connection = prov::Connection::openLocation(arguments.at(1));
        prov::test::ChangeRules(*connection, arguments.at(2), arguments.at(3).toDouble());
    } catch (const prov::Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
