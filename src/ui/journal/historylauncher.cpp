// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/journal/historylauncher.h"

#include "store/connection.h"
#include "ui/journal/historywindow.h"
#include "ui/widgets/datagrid.h"
#include "util/error.h"
#include "util/messages.h"

#include <QAction>
#include <QPushButton>

namespace prov::ui {

namespace {
// The one caption shared by the button, its accessible name and the grid's action.
const QString Caption = QStringLiteral("Verlauf");
} // namespace

// The launcher is a child of the screen and the button lives on the screen, while the action
// belongs to the grid. Both callbacks are stored and called again on each open, so the current
// connection and selection are used.
HistoryLauncher::HistoryLauncher(QWidget *screen, DataGrid *grid, std::function<Connection *()> connection,
                                 std::function<std::optional<HistorySubject>()> subject)
    : QObject(screen), m_screen(screen), m_button(new QPushButton(Caption, screen)), m_connection(std::move(connection)),
      m_subject(std::move(subject))
{
    m_button->setObjectName(QStringLiteral("VerlaufButton"));
    m_button->setAccessibleName(Caption);
    m_button->setToolTip(QStringLiteral("Änderungen des gewählten Eintrags"));
    connect(m_button, &QPushButton::clicked, this, [this] { open(); });
    auto *action = new QAction(Caption, grid);
    action->setObjectName(QStringLiteral("VerlaufAction"));
    connect(action, &QAction::triggered, this, [this] { open(); });
    grid->addAction(action);
}

void HistoryLauncher::open()
{
    Connection *connection = m_connection();
    std::optional<HistorySubject> subject;
    try {
        // The subject is asked for only on a live connection. An Error it throws is shown, and no
        // window opens.
        if (connection && connection->isConnected())
            subject = m_subject();
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Der Verlauf kann nicht gezeigt werden:<BR></B>") + error.message());
        return;
    }
    // This also covers a missing or disconnected connection. So connection is dereferenced below
    // only when it is non-null and connected.
    if (!subject) {
        ShowHtmlMessage(QStringLiteral("<B>Kein Eintrag gewählt."));
        return;
    }
    // Each call opens a new window, parented to the screen.
    auto *window = new HistoryWindow(*connection, subject->caption, subject->filter, m_screen);
    window->show();
}

} // namespace prov::ui
