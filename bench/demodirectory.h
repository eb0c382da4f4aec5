// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The demo data directory of a benchmark: reused when it holds orders, generated otherwise.

#include "store/connection.h"
#include "store/serveraddress.h"
#include "suite/demogenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace prov::bench {

/// Generates \p orders demo documents in \p dir unless it already holds the order table;
/// says so on \p out.
inline void EnsureDemoDirectory(const QString &dir, int orders, QTextStream &out)
{
    // A server address names an existing database; a folder is made when missing.
    if (!looksLikeServerAddress(dir))
        QDir().mkpath(dir);
    const std::unique_ptr<Connection> connection = Connection::openLocation(dir);
    if (connection->schema(QStringLiteral("Auftraege")))
        return;
    out << "Erzeuge " << orders << " Belege in " << dir << " ..." << Qt::endl;
    QElapsedTimer timer;
    timer.start();
    DemoOptions options;
    options.orders = orders;
    const DemoSummary summary = GenerateDemoData(*connection, options);
    out << summary.orders << " Belege in " << timer.elapsed() / 1000.0 << " s erzeugt" << Qt::endl;
}

} // namespace prov::bench
