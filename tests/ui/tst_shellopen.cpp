// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "../util/programhome.h"
#include "ui/common/htmllabel.h"
#include "ui/common/htmlmessagebox.h"
#include "ui/common/pluginfiles.h"
#include "ui/common/shellopen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtTest/QTest>

using namespace prov;
using namespace prov::ui;

namespace {
// Makes any missing parent folders first, so a test can write straight into a fresh program home.
// The QVERIFY returns only from this helper: a failed open skips the write and records the
// failure, and the calling test then runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that is absent or cannot be opened reads as an empty array, and the comparisons then
// report it as wrong content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Records what the helpers would start instead of starting it.
struct RecordedServices
{
    // Replaces each hook of the process-wide shellServices() with a lambda that captures this, so
    // the recorder must outlive every call made while it is in place. Each lambda logs the request
    // and answers with the matching field, and tests change those fields between calls.
    RecordedServices()
    {
        ShellServices &services = shellServices();
        services.openUrl = [this](const QUrl &url) {
            opened << url;
            return desktopOpens;
        };
        services.startDetached = [this](const QString &program, const QStringList &arguments) {
            started << (QStringList{program} + arguments);
            return startWorks;
        };
        services.pickProgram = [this](const QString &) {
            ++picks;
            return picked;
        };
        services.controlHeld = [this] { return control; };
    }
    // Puts the desktop services back when the recorder goes out of scope, including when a failed
    // check returns early. Without this, later tests would call lambdas that point at a destroyed
    // object.
    ~RecordedServices() { shellServices() = ShellServices::desktop(); }

    QList<QUrl> opened;
    QList<QStringList> started;
    // Result reported by openUrl; setting it to false makes the desktop look unable to open the
    // target.
    bool desktopOpens = true;
    // Result reported by startDetached; setting it to false makes every start look like a failure.
    bool startWorks = true;
    // Program the picker returns; the tests treat an empty string as the user cancelling the
    // choice.
    QString picked;
    int picks = 0;
    // Answer given when the code asks whether Control is held.
    bool control = false;
};
} // namespace

// Each slot builds its own test::ProgramHome, and the assertions expect it to start without the
// PLUGINS files or UserMode.INI.
class TestShellOpen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rootFoldersFileCreatedOnlyWhenMissing();
    void programsPerExtensionKeepOtherLines();
    void resolvesRootPlaceholders_data();
    void resolvesRootPlaceholders();
    void missingTargetIsReportedAsWritten();
    void documentOpensWithTheDesktop();
    void storedProgramGetsTheTargetAsOneArgument();
    void controlAsksForAProgramAndStoresIt();
    void noProgramOffersTheEditor();
    void linksAndFolders();
    void programFileIsStarted();
    void runProgramWaitsForTheEnd();
    void labelLinksOpenThroughTheShell();
    void messageBoxLinkClosesTheBox();
};

// The first read creates the roots file and yields two empty roots. Once the file has content, a
// root without a trailing slash gets one (/srv/zontu becomes /srv/zontu/), and one that already
// ends in a slash is kept as written.
void TestShellOpen::rootFoldersFileCreatedOnlyWhenMissing()
{
    test::ProgramHome home;
    const QString path = home.filePath(QStringLiteral("PLUGINS/_InternalRootsSetupFile.TXT"));
    RootFolders roots = ReadRootFolders();
    QVERIFY(roots.server.isEmpty() && roots.intern.isEmpty());
    QVERIFY(QFileInfo::exists(path));

    writeFile(path, "/srv/zontu\r\n/home/intern/\r\n");
    roots = ReadRootFolders();
    QCOMPARE(roots.server, QStringLiteral("/srv/zontu/"));
    QCOMPARE(roots.intern, QStringLiteral("/home/intern/"));
    // Reading never rewrites the file.
    QCOMPARE(readFile(path), QByteArray("/srv/zontu\r\n/home/intern/\r\n"));
}

