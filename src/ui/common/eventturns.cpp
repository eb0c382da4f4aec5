// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/eventturns.h"

#include "store/connection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopedValueRollback>
#include <utility>

namespace prov::ui {

// The timer starts here, so the first turnWhenDue() only turns once a full budget has passed.
EventTurns::EventTurns(Input input, int budgetMs) : m_input(input), m_budgetMs(budgetMs)
{
    m_sinceTurn.start();
}

// Removes the progress handler, so the connection never calls back into an object that no longer
// exists.
EventTurns::~EventTurns()
{
    turnDuringStatements(nullptr);
}

void EventTurns::turn()
{
    if (m_turning)
        return;
    // m_turning goes back to its earlier value when the scope ends, also on an exception; a turn()
    // from a handler inside this turn returns at once.
    QScopedValueRollback turning(m_turning, true);
    // Held leaves keyboard and mouse input queued; paint events and timers still run.
    QCoreApplication::processEvents(m_input == Input::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    // The budget counts from the end of the turn, so the time the handlers take is not counted
    // against it.
    m_sinceTurn.restart();
}

void EventTurns::turnWhenDue()
{
    if (!m_turning && m_sinceTurn.elapsed() >= m_budgetMs)
        turn();
}

void EventTurns::restartBudget()
{
    m_sinceTurn.restart();
}

void EventTurns::turnDuringStatements(Connection *connection)
{
    // The handler of the earlier connection is cleared first, so at most one connection calls back
    // into this object.
    if (m_statementsOf)
        m_statementsOf->setProgressHandler({});
    m_statementsOf = connection;
    if (m_statementsOf)
        m_statementsOf->setProgressHandler([this] { turnWhenDue(); });
}

void EventTurns::wait()
{
    QEventLoop loop;
    // m_wait points to this loop while it runs; with nested waits, endWait() quits only the
    // innermost loop, and the outer one is restored when it ends.
    QScopedValueRollback waiting(m_wait, &loop);
    loop.exec(QEventLoop::DialogExec);
}

void EventTurns::endWait()
{
    if (m_wait)
        m_wait->quit();
}

void EventTurns::requestClose(bool wholeWindow)
{
    m_requests.close = true;
    // wholeWindow stays set once asked for, until takeRequests().
    m_requests.wholeWindow = m_requests.wholeWindow || wholeWindow;
}

EventTurns::Requests EventTurns::takeRequests()
{
    // Returns the kept requests and resets them to their defaults in one step.
    return std::exchange(m_requests, Requests());
}

} // namespace prov::ui
