// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

namespace prov::ui {

/// What ShellOpenDocument achieved.
enum class ShellOpenResult { Done = 0, Failed = 1, NoProgram = 2 };

/// The desktop services the shell helpers go through; tests replace them so nothing is started.
struct ShellServices
{
    /// Opens a document, folder or link with the desktop's default program.
    std::function<bool(const QUrl &)> openUrl;
    /// Starts a program with an argument list (never through a shell) and returns at once.
    std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
    /// Lets the user pick a program in a file dialog starting in \p folder; empty when cancelled.
    std::function<QString(const QString &folder)> pickProgram;
    /// True while the user holds Ctrl (asks for another program than the stored one).
    std::function<bool()> controlHeld;

    /// The services of the desktop the program runs on.
    static ShellServices desktop();
};

/// The services in use (the desktop's unless a test replaced them).
ShellServices &shellServices();

/// Opens a document, folder (a text ending in a separator) or link with the program that belongs to
/// it. "[SERVER]" and "[INTERN]" (and a pair of backslashes) stand for the root folders of the
/// PLUGINS setup file. A target that does not exist is reported; a document no program opens leads
/// to the question whether the editor of "Shell.External.Editor" should open it. Operations other
/// than opening ("explore", "print") open the target as well.
void OpenWithShell(const QString &target, const QString &operation = {});

/// The file, folder or link \p target stands for; empty when no candidate exists.
QString ResolveShellTarget(const QString &target, bool folder);

/// Opens \p target with the program stored for its extension in PLUGINS/OpenFileEx.txt, else with
/// the desktop's default program (NoProgram when the desktop cannot open it). With \p askForProgram
/// and Ctrl held the user picks the program in a file dialog; the pick is stored for the extension,
/// cancelling gives Done with nothing opened.
ShellOpenResult ShellOpenDocument(const QString &operation, const QString &target, bool askForProgram);

/// Starts \p program with \p arguments as a list (no shell, no word splitting). With \p wait the call
/// returns when the program has ended and keeps the windows painted meanwhile, without taking input.
/// False when the program cannot be started.
bool RunProgram(const QString &program, const QStringList &arguments, bool wait);
/// Starts \p program with \p arguments and returns at once; false when it cannot be started.
bool StartProgram(const QString &program, const QStringList &arguments = {});

} // namespace prov::ui