// Lookups ignore case: a program stored for ".PDF" is found for ".pdf". Storing again for a known
// extension replaces only that line. The comment and the foreign entry after it survive byte for
// byte with CRLF endings, and the count of 1 shows that no second file is left in PLUGINS.
void TestShellOpen::programsPerExtensionKeepOtherLines()
{
    test::ProgramHome home;
    const QString path = home.filePath(QStringLiteral("PLUGINS/OpenFileEx.txt"));
    QVERIFY(ProgramForExtension(QStringLiteral(".pdf")).isEmpty());
    StoreProgramForExtension(QStringLiteral(".PDF"), QStringLiteral("/usr/bin/okular"));
    QCOMPARE(ProgramForExtension(QStringLiteral(".pdf")), QStringLiteral("/usr/bin/okular"));
    // Appends hand-written lines, so the next store has to keep them rather than rewrite the whole
    // file from its own table.
    writeFile(path, readFile(path) + "# Kommentar\r\n.txt=/usr/bin/kate\r\n");
    StoreProgramForExtension(QStringLiteral(".pdf"), QStringLiteral("/usr/bin/evince"));
    QCOMPARE(readFile(path), QByteArray(".pdf=/usr/bin/evince\r\n# Kommentar\r\n.txt=/usr/bin/kate\r\n"));
    QCOMPARE(ProgramForExtension(QStringLiteral(".txt")), QStringLiteral("/usr/bin/kate"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(home.filePath(QStringLiteral("PLUGINS"))).entryList(QDir::Files).size(), 1);
}

// Expected paths are relative to the program home. A target's literal HOME is replaced by the home
// path before it is resolved.
void TestShellOpen::resolvesRootPlaceholders_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected"); // below the program folder; empty when nothing exists
    QTest::newRow("[SERVER]") << "[SERVER]doc.pdf" << "server/doc.pdf";
    // The file exists only below the intern root, so it resolves only if the second root is tried.
    QTest::newRow("[INTERN] tries the second root") << "[INTERN]nur-intern.txt" << "intern/nur-intern.txt";
    // A leading pair of backslashes acts like a root placeholder here, and it also ends at the
    // intern copy.
    QTest::newRow("backslash pair, second root") << "\\\\nur-intern.txt" << "intern/nur-intern.txt";
    QTest::newRow("file:// and stars") << "file://HOME/mit*leer.txt" << "mit leer.txt";
    QTest::newRow("missing") << "[SERVER]fehlt.pdf" << "";
}

void TestShellOpen::resolvesRootPlaceholders()
{
    QFETCH(QString, target);
    QFETCH(QString, expected);
    test::ProgramHome home;
    // The roots file lists the server folder first and the intern folder second, in the local
    // 8-bit encoding, matching how [SERVER] and [INTERN] pick their roots.
    writeFile(home.filePath(QStringLiteral("PLUGINS/_InternalRootsSetupFile.TXT")),
              (home.filePath(QStringLiteral("server")) + "\r\n" + home.filePath(QStringLiteral("intern")) + "\r\n").toLocal8Bit());
    writeFile(home.filePath(QStringLiteral("server/doc.pdf")), "%PDF");
    writeFile(home.filePath(QStringLiteral("intern/nur-intern.txt")), "x");
    writeFile(home.filePath(QStringLiteral("mit leer.txt")), "x");
    // The placeholder is swapped on a copy, so the fetched data row itself stays unchanged.
    const QString resolved = ResolveShellTarget(QString(target).replace(QStringLiteral("HOME"), home.path()), false);
    QCOMPARE(resolved.isEmpty(), expected.isEmpty());
    // Canonical paths make the comparison independent of symlinks or doubled separators in the
    // home path. When nothing should resolve, only emptiness is checked.
    if (!expected.isEmpty())
        QCOMPARE(QFileInfo(resolved).canonicalFilePath(), QFileInfo(home.filePath(expected)).canonicalFilePath());
}

void TestShellOpen::missingTargetIsReportedAsWritten()
{
    test::ProgramHome home;
    test::RecordingMessageHandler messages;
    RecordedServices services;
    // A long path holding umlauts and HTML-special characters, which does not exist.
    OpenWithShell(QStringLiteral("/nirgends/M\u00FCller & S\u00F6hne <GmbH>/eine sehr lange Rechnung Nummer 4711.pdf"));
    QCOMPARE(messages.shown.size(), 1);
    // The path is cut from the front and marked with "..". The kept tail is the last 50 raw
    // characters, and its < and > only then become entities. The result is quoted and followed by
    // the bold notice, and nothing is opened or started.
    QCOMPARE(messages.shown.first(), QStringLiteral("\"..ne &lt;GmbH&gt;/eine sehr lange Rechnung Nummer 4711.pdf\"<BR><B>nicht vorhanden.</B>"));
    QVERIFY(services.opened.isEmpty() && services.started.isEmpty());

    // A target made only of blanks shows no message, so the count stays at 1.
    OpenWithShell(QStringLiteral("   "));
    QCOMPARE(messages.shown.size(), 1);
}

