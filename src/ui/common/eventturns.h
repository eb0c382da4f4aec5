// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

class QEventLoop;

namespace prov {
class Connection;
}

namespace prov::ui {

/// The one way work on the window's thread lets the event loop turn in its middle (a settlement
/// run, a statement output, a search, a program waited for, a window's own modal wait). It owns
/// the guard against a turn inside its own turn (events handled in a turn may start work that
/// turns again) and the time budget that spaces the turns of work that asks often. For a screen
/// whose busy work may be asked for again or closed meanwhile it keeps those requests until the
/// work has ended.
class EventTurns
{
public:
    /// Whether a turn handles the user's input or leaves it queued (repaints and timers only).
    enum class Input { Handled, Held };
    /// A window waits no longer than this for its input while work asks often.
    static constexpr int DefaultBudgetMs = 40;

    explicit EventTurns(Input input = Input::Handled, int budgetMs = DefaultBudgetMs);
    ~EventTurns();
    EventTurns(const EventTurns &) = delete;
    EventTurns &operator=(const EventTurns &) = delete;

    /// Hands the pending events to their handlers now, unless a turn of this object is on the stack.
    void turn();
    /// As turn(), when the budget has passed since the last turn (or since restartBudget()).
    void turnWhenDue();
    bool isTurning() const { return m_turning; }
    void restartBudget();
    /// While set, \p connection's long statements of the embedded engine call turnWhenDue();
    /// nullptr, or the end of this object, removes it again.
    void turnDuringStatements(Connection *connection);

    /// Runs a nested event loop until endWait() (a window that waits modally for its user).
    void wait();
    /// Ends the loop of wait(); nothing when none runs.
    void endWait();

    /// Marks work busy while it lives; scopes may nest.
    class Busy
    {
    public:
        explicit Busy(EventTurns &turns) : m_turns(turns) { ++m_turns.m_busy; }
        ~Busy() { --m_turns.m_busy; }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        EventTurns &m_turns;
    };
    bool isBusy() const { return m_busy > 0; }

    /// What was asked for while the work was busy, to be done once it has ended.
    struct Requests
    {
        bool repeat = false;      ///< the work once more
        bool close = false;       ///< close the screen
        bool wholeWindow = false; ///< and the window it lies in
    };
    void requestRepeat() { m_requests.repeat = true; }
    void requestClose(bool wholeWindow);
    /// The requests kept so far; they are forgotten here.
    Requests takeRequests();

private:
    Input m_input;
    int m_budgetMs;
    QElapsedTimer m_sinceTurn;
    bool m_turning = false;
    Connection *m_statementsOf = nullptr;
    QEventLoop *m_wait = nullptr;
    int m_busy = 0;
    Requests m_requests;
};

} // namespace prov::ui
