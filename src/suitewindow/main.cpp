// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// zontu-suite [DATADIR]: the stand-in for the suite's main program on a data directory (or a
// PostgreSQL URI), to work beside the module. Started from the desktop menu without one, it asks.

#include "store/connection.h"
#include "store/settings.h"
#include "util/messages.h"
#include "suitewindow/suitemainwindow.h"
#include "util/error.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zontu"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 2) {
        std::fprintf(stderr, "usage: zontu-suite [DATADIR]\n");
        return 2;
    }
    const QString location = arguments.size() == 2
        ? arguments.at(1)
        : QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Datenverzeichnis öffnen"), QDir::homePath());
    if (location.isEmpty())
        return 0;
    try {
        const std::unique_ptr<prov::Connection> connection = prov::Connection::openLocation(location);
        // As the module's tools do: what could not be read is said on standard error.
        if (const QString problem = prov::loadSettingsFromConnection(*connection); !problem.isEmpty())
            prov::ShowHtmlMessage(problem);
        prov::suitewindow::SuiteMainWindow window(*connection, location, prov::GlobalSettings().DatabaseIdentity);
        window.show();
        return app.exec();
    } catch (const prov::Error &error) {
        QMessageBox::critical(nullptr, QStringLiteral("Zontu"), error.message());
        return 1;
    }
}