void TestShellOpen::documentOpensWithTheDesktop()
{
    test::ProgramHome home;
    test::RecordingMessageHandler messages;
    RecordedServices services;
    const QString document = home.filePath(QStringLiteral("Nachweis 2026.pdf"));
    writeFile(document, "%PDF");
    OpenWithShell(document);
    // An existing document, with a space in its name, goes to the desktop as a local-file URL
    // without any question or message.
    QCOMPARE(services.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
    QVERIFY(messages.shown.isEmpty() && messages.questions.isEmpty());
}

void TestShellOpen::storedProgramGetsTheTargetAsOneArgument()
{
    test::ProgramHome home;
    RecordedServices services;
    // The name holds a semicolon, a tilde and $(...).
    const QString document = home.filePath(QStringLiteral("a; rm -rf ~ $(x).pdf"));
    writeFile(document, "%PDF");
    StoreProgramForExtension(QStringLiteral(".pdf"), QStringLiteral("/usr/bin/evince"));
    QCOMPARE(ShellOpenDocument(QStringLiteral("open"), document, true), ShellOpenResult::Done);
    // The stored program receives the whole path as one untouched list element, and the desktop is
    // not asked.
    QCOMPARE(services.started, (QList<QStringList>{{QStringLiteral("/usr/bin/evince"), document}}));
    QVERIFY(services.opened.isEmpty());
}

void TestShellOpen::controlAsksForAProgramAndStoresIt()
{
    test::ProgramHome home;
    RecordedServices services;
    const QString document = home.filePath(QStringLiteral("liste.csv"));
    writeFile(document, "a;b");
    services.control = true;
    // The empty pick counts as cancelled: the result is still Done, but nothing is started or
    // opened.
    QCOMPARE(ShellOpenDocument(QStringLiteral("open"), document, true), ShellOpenResult::Done); // cancelled
    QCOMPARE(services.picks, 1);
    QVERIFY(services.started.isEmpty() && services.opened.isEmpty());

    services.picked = QStringLiteral("/usr/bin/libreoffice");
    QCOMPARE(ShellOpenDocument(QStringLiteral("open"), document, true), ShellOpenResult::Done);
    QCOMPARE(services.started.size(), 1);
    // The chosen program is stored for the extension, so later opens find it.
    QCOMPARE(ProgramForExtension(QStringLiteral(".csv")), QStringLiteral("/usr/bin/libreoffice"));

    services.control = false;
    QCOMPARE(ShellOpenDocument(QStringLiteral("open"), document, true), ShellOpenResult::Done);
    // picks is still 2 from the two Control calls: without Control, the stored program starts
    // without asking.
    QCOMPARE(services.picks, 2);
    QCOMPARE(services.started.size(), 2);
}

void TestShellOpen::noProgramOffersTheEditor()
{
    test::ProgramHome home;
    test::RecordingMessageHandler messages;
    RecordedServices services;
    services.desktopOpens = false;
    const QString document = home.filePath(QStringLiteral("notiz.xyz"));
    writeFile(document, "x");
    // When the desktop refuses a document with no stored program, the result is NoProgram.
    QCOMPARE(ShellOpenDocument(QStringLiteral("open"), document, false), ShellOpenResult::NoProgram);

    messages.questionAnswers = {true};
    // OpenWithShell turns NoProgram into a question, and this time the user answers yes to it.
    OpenWithShell(document);
    QCOMPARE(messages.questions.size(), 1);
    QVERIFY2(messages.questions.first().contains(QStringLiteral("Verkn\u00FCpfung ung\u00FCltig oder nicht vorhanden.")), qPrintable(messages.questions.first()));
    // helpTexts.last() is the help of the latest question, which names the editor key.
    QVERIFY(messages.helpTexts.last().contains(QLatin1String("Shell.External.Editor=")));
    QCOMPARE(services.started.size(), 1);
    // The editor itself is not checked here, only that the document is the sole argument after it.
    QCOMPARE(services.started.first().mid(1), QStringList{document});
    // The editor is kept for the user to change.
    QFile userMode(home.filePath(QStringLiteral("UserMode.INI")));
    QVERIFY(userMode.open(QIODevice::ReadOnly));
    QVERIFY(userMode.readAll().contains("Shell.External.Editor="));

    messages.questionAnswers = {false};
    // Answering no starts nothing and shows no further message. The help then points to
    // UserMode.INI and does not name a default editor.
    OpenWithShell(document);
    QCOMPARE(services.started.size(), 1);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!messages.helpTexts.last().contains(QLatin1String("Notepad")));
    QVERIFY(messages.helpTexts.last().contains(QLatin1String("UserMode.INI")));

    // Without the editor either: the user hears so and where the file is.
    services.startWorks = false;
    messages.questionAnswers = {true};
    OpenWithShell(document);
    QCOMPARE(services.started.size(), 2);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().contains(QStringLiteral("nicht ge\u00F6ffnet")), qPrintable(messages.shown.first()));
    // The failure message carries the document path HTML-escaped, so the user can find the file by
    // hand.
    QVERIFY2(messages.shown.first().contains(document.toHtmlEscaped()), qPrintable(messages.shown.first()));
}

