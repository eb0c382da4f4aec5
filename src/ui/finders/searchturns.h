// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>

namespace prov {
class Connection;
class DataSet;
} // namespace prov

namespace prov::ui {

/// Keeps the window responsive while a finder searches: take() lets pending events run at most
/// every few dozen milliseconds, and while it lives a database table's engine calls it too in the
/// middle of a long statement.
class SearchTurns
{
public:
    static constexpr int kTurnMs = 40;

    explicit SearchTurns(DataSet &dataSet);
    ~SearchTurns();
    SearchTurns(const SearchTurns &) = delete;
    SearchTurns &operator=(const SearchTurns &) = delete;

    /// Runs pending events when the last turn is long enough ago; \p now runs them at once.
    void take(bool now = false);

private:
    Connection *m_connection = nullptr;
    QElapsedTimer m_sinceTurn;
    bool m_turning = false;
};

} // namespace prov::ui
