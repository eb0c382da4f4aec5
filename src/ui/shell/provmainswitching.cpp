// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screen switching of the main window: the navigation buttons, "Provision" and "Hilfe".

#include "ui/shell/tfprovmain.h"

#include "ui/common/prepareform.h"
#include "ui/common/shellopen.h"
#include "util/folders.h"
#include "util/messages.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QVBoxLayout>

namespace prov::ui {

namespace {
// Ends the busy panel however the switch ends.
class BusyPanelScope
{
public:
    explicit BusyPanelScope(TFProvMain &window) : m_window(window) { m_window.ShowBusyPanel(true); }
    ~BusyPanelScope() { m_window.ShowBusyPanel(false); }

private:
    TFProvMain &m_window;
};

void releaseScreen(ScreenKind kind)
{
    if (WorkScreen *screen = ScreenSlot(kind).data()) {
        screen->hide();
        screen->deleteLater();
    }
    ScreenSlot(kind).clear();
}
} // namespace

WorkScreen *TFProvMain::createScreen(ScreenKind kind, const QString &presetAdressID)
{
    WorkScreen *screen = m_screenFactory(kind, this);
    if (!screen)
        return nullptr;
    // A work screen is a form of its own: the colour scheme reaches it under its name.
    PrepareForm(screen, false);
    screen->hide();
    if (kind == ScreenKind::Provisionen)
        screen->setAttribute(Qt::WA_DeleteOnClose); // it frees itself when its close is granted
    screen->setPresetAdressID(presetAdressID);
    ScreenSlot(kind) = screen;
    connect(screen, &WorkScreen::navigationLockRequested, this, &TFProvMain::setNavigationLocked);
    connect(screen, &WorkScreen::feedback, this, &TFProvMain::showFeedback);
    return screen;
}

void TFProvMain::showScreen(ScreenKind kind, WorkScreen *screen)
{
    screen->setConnection(m_connection.get());
    screen->setParent(m_clientArea);
    m_clientLayout->addWidget(screen);
    screen->show();
    ReleaseOtherScreens(screen);
}

void TFProvMain::navigationClicked(ScreenKind kind)
{
    const BusyPanelScope busy(*this);
    if (ScreenSlot(kind))
        return; // pressing the button of the current screen again keeps it
    if (WorkScreen *screen = createScreen(kind, {}))
        showScreen(kind, screen);
    else
        ReleaseOtherScreens(nullptr); // a screen the program does not have: the client area stays empty
    if (kind == ScreenKind::Adressen)
        m_provisionButton->setEnabled(ScreenSlot(kind) != nullptr);
}

void TFProvMain::provisionClicked()
{
    {
        const BusyPanelScope busy(*this);
        setButtonDown(navigationButton(ScreenKind::Provisionen));
        if (ScreenSlot(ScreenKind::Provisionen))
            return;
        QString presetAdressID;
        if (WorkScreen *addresses = ScreenSlot(ScreenKind::Adressen).data()) {
            try {
                presetAdressID = addresses->currentAdressID();
            } catch (...) {
                // No readable row counts as no selection.
            }
        }
        WorkScreen *screen = createScreen(ScreenKind::Provisionen, presetAdressID);
        if (!presetAdressID.isEmpty()) {
            if (screen)
                showScreen(ScreenKind::Provisionen, screen);
            else
                ReleaseOtherScreens(nullptr);
            return;
        }
        ShowHtmlMessage(QStringLiteral("<B>W\u00E4hlen Sie zun\u00E4chst eine Adresse aus."));
        releaseScreen(ScreenKind::Provisionen);
    }
    // Back to the address screen (kept, or made anew).
    setButtonDown(navigationButton(ScreenKind::Adressen));
    navigationClicked(ScreenKind::Adressen);
}

void TFProvMain::setButtonDown(QAbstractButton *button)
{
    m_settingButtons = true;
    button->setChecked(true);
    m_settingButtons = false;
}

void TFProvMain::helpClicked()
{
    // The page is installed beside the program; a separate folder of INI files (ZONTU_HOME) may hold
    // one of its own.
    const QString page = QStringLiteral("provhlp/provhlp.html");
    const QString besideProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + page;
    const bool own = QFileInfo::exists(ProgramFolder() + page) || !QFileInfo::exists(besideProgram);
    OpenWithShell(own ? ProgramFolder() + page : besideProgram);
}

void TFProvMain::ReleaseOtherScreens(WorkScreen *keep)
{
    for (ScreenKind kind : kAllScreenKinds) {
        WorkScreen *screen = ScreenSlot(kind).data();
        if (!screen || screen == keep)
            continue;
        if (kind == ScreenKind::Provisionen) {
            // Opened with "Provisionen" it has no address: the address screen's own choice stays.
            if (!screen->presetAdressID().isEmpty())
                LastAdressID() = screen->presetAdressID();
            ScreenSlot(kind).clear();
            // Refused while a run is in progress: the run stops and the screen closes itself.
            if (!screen->close())
                screen->hide();
        } else {
            releaseScreen(kind);
        }
    }
    m_provisionButton->setEnabled(false);
}

} // namespace prov::ui
