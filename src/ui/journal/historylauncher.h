// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/journal.h"

#include <QObject>
#include <functional>
#include <optional>

class QPushButton;

namespace prov {
class Connection;
}

namespace prov::ui {

class DataGrid;

/// The object whose history is asked for: its caption ("Auftrag 1001") and its entries.
struct HistorySubject
{
    QString caption;
    JournalFilter filter;
};

/// "Verlauf" on a screen: a button and an entry of \p grid's row menu (an action of the grid), both
/// opening the history window of the object \p subject names at that moment on the connection
/// \p connection gives.
class HistoryLauncher : public QObject
{
public:
    HistoryLauncher(QWidget *screen, DataGrid *grid, std::function<Connection *()> connection,
                    std::function<std::optional<HistorySubject>()> subject);
    QPushButton *button() const { return m_button; }
    /// Opens the window (not modal); says so when there is nothing to show it for.
    void open();

private:
    QWidget *m_screen;
    QPushButton *m_button;
    std::function<Connection *()> m_connection;
    std::function<std::optional<HistorySubject>()> m_subject;
};

} // namespace prov::ui
