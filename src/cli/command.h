// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace prov::cli {

/// One command of provisions-cli. Each command lives in its own cmd_<name>.cpp and registers itself.
struct Command
{
    QString name;
    QString synopsis; ///< one line for --help: arguments and options
    std::function<int(const QStringList &arguments)> run; ///< arguments after the command name
};

/// The exit code of a command that did its work but passed over orders it could not read.
constexpr int PassedOverExitCode = 3;

bool registerCommand(Command command);
const QList<Command> &commands();

} // namespace prov::cli
