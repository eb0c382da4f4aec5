// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/shellopen.h"

#include "ui/common/cursors.h"
#include "ui/common/eventturns.h"
#include "ui/common/markup.h"
#include "ui/common/pluginfiles.h"
#include "util/folders.h"
#include "util/messages.h"
#include "util/usermode.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace prov::ui {

namespace {
QString withoutFilePrefix(QString text)
{
    text.remove(QStringLiteral("file://"), Qt::CaseInsensitive);
    return text.replace(QLatin1Char('*'), QLatin1Char(' '));
}

// Only a trailing backslash or slash marks a folder: "C:/docs/" is one, "C:/docs" is not.
bool isFolderText(const QString &target)
{
    return target.endsWith(QLatin1Char('\\')) || target.endsWith(QLatin1Char('/'));
}

// Non-links become local-file URLs; links go through fromUserInput, which supplies a scheme where
// the text has none.
QUrl urlFor(const QString &target)
{
    if (!IsLinkText(target))
        return QUrl::fromLocalFile(target);
    // A bare address such as "name@example.de" is a mail address.
    if (!target.contains(QLatin1Char(':')) && target.contains(QLatin1Char('@')))
        return QUrl(QStringLiteral("mailto:") + target);
    return QUrl::fromUserInput(target);
}

// The editor for files no program opens; the first text editor of the desktop when none is set.
QString externalEditor()
{
    // Searches PATH for the listed editors in order and keeps the first one found; "gedit" is used
    // when none is found, whether or not it is installed.
    QString fallback;
    for (const char *name : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "xed", "pluma", "featherpad"}) {
        fallback = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!fallback.isEmpty())
            break;
    }
    if (fallback.isEmpty())
        fallback = QStringLiteral("gedit");
    // A stored, non-blank setting wins over the found editor; writing the value back puts the key
    // into the user settings even when it was absent.
    QString editor = ReadUserModeString(QStringLiteral("Shell.External.Editor"), fallback);
    if (editor.trimmed().isEmpty())
        editor = fallback;
    WriteUserModeString(QStringLiteral("Shell.External.Editor"), editor);
    return editor;
}

void offerEditor(const QString &target)
{
    const QString editor = externalEditor();
    const QString question = QLatin1Char('"') + escapeMarkup(target)
                             + QStringLiteral("\"<BR><B>Verkn\u00FCpfung ung\u00FCltig oder nicht vorhanden.</B>")
                             + QStringLiteral("<BR>Soll die Datei mit ") + escapeMarkup(QFileInfo(editor).completeBaseName())
                             + QStringLiteral(" ge\u00F6ffnet werden?");
    const QString help = QStringLiteral("Es wird standardm\u00E4ssig der erste Texteditor des Desktops benutzt.<BR>Wenn Sie "
                                        "einen anderen Editor benutzen m\u00F6chten, \u00E4ndern Sie folgenden Eintrag in der "
                                        "Datei UserMode.INI:<BR>"
                                        "Shell.External.Editor=[Vollst\u00E4ndiger Pfad zu Ihrem Editor]");
    // The editor is started only on "yes", with the target as its single argument.
    if (AskHtmlQuestion(question, help)) {
        // The question's box is gone from the screen before the editor starts.
        EventTurns().turn();
        // StartProgram starts the editor detached and returns at once; false here means the editor
        // could not be started at all.
        if (!StartProgram(editor, {target})) {
            // Neither a program for the file nor the editor: the user learns where the file is.
            ShowHtmlMessage(QStringLiteral("<B>Die Datei kann nicht ge\u00F6ffnet werden.</B><BR>Der Editor \"")
                            + escapeMarkup(editor) + QStringLiteral("\" ist nicht vorhanden.<BR>Die Datei liegt hier:<BR>")
                            + escapeMarkup(QDir::toNativeSeparators(target)));
        }
    }
}
} // namespace

// Each service wraps the matching Qt call; shellServices() hands out these defaults, and callers
// can replace single fields.
ShellServices ShellServices::desktop()
{
    ShellServices services;
    services.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    services.startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    services.pickProgram = [](const QString &folder) {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), folder,
                                            QStringLiteral("Ausf\u00FChrbare Dateien (*.exe *.com *.bat *.sh);;Alle Dateien (*)"));
    };
    // Reads the live keyboard state rather than the modifiers of the last event, so Ctrl counts
    // when it is held at the moment of the call.
    services.controlHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    return services;
}

ShellServices &shellServices()
{
    // Built once on first use; changes made through the returned reference apply to all later
    // calls.
    static ShellServices services = ShellServices::desktop();
    return services;
}

