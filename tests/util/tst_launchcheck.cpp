// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programhome.h"
#include "util/branding.h"
#include "util/launchcheck.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace prov;

namespace {
// Tests the launch gate and menu registration. CheckLaunch takes the process arguments and the
// program path and returns a LaunchDecision with a kind and a message. RegisterInSuiteMenu edits
// the ZS.MNU menu file in the test program home. Before every test, init creates a new
// test::ProgramHome and reads branding, so SuiteName reflects whatever TOVIK.INI that home holds;
// cleanup drops the home again. A start needs a directory, a server type and a release number in
// the arguments. The exact word INSTALL instead registers a "path;Tessaru." menu line and returns
// Registered.
const QString kProgram = QStringLiteral("/opt/zontu/provisions");
// Every refused start that lacks a usable argument set carries this message. The failed-install
// case expects it at the end of a longer message.
const QString kStartMessage = QStringLiteral("Starten Sie das Programm \u00FCber zus\u00E4tzlich > Tessaru.");
} // namespace

class TestLaunchCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The home is created before branding is read, so ReadBranding sees the new home.
        // SuiteName then takes the default unless a test writes TOVIK.INI and reads branding
        // again.
        m_home = std::make_unique<test::ProgramHome>();
        ReadBranding();
    }

    // Resetting the pointer destroys this test's home before the next init creates another.
    void cleanup() { m_home.reset(); }

    void decision_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The release message names the suite read by ReadBranding and the minimum release. With
        // default branding the rows expect the default suite name and 12340. The blank before the
        // comma is part of the expected text.
        const QString releaseMessage = QStringLiteral("Das Programm ben\u00F6tigt mindestens Zontu , Release 12340");
        // Fewer than four entries in total (program plus three) is refused with the start message.
        // So is an empty directory or an empty server type.
        QTest::newRow("no arguments") << QStringList{kProgram} << int(LaunchDecision::Refused) << kStartMessage;
        QTest::newRow("two arguments") << QStringList{kProgram, "/daten", "1"} << int(LaunchDecision::Refused) << kStartMessage;
        QTest::newRow("empty server type") << QStringList{kProgram, "/daten", "", "12340"} << int(LaunchDecision::Refused)
                                           << kStartMessage;
        QTest::newRow("empty directory") << QStringList{kProgram, "", "1", "12340"} << int(LaunchDecision::Refused) << kStartMessage;
        // 12339 is one below the release accepted in the "minimum release" row, which pins the
        // boundary at 12340. A release that is not a number also gets the release message rather
        // than the start message.
        QTest::newRow("release too old") << QStringList{kProgram, "/daten", "1", "12339"} << int(LaunchDecision::Refused)
                                         << releaseMessage;
        QTest::newRow("release not a number") << QStringList{kProgram, "/daten", "1", "neu"} << int(LaunchDecision::Refused)
                                              << releaseMessage;
        // Proceed carries an empty message. The server type may be "1" or "0"; both pass.
        QTest::newRow("minimum release") << QStringList{kProgram, "/daten", "1", "12340"} << int(LaunchDecision::Proceed) << "";
        QTest::newRow("newer release") << QStringList{kProgram, "/daten", "0", "13000"} << int(LaunchDecision::Proceed) << "";
        // Only the upper-case word INSTALL registers. "install" falls through to the normal
        // argument check and, with too few arguments, is refused.
        QTest::newRow("install is case-sensitive") << QStringList{kProgram, "install"} << int(LaunchDecision::Refused)
                                                   << kStartMessage;
    }

    void decision()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, message);
        // The second argument is the program path that registration would write into the menu
        // line.
        const LaunchDecision result = CheckLaunch(arguments, kProgram);
        QCOMPARE(int(result.kind), kind);
        QCOMPARE(result.message, message);
        // No row here contains INSTALL, so none of them may create the menu file as a side effect.
        QVERIFY(!QFile::exists(menuPath()));
    }

    void releaseMessageNamesTheSuite()
    {
        // The INI is written with CRLF line ends and a single non-ASCII byte. The comparison below
        // shows that byte read back as one character. GLOBAL1 in section OTHER supplies the suite
        // name.
        writeFile(m_home->filePath(QStringLiteral("TOVIK.INI")), "[OTHER]\r\nGLOBAL1=B\xfcrosuite\r\n");
        ReadBranding();
        QCOMPARE(SuiteName(), QStringLiteral("B\u00FCrosuite"));
        // Release 100 is below the minimum, so the release message appears, now naming the suite
        // taken from the file.
        QCOMPARE(CheckLaunch({kProgram, "/daten", "1", "100"}, kProgram).message,
                 QStringLiteral("Das Programm ben\u00F6tigt mindestens B\u00FCrosuite , Release 12340"));
    }

    void brandingDefaults()
    {
        // An empty GLOBAL1 value and a missing TOVIK.INI both fall back to the default suite name.
        writeFile(m_home->filePath(QStringLiteral("TOVIK.INI")), "[OTHER]\nGLOBAL1=\n");
        ReadBranding();
        QCOMPARE(SuiteName(), QStringLiteral("Zontu"));
        QFile::remove(m_home->filePath(QStringLiteral("TOVIK.INI")));
        ReadBranding();
        QCOMPARE(SuiteName(), QStringLiteral("Zontu"));
    }

    void installCreatesTheMenuFile()
    {
        // The expected bytes show that registering writes exactly one LF-terminated line, made of
        // the program path, a semicolon and the caption.
        QCOMPARE(int(CheckLaunch({kProgram, "INSTALL"}, kProgram).kind), int(LaunchDecision::Registered));
        QCOMPARE(readFile(menuPath()), QByteArray("/opt/zontu/provisions;Tessaru.\n"));
    }

    void installReplacesOnlyItsOwnLine()
    {
        // The file uses CRLF, has a line with no semicolon and holds a non-ASCII byte. The second
        // line's caption matches "Tessaru." only once the blanks around it are trimmed.
        writeFile(menuPath(), "C:\\Fibu\\fibu.exe;Finanzbuchhaltung\r\nC:\\Alt\\prov.exe; Tessaru. \r\nohne Trenner\r\n"
                              "C:\\Kasse.exe;Kasse \xe4\r\n");
        QCOMPARE(int(CheckLaunch({kProgram, "INSTALL"}, kProgram).kind), int(LaunchDecision::Registered));
        // Only the matching line changes: its path becomes kProgram and its caption loses the
        // blanks. Every other line, including its CRLF end, passes through byte for byte.
        const QByteArray expected = "C:\\Fibu\\fibu.exe;Finanzbuchhaltung\r\n/opt/zontu/provisions;Tessaru.\r\nohne Trenner\r\n"
                                    "C:\\Kasse.exe;Kasse \xe4\r\n";
        QCOMPARE(readFile(menuPath()), expected);
        // A second INSTALL finds its own line already present and leaves the file identical, so
        // repeated registration adds no duplicates.
        QCOMPARE(int(CheckLaunch({kProgram, "INSTALL"}, kProgram).kind), int(LaunchDecision::Registered));
        QCOMPARE(readFile(menuPath()), expected);
    }

    void installAppendsWhenNoLineMatches()
    {
        // "Tessaru" without the point does not match the caption "Tessaru.". No line is replaced,
        // and a new LF-terminated line is appended after the existing ones.
        writeFile(menuPath(), "C:\\Fibu\\fibu.exe;Finanzbuchhaltung\nC:\\x.exe;Tessaru\n");
        // Called directly here; true means the menu file was written.
        QVERIFY(RegisterInSuiteMenu(kProgram, QStringLiteral("Tessaru.")));
        QCOMPARE(readFile(menuPath()),
                 QByteArray("C:\\Fibu\\fibu.exe;Finanzbuchhaltung\nC:\\x.exe;Tessaru\n/opt/zontu/provisions;Tessaru.\n"));
    }

    void captionsLongerThan200CharactersAreCut()
    {
        // "Tessaru." is 8 bytes, plus 192 'x', which makes the caption exactly 200 bytes.
        const QByteArray caption = "Tessaru." + QByteArray(200 - 8, 'x');
        // The stored caption carries three extra bytes. The line is still replaced rather than
        // appended, so the match looks only at the first 200 characters.
        writeFile(menuPath(), "C:\\x.exe;" + caption + "yyy\n");
        QVERIFY(RegisterInSuiteMenu(kProgram, QString::fromLatin1(caption)));
        QCOMPARE(readFile(menuPath()), "/opt/zontu/provisions;" + caption + "\n");
    }

    void failedInstallGoesOnAsNormalStart()
    {
        // A directory under the menu file's name cannot be opened as a file for writing, which
        // forces registration to fail.
        QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("ZS.MNU")));
        const LaunchDecision result = CheckLaunch({kProgram, "INSTALL"}, kProgram);
        // A failed INSTALL does not return Registered. It is handled like a start without valid
        // arguments and refused.
        QCOMPARE(int(result.kind), int(LaunchDecision::Refused));
        // The refusal first says which file could not be written, and why.
        QVERIFY2(result.message.startsWith(QStringLiteral("Die Datei %1 kann nicht").arg(menuPath())), qPrintable(result.message));
        // The file error and the start message are joined by an HTML line break.
        QVERIFY(result.message.endsWith(QStringLiteral("<BR>") + kStartMessage));
    }

private:
    // The menu file lives directly in the program home under this exact upper-case name.
    QString menuPath() const { return m_home->filePath(QStringLiteral("ZS.MNU")); }

    // Overwrites the file with the raw bytes, so tests control line ends and encoding exactly.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing or unreadable file reads as an empty array, so tests can compare contents without
    // checking existence first.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Created in init and destroyed in cleanup, so each test function has its own home.
    std::unique_ptr<test::ProgramHome> m_home;
};

QTEST_GUILESS_MAIN(TestLaunchCheck)
#include "tst_launchcheck.moc"
