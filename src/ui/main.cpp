// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/driverwarnings.h"
#include "ui/common/htmlmessagebox.h"
#include "ui/shell/germanlocale.h"
#include "ui/shell/provapplication.h"
#include "ui/shell/tfprovmain.h"
#include "ui/finders/tfexadressfinder.h"
#include "ui/style/colorwrapper.h"
#include "util/branding.h"
#include "util/country.h"
#include "util/messages.h"

#include <QApplication>

// The application object is created first because the calls after it need it. The message handler
// is a local object, so it is installed before the main window opens and removed after exec
// returns, before it goes out of scope. A nonzero exec result is returned as it is; otherwise the
// window's own exit code is returned.
int main(int argc, char *argv[])
{
    prov::ui::ProvApplication app(argc, argv);
    prov::quietDriverAfterSessionLoss();
    QApplication::setApplicationName(QStringLiteral("Tessaru"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaru"));

    prov::ReadBranding();
    prov::loadCountrySettings();
    prov::ui::UseGermanLocale(app);
    prov::ui::RegisterColorWrapper();
    prov::ui::RegisterFinders();
    prov::ui::WindowMessageHandler messages;
    prov::setMessageHandler(&messages);

    prov::ui::TFProvMain window(QApplication::arguments(), QApplication::applicationFilePath());
    window.show();
    const int result = QApplication::exec();
    prov::setMessageHandler(nullptr);
    return result != 0 ? result : window.exitCode();
}
