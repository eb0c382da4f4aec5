// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/widgets/finderrunner.h"

#include <QDialog>

namespace prov::ui {

namespace {

FinderRunner &currentRunner()
{
    // A function-local static: one runner for the whole program, empty until SetFinderRunner is
    // called.
    static FinderRunner runner;
    return runner;
}

} // namespace

FinderRunner SetFinderRunner(FinderRunner runner)
{
    // std::exchange installs the new runner and hands back the old one, so a caller can restore it
    // afterwards.
    return std::exchange(currentRunner(), std::move(runner));
}

int RunFinder(QDialog &finder)
{
    // An empty runner falls back to QDialog::exec().
    return currentRunner() ? currentRunner()(finder) : finder.exec();
}

} // namespace prov::ui