QString ResolveShellTarget(const QString &target, bool folder)
{
    const CursorGuard wait;
    const QString text = withoutFilePrefix(target);
    // Links are returned as they stand, without any existence check.
    if (IsLinkText(text))
        return text;
    const RootFolders roots = ReadRootFolders();
    // Tried in this order, and the first that exists with the wanted kind wins; the two "\\\\"
    // forms replace every pair of backslashes by a root folder. A text without placeholders stays
    // unchanged in every candidate, so an existing plain path is still found.
    const QString candidates[] = {
        QString(text).replace(QStringLiteral("[SERVER]"), roots.server, Qt::CaseInsensitive),
        QString(text).replace(QStringLiteral("[INTERN]"), roots.intern, Qt::CaseInsensitive),
        QString(text).replace(QStringLiteral("\\\\"), roots.server),
        QString(text).replace(QStringLiteral("\\\\"), roots.intern),
    };
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        // A file found when a folder is wanted, or the reverse, is skipped.
        if (!candidate.isEmpty() && info.exists() && info.isDir() == folder)
            return candidate;
    }
    // Empty means no candidate exists; OpenWithShell turns that into the "nicht vorhanden"
    // message.
    return {};
}

// The operation argument is unnamed and unused, so every operation opens the target.
ShellOpenResult ShellOpenDocument(const QString &, const QString &target, bool askForProgram)
{
    ShellServices &services = shellServices();
    const bool link = IsLinkText(target);
    const QFileInfo info(target);
    // The lower-case suffix with a leading dot, e.g. "Bericht.PDF" gives ".pdf"; empty when the
    // name has no suffix.
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix().toLower();

    QString program;
    // With Ctrl held the user picks a program even when one is stored; links never get a program
    // and always go to the desktop.
    if (!link && askForProgram && services.controlHeld()) {
        program = services.pickProgram(info.absolutePath());
        if (program.isEmpty())
            return ShellOpenResult::Done; // cancelled: nothing opened, nothing to report
        // The pick replaces the program stored for this extension, so later opens use it without
        // Ctrl.
        StoreProgramForExtension(extension, program);
    } else if (!link) {
        program = ProgramForExtension(extension);
    }
    // A stored or picked program that fails to start gives Failed, and the desktop default is not
    // tried then.
    if (!program.isEmpty())
        return services.startDetached(program, {target}) ? ShellOpenResult::Done : ShellOpenResult::Failed;
    if (services.openUrl(urlFor(target)))
        return ShellOpenResult::Done;
    // A file the desktop cannot open gives NoProgram so the caller can offer the editor; a link
    // gives Failed instead.
    return link ? ShellOpenResult::Failed : ShellOpenResult::NoProgram;
}

void OpenWithShell(const QString &target, const QString &operation)
{
    // A blank target is ignored without a message.
    if (target.trimmed().isEmpty())
        return;
    const bool folder = !IsLinkText(target) && isFolderText(target);
    const QString resolved = ResolveShellTarget(target, folder);
    if (resolved.isEmpty()) {
        // Shows only the last 50 characters of the cleaned target after "..", so a long path still
        // fits the message.
        ShowHtmlMessage(QStringLiteral("\"..") + escapeMarkup(withoutFilePrefix(target).right(50))
                        + QStringLiteral("\"<BR><B>nicht vorhanden.</B>"));
        return;
    }
    // A resolved ".exe" file is started directly and detached, bypassing both the extension table
    // and the desktop.
    if (!IsLinkText(resolved) && resolved.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        RunProgram(resolved, {}, false);
        return;
    }
    // Folders always get "explore", other targets the given operation or "open"; ShellOpenDocument
    // ignores the value either way.
    const QString effective = folder ? QStringLiteral("explore") : operation.isEmpty() ? QStringLiteral("open") : operation;
    switch (ShellOpenDocument(effective, resolved, true)) {
    case ShellOpenResult::Failed:
        // A failed start only beeps and shows no message.
        QApplication::beep();
        break;
    case ShellOpenResult::NoProgram:
        // NoProgram leads to the question whether the external editor should open the file.
        offerEditor(resolved);
        break;
    case ShellOpenResult::Done:
        break;
    }
}

bool RunProgram(const QString &program, const QStringList &arguments, bool wait)
{
    // Without wait the call returns once the process has started, through the replaceable
    // services.
    if (!wait)
        return shellServices().startDetached(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The child's output goes to this process's own stdout and stderr.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // waitForStarted uses Qt's default timeout; a program that cannot be started gives false and
    // nothing else happens.
    if (!process.waitForStarted())
        return false;
    // Poll every 100 ms and let the windows repaint meanwhile; input stays blocked.
    EventTurns repaints(EventTurns::Input::Held);
    // Returns true once the program has ended, whatever its exit code; there is no overall time
    // limit.
    while (!process.waitForFinished(100))
        repaints.turn();
    return true;
}

bool StartProgram(const QString &program, const QStringList &arguments)
{
    // Uses the same startDetached service as RunProgram without wait.
    return shellServices().startDetached(program, arguments);
}

} // namespace prov::ui
