// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up of the main window: launch check, connection, settings, geometry.

#include "ui/shell/tfprovmain.h"

#include "store/connection.h"
#include "store/readonlydata.h"
#include "store/settings.h"
#include "ui/common/cursors.h"
#include "ui/common/geometry.h"
#include "ui/common/markup.h"
#include "ui/shell/sessionlossmessages.h"
#include "util/error.h"
#include "util/launchcheck.h"
#include "util/messages.h"
#include "util/usermode.h"

#include <QGuiApplication>
#include <QScreen>

namespace prov::ui {

namespace {
const QString kWidthKey = QStringLiteral("TFProvMain.Width");
const QString kHeightKey = QStringLiteral("TFProvMain.Height");
// Lower case, as the store has always spelled them.
const QString kLeftKey = QStringLiteral("TFProvMain.left");
const QString kTopKey = QStringLiteral("TFProvMain.top");

// The fixed message, then what the engine said, so the user can tell a wrong path from a
// server that is down.
QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + QStringLiteral("<BR><BR>") + PossibleErrorPrefix() + escapeMarkup(reason);
}
} // namespace

void TFProvMain::StartUp()
{
    const LaunchDecision decision = CheckLaunch(m_arguments, m_programFile);
    if (decision.kind == LaunchDecision::Registered) {
        m_exitCode = 0;
        closeLater();
        Q_EMIT startUpFinished(false);
        return;
    }
    if (decision.kind == LaunchDecision::Refused) {
        ShowHtmlMessage(decision.message);
        closeLater();
        Q_EMIT startUpFinished(false);
        return;
    }

    ShowWaitCursor();
    setStatusText(QStringLiteral("Verbindung zur Datenbank aufbauen...."));
    repaint();
    if (!ConnectDatabase()) {
        RestoreDefaultCursor();
        closeLater();
        Q_EMIT startUpFinished(false);
        return;
    }
    repaint();
    restoreMainGeometry();
    const QString readOnly = readOnlyMessage(*m_connection);
    setStatusText(QStringLiteral("Verbunden mit ") + m_connection->displayPath()
                  + (readOnly.isEmpty() ? QString() : QStringLiteral(" (schreibgeschützt)")));
    RestoreDefaultCursor();
    if (!readOnly.isEmpty())
        ShowHtmlMessage(QStringLiteral("<B>Die Daten können nur angesehen werden.</B><BR>") + escapeMarkup(readOnly)
                        + QStringLiteral("<BR><BR>Regeln und Abrechnungen lassen sich ansehen, drucken und ausgeben; "
                                         "Änderungen und Auszahlungen sind nicht möglich."));
    m_exitCode = 0;
    Q_EMIT startUpFinished(true);
}

bool TFProvMain::ConnectDatabase()
{
    m_connection = std::make_unique<Connection>();
    m_connection->setServerType(ServerTypeFromArgument(m_arguments.value(2)));
    m_connection->setConnectPath(m_arguments.value(1));
    // Data the user may only read are opened for reading: rules and settlements can still be looked
    // at, printed and put out; every change is refused before it starts.
    if (m_connection->serverType() == ServerType::Local && !localWriteRefusal(m_connection->connectPath()).isEmpty())
        m_connection->setAccess(Access::ReadOnly);
    try {
        m_connection->connect();
    } catch (const Error &error) {
        m_connection.reset();
        RestoreDefaultCursor();
        ShowHtmlMessage(withReason(QStringLiteral("Verbindung zur Datenbank konnte nicht aufgebaut werden."), error.message()));
        return false;
    }
    QString settingsProblem;
    try {
        settingsProblem = loadSettingsFromConnection(*m_connection);
    } catch (const std::exception &error) {
        m_connection.reset();
        RestoreDefaultCursor();
        const auto *known = dynamic_cast<const Error *>(&error);
        ShowHtmlMessage(withReason(QStringLiteral("Das Programm kann so nicht gestartet werden"),
                                   known ? known->message() : QString::fromLocal8Bit(error.what())));
        return false;
    }
    // What could not be read keeps its default; the program goes on.
    if (!settingsProblem.isEmpty())
        ShowHtmlMessage(settingsProblem);
    if (m_connection->serverType() == ServerType::Remote) {
        m_sessionLoss = std::make_unique<SessionLossMessages>(*m_connection, [this] {
            setStatusText(QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen."));
        });
    }
    return true;
}

void TFProvMain::restoreMainGeometry()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Each value in turn, so the default position is computed from the size just applied (the
    // smallest size included).
    resize(ReadUserModeInteger(kWidthKey, 800), height());
    resize(width(), ReadUserModeInteger(kHeightKey, 400));
    const int left = ReadUserModeInteger(kLeftKey, screenArea.left() + screenArea.width() / 2 - width() / 2);
    move(left, y());
    const int top = ReadUserModeInteger(kTopKey, screenArea.top() + screenArea.height() / 2 - height() / 2);
    move(x(), top);
    // A position stored on a monitor that is gone is pulled back onto one that is there.
    FitFormToMonitor(this, false);
    m_geometryRestored = true;
}

void TFProvMain::saveMainGeometry() const
{
    WriteUserModeInteger(kWidthKey, width());
    WriteUserModeInteger(kHeightKey, height());
    WriteUserModeInteger(kLeftKey, x());
    WriteUserModeInteger(kTopKey, y());
}

} // namespace prov::ui
