// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/branding.h"
#include "util/country.h"
#include "util/launchcheck.h"
#include "util/messages.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessaru"));

    prov::ReadBranding();
    prov::loadCountrySettings();

    const prov::LaunchDecision decision = prov::CheckLaunch(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
    switch (decision.kind) {
    case prov::LaunchDecision::Registered:
        return 0;
    case prov::LaunchDecision::Refused:
        prov::ShowHtmlMessage(decision.message);
        return 1;
    case prov::LaunchDecision::Proceed:
        break;
    }

    const QString notice = QStringLiteral("Verbinde mit ") + QCoreApplication::arguments().at(1)
                           + QStringLiteral("\nDas Programmfenster folgt in einer sp\u00E4teren Version.\n");
    std::fputs(notice.toLocal8Bit().constData(), stdout);
    return 0;
}
