// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov::test {

/// The built provisions-cli (PROV_BIN_DIR, else bin/ beside the tests); empty when it is not built.
QString cliProgram();

struct CliResult
{
    int exitCode = -1; ///< -1: did not finish in time, -2: crashed
    QString out;
    QString err;
};

/// Runs \p program (provisions-cli when empty) with \p arguments and waits up to a minute.
CliResult runProgram(const QString &program, const QStringList &arguments);
inline CliResult runCli(const QStringList &arguments) { return runProgram(cliProgram(), arguments); }

/// The sum lines per representative of `provisions-cli rebook ARGUMENTS --dry-run`, without their
/// indentation; one line "rebook failed: …" when it fails.
QStringList rebookDryRunLines(const QStringList &arguments);

} // namespace prov::test
