// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/screenslots.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace prov {
class Connection;
}

namespace prov::ui {

class RulesOverviewWindow;
class SessionLossMessages;

/// The main window: title panel with "Beenden", the navigation column, the client area with one
/// work screen at a time, the busy panel and the status bar. It owns the database connection.
/// Once shown it runs the start-up (launch check, connection, settings, geometry) from the event
/// loop; any refusal or failure is shown in the message box and closes the window.
class TFProvMain : public QMainWindow
{
    Q_OBJECT
public:
    /// Builds a work screen of a kind (nullptr when the program has none); tests provide their own.
    using ScreenFactory = std::function<WorkScreen *(ScreenKind, QWidget *owner)>;

    /// \p arguments as the program received them (the program file first).
    TFProvMain(const QStringList &arguments, const QString &programFile, QWidget *parent = nullptr);
    ~TFProvMain() override;

    void setScreenFactory(ScreenFactory factory) { m_screenFactory = std::move(factory); }

    /// The database connection (AdsConnection); nullptr before the start-up connected.
    Connection *connection() const { return m_connection.get(); }
    /// The program's exit code: 0 when the start-up connected or registered the program, else 1.
    int exitCode() const { return m_exitCode; }
    /// The text of the first status panel.
    QString statusText() const;
    /// What the last action of a screen did (its feedback), until the next one or a few seconds.
    QString feedbackText() const;
    /// The navigation button of a kind (FM1 … FM6), and FM5 "Provision".
    QAbstractButton *navigationButton(ScreenKind kind) const;
    QAbstractButton *provisionButton() const { return m_provisionButton; }
    /// "Regeln": opens (or brings up and reloads) the overview of every rule; nullptr before the
    /// start-up connected.
    RulesOverviewWindow *showRulesOverview();
    /// The screen in the client area, or nullptr.
    WorkScreen *currentScreen() const;

    /// With \p busy, shows "Daten holen..." in front of everything with the wait cursor and paints it
    /// at once; without, hides it and restores the default cursor.
    void ShowBusyPanel(bool busy);
    /// Releases every screen but \p keep; the settlement screen leaves its preset address in
    /// LastAdressID() and closes itself (later, when a run is in progress). Disables FM5.
    void ReleaseOtherScreens(WorkScreen *keep);

Q_SIGNALS:
    /// The start-up ended: connected (status "Verbunden mit …") or not (the window closes).
    void startUpFinished(bool connected);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void StartUp();
    bool ConnectDatabase();
    void restoreMainGeometry();
    void saveMainGeometry() const;
    void closeLater();
    void setStatusText(const QString &text);
    void showFeedback(const QString &text);

    // The navigation buttons act when they become the down button, whether by a click, a key or a
    // screen reader's toggle; the shell's own changes of the down button are not requests.
    void navigationClicked(ScreenKind kind);
    void setButtonDown(QAbstractButton *button);
    void actLater(const std::function<void()> &action);
    void provisionClicked();
    void helpClicked();
    WorkScreen *createScreen(ScreenKind kind, const QString &presetAdressID);
    void showScreen(ScreenKind kind, WorkScreen *screen);
    void setNavigationLocked(bool locked);

    QWidget *buildTitlePanel();
    QWidget *buildNavigationPanel();
    void buildStatusBar();
    void buildBusyPanel();
    void placeBusyPanel();

    QStringList m_arguments;
    QString m_programFile;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<SessionLossMessages> m_sessionLoss; ///< on a server only; goes before the connection
    ScreenFactory m_screenFactory;
    bool m_startUpPosted = false;
    int m_exitCode = 1;
    bool m_geometryRestored = false;
    bool m_closeWhenScreenEnds = false;
    bool m_settingButtons = false;
    bool m_helpWasDown = false;

    QWidget *m_navigation = nullptr;
    QButtonGroup *m_navigationGroup = nullptr;
    QAbstractButton *m_kindButtons[std::size(kAllScreenKinds)] = {};
    QAbstractButton *m_provisionButton = nullptr;
    QAbstractButton *m_helpButton = nullptr;
    QWidget *m_clientArea = nullptr;
    QVBoxLayout *m_clientLayout = nullptr;
    QFrame *m_busyPanel = nullptr;
    QLabel *m_statusPanels[3] = {};
    QLabel *m_feedback = nullptr;
    QTimer *m_feedbackTimer = nullptr;
    QPointer<RulesOverviewWindow> m_rulesOverview;
};

} // namespace prov::ui
