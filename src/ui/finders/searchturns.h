// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/eventturns.h"

namespace prov {
class DataSet;
} // namespace prov

namespace prov::ui {

/// Keeps the window responsive while a finder searches: take() lets pending events run at most
/// every few dozen milliseconds, and while it lives a database table's engine calls it too in the
/// middle of a long statement.
class SearchTurns
{
public:
    explicit SearchTurns(DataSet &dataSet);
    SearchTurns(const SearchTurns &) = delete;
    SearchTurns &operator=(const SearchTurns &) = delete;

    /// Runs pending events when the last turn is long enough ago; \p now runs them at once.
    void take(bool now = false);

private:
    EventTurns m_turns;
};

} // namespace prov::ui