void TestShellOpen::linksAndFolders()
{
    test::ProgramHome home;
    test::RecordingMessageHandler messages;
    RecordedServices services;
    // A host without a scheme, a mail address and a folder path ending in a slash all go to the
    // desktop as URLs.
    OpenWithShell(QStringLiteral("www.example.de/hilfe"));
    OpenWithShell(QStringLiteral("info@example.de"));
    OpenWithShell(home.path() + QLatin1Char('/'));
    QCOMPARE(services.opened.size(), 3);
    QCOMPARE(services.opened.at(0).host(), QStringLiteral("www.example.de"));
    // The address without a scheme is opened as mailto.
    QCOMPARE(services.opened.at(1).scheme(), QStringLiteral("mailto"));
    QCOMPARE(services.opened.at(2), QUrl::fromLocalFile(home.path() + QLatin1Char('/')));
    QVERIFY(messages.shown.isEmpty());

    // A link the desktop cannot open gives Failed (the caller beeps).
    services.desktopOpens = false;
    // Failed is distinct from NoProgram: a link offers no editor fallback.
    QCOMPARE(ShellOpenDocument(QStringLiteral("open"), QStringLiteral("https://example.de"), true), ShellOpenResult::Failed);
}

void TestShellOpen::programFileIsStarted()
{
    test::ProgramHome home;
    RecordedServices services;
    const QString program = home.filePath(QStringLiteral("Werkzeug.EXE"));
    writeFile(program, "MZ");
    OpenWithShell(program);
    // The program file is started directly with no arguments and is not handed to the desktop.
    QCOMPARE(services.started, QList<QStringList>{QStringList{program}});
    QVERIFY(services.opened.isEmpty());
}

// No recorder is installed here, so RunProgram really starts a process and waits for it to end.
void TestShellOpen::runProgramWaitsForTheEnd()
{
    test::ProgramHome home;
    const QString marker = home.filePath(QStringLiteral("mit leer zeichen"));
    // The argument reaches the program as it is: no shell splits or expands it.
    QVERIFY(RunProgram(QStringLiteral("/usr/bin/touch"), {marker}, true));
    QVERIFY(QFileInfo::exists(marker));
    // A program that does not exist gives false.
    QVERIFY(!RunProgram(home.filePath(QStringLiteral("gibt es nicht")), {}, true));
}

void TestShellOpen::labelLinksOpenThroughTheShell()
{
    test::ProgramHome home;
    RecordedServices services;
    HtmlLabel label(QStringLiteral("Siehe <A href=\"https://example.de/hilfe\">Hilfe</A>"));
    // The accessible name is the label's text without its markup.
    QCOMPARE(label.accessibleName(), QStringLiteral("Siehe Hilfe"));
    Q_EMIT label.linkActivated(QStringLiteral("https://example.de/hilfe"));
    QCOMPARE(services.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.de/hilfe"))});

    // With link opening off, a further activation reaches no service and the count stays at 1.
    label.setOpensLinks(false);
    Q_EMIT label.linkActivated(QStringLiteral("https://example.de/hilfe"));
    QCOMPARE(services.opened.size(), 1);
}

void TestShellOpen::messageBoxLinkClosesTheBox()
{
    test::ProgramHome home;
    RecordedServices services;
    const QString folder = home.path() + QStringLiteral("/PDF");
    QDir().mkpath(folder);
    HtmlMessageBox box;
    box.prepareMessage(QStringLiteral("<A href=\"file://%1\">Klicken Sie hier</A>").arg(folder), {}, {});
    box.show();
    // The emits below rely on the box's label having the object name "HTMLabel".
    auto *text = box.findChild<HtmlLabel *>(QStringLiteral("HTMLabel"));
    // A target that is no link does nothing.
    Q_EMIT text->linkActivated(QStringLiteral("nur Text"));
    QVERIFY(box.isVisible());
    QVERIFY(services.opened.isEmpty());
    Q_EMIT text->linkActivated(QStringLiteral("file://") + folder);
    QCOMPARE(services.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    QVERIFY(box.closedByLink());
    // A box closed by a link reports Rejected, like a cancel; only closedByLink() tells the two
    // apart.
    QCOMPARE(box.result(), int(QDialog::Rejected));
    QVERIFY(!box.isVisible());
}

// Provides the application object and main function that the widget tests need.
QTEST_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
