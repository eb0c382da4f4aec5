// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shell/suitemessages.h"

#include "store/settings.h"
#include "ui/common/geometry.h"
#include "ui/shell/tfprovmain.h"
#include "ui/suitelink/suitelinkendpoint.h"
#include "ui/suitelink/suitemessagehandler.h"

namespace prov::ui {

namespace {
// Pixels the second window moves right and down, for example from (100,50) to (130,80).
constexpr int SecondWindowOffset = 30;
} // namespace

void MainWindowCopyData(TFProvMain &window, const CopyDataRecord &Message)
{
    HandleSuiteRecord(Message, window.currentScreen());
}

void InstallSuiteLink(TFProvMain &window)
{
    // The endpoint is a child of the window and is deleted with it, which keeps the captured
    // window reference valid for its callbacks.
    auto *endpoint = new SuiteLinkEndpoint(&window, [&window](const CopyDataRecord &record) { MainWindowCopyData(window, record); });
    QObject::connect(&window, &TFProvMain::startUpFinished, endpoint, [endpoint, &window](bool connected) {
        // Listens only after a connected start-up. The window moves only when listening failed and
        // another module holds the name; any other failure leaves it in place.
        if (connected && !endpoint->listen(GlobalSettings().DatabaseIdentity) && endpoint->anotherModuleListens()) {
            // A second module on the same database would open exactly over the first.
            window.move(window.pos() + QPoint(SecondWindowOffset, SecondWindowOffset));
            FitFormToMonitor(&window, false);
        }
    });
}

} // namespace prov::ui
