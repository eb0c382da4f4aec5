// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov {

/// The caption under which the module appears in the suite's menu "zusätzlich".
inline const QString kSuiteMenuCaption = QStringLiteral("Tessaru.");
/// The oldest suite release the module works with.
constexpr int kMinimumSuiteRelease = 12340;

struct LaunchDecision
{
    enum Kind {
        Registered, ///< started with "INSTALL" and entered in ZS.MNU; the program ends
        Refused,    ///< the start is refused; show message and end
        Proceed,    ///< connect to the data directory of argument 1
    };
    Kind kind = Proceed;
    QString message; ///< HTML, for Refused
};

/// Decides from the command line (\p arguments with the program file first) whether the program may
/// start. "INSTALL" registers \p programFile in ZS.MNU of the program folder; when that fails the
/// check goes on as for a normal start.
LaunchDecision CheckLaunch(const QStringList &arguments, const QString &programFile,
                           const QString &menuCaption = kSuiteMenuCaption, int minimumRelease = kMinimumSuiteRelease);

/// Enters "<programFile>;<menuCaption>" in ZS.MNU of \p folder (the program folder when empty),
/// replacing the first entry with that caption or appending one. False when the file cannot be read or
/// written; \p failure then says which file and why.
bool RegisterInSuiteMenu(const QString &programFile, const QString &menuCaption, const QString &folder = {},
                         QString *failure = nullptr);

} // namespace prov
