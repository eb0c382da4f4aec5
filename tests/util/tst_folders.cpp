// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programhome.h"
#include "util/error.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace prov;

class TestFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh test::ProgramHome before each test function, released again by cleanup.
    void init() { m_home = std::make_unique<test::ProgramHome>(); }

    void cleanup() { m_home.reset(); }

    void programFolder()
    {
        // While the home is in place the program folder is its path with a trailing slash; with
        // the home environment variable removed it falls back to the executable's folder.
        QCOMPARE(ProgramFolder(), m_home->path() + QLatin1Char('/'));
        qunsetenv("ZONTU_HOME");
        QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    }

    // An installed program's folder is not writable: its INI files live in the user's configuration folder,
    // filled from the installed defaults without replacing what the user already has.
    void installedProgramUsesUserFolder()
    {
        // Builds an installed layout under a temporary root: usr/bin as the executable's folder
        // and a defaults folder holding an INI file, a menu file and a help subfolder.
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("usr/share/provisions/defaults/provhlp"))));
        // QVERIFY and QCOMPARE inside the lambda return from the lambda only; a failure is still
        // recorded for the test.
        const auto write = [](const QString &path, const QByteArray &content) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        };
        write(root.filePath(QStringLiteral("usr/share/provisions/defaults/TOVIK.INI")), "[OTHER]\nGLOBAL1=Zontu\n");
        write(root.filePath(QStringLiteral("usr/share/provisions/defaults/ZS.MNU")), "/usr/bin/provisions;Tessaru.\n");
        write(root.filePath(QStringLiteral("usr/share/provisions/defaults/provhlp/provhlp.html")), "<html></html>");
        const QString config = root.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config + QStringLiteral("/zontu")));
        // A menu file the user already has, which the installed default must not replace.
        write(config + QStringLiteral("/zontu/ZS.MNU"), "mine;Eigenes\n");
        // Points the user configuration folder into the temporary root; it is removed right after
        // the call so a failed check cannot leave it set.
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());

        // Passes the folder the executable would be in; the expected result is a subfolder of the
        // configuration folder, not the executable's folder.
        const QString folder = ProgramFolderOf(root.filePath(QStringLiteral("usr/bin")));
        qunsetenv("XDG_CONFIG_HOME");

        QCOMPARE(folder, config + QStringLiteral("/zontu/"));
        // The defaults are copied, including the help subfolder, while the user's own menu keeps
        // its content.
        QVERIFY(QFile::exists(folder + QStringLiteral("TOVIK.INI")));
        QVERIFY(QFile::exists(folder + QStringLiteral("provhlp/provhlp.html")));
        QFile menu(folder + QStringLiteral("ZS.MNU"));
        QVERIFY(menu.open(QIODevice::ReadOnly));
        QCOMPARE(menu.readAll(), QByteArray("mine;Eigenes\n"));
        // A build tree has no installed defaults: the executable's folder is the program folder.
        QCOMPARE(ProgramFolderOf(root.filePath(QStringLiteral("config"))), config + QLatin1Char('/'));
    }

    void trailingSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Empty stays empty, the root keeps a single slash, and any other path, also a relative
        // one, ends with exactly one separator.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("folder") << "/opt/zontu" << "/opt/zontu/";
        QTest::newRow("with separator") << "/opt/zontu/" << "/opt/zontu/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("relative") << "PLUGINS" << "PLUGINS/";
    }

    void trailingSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(IncludeTrailingSeparator(path), expected);
    }

    void forceFolders()
    {
        // Creates the whole chain of folders; the second call on existing folders must not fail,
        // while an empty path raises Error.
        const QString deep = m_home->filePath(QStringLiteral("a/b/c"));
        ForceFolders(deep);
        QVERIFY(FolderExists(deep));
        ForceFolders(deep);
        QVERIFY_THROWS_EXCEPTION(Error, ForceFolders(QString()));
        // A plain file blocks the path below it, so creating a folder there must fail.
        QFile blocker(m_home->filePath(QStringLiteral("datei")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            ForceFolders(m_home->filePath(QStringLiteral("datei/unter")));
            QFAIL("a folder below a file was created");
        } catch (const Error &error) {
            // The message names the folder and why it cannot be made.
            QCOMPARE(error.message(), QStringLiteral("Das Verzeichnis kann nicht erstellt werden: %1 (%2 ist kein Ordner)")
                                          .arg(m_home->filePath(QStringLiteral("datei/unter")), m_home->filePath(QStringLiteral("datei"))));
        }
        // FolderExists is false for a file and for an empty path.
        QVERIFY(!FolderExists(m_home->filePath(QStringLiteral("datei"))));
        QVERIFY(!FolderExists(QString()));
    }

    void resolveProgramFile()
    {
        QFile file(m_home->filePath(QStringLiteral("hier.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An existing path comes back unchanged, while a relative name is resolved against the
        // program folder even when no such file exists.
        QCOMPARE(ResolveProgramFile(file.fileName()), file.fileName());
        QCOMPARE(ResolveProgramFile(QStringLiteral("provhlp/provhlp.html")), ProgramFolder() + QStringLiteral("provhlp/provhlp.html"));
    }

    void fileInFolderIgnoresLetterCase()
    {
        const QString folder = ProgramFolder();
        // Without a matching file the name comes back as given; once a file differing only in
        // letter case exists, its real name is returned.
        QCOMPARE(FileInFolder(folder, QStringLiteral("ALTEURO.INI")), folder + QStringLiteral("ALTEURO.INI"));
        QFile file(folder + QStringLiteral("AltEuro.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(FileInFolder(folder, QStringLiteral("ALTEURO.INI")), folder + QStringLiteral("AltEuro.ini"));
    }

    void pluginTempFolderIsCreated()
    {
        // The plugin temporary folder lies below the program folder and is created by the call.
        const QString folder = PluginTempFolder();
        QCOMPARE(folder, ProgramFolder() + QStringLiteral("PLUGINS/TMP/"));
        QVERIFY(FolderExists(folder));
    }

    void windowsTempFolder()
    {
        // The system temporary folder with a trailing slash.
        QCOMPARE(WindowsTempFolder(), QDir::tempPath() + QLatin1Char('/'));
    }

    void linkText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("link");
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("https any case") << "HTTPS://example.org" << true;
        QTest::newRow("www") << "www.example.org" << true;
        QTest::newRow("ftp host") << "ftp.example.org" << true;
        QTest::newRow("mailto") << "MailTo:info" << true;
        QTest::newRow("news") << "news:de.comp" << true;
        QTest::newRow("address") << "info@example.org" << true;
        QTest::newRow("at anywhere") << "C:/a@b/datei.txt" << true;
        QTest::newRow("file") << "C:/Daten/rechnung.pdf" << false;
        QTest::newRow("scheme later") << "see http://x" << false;
        QTest::newRow("empty") << "" << false;
    }

    void linkText()
    {
        QFETCH(QString, text);
        QFETCH(bool, link);
        QCOMPARE(IsLinkText(text), link);
    }

private:
    // Owned through a pointer so init and cleanup can make and drop a fresh home for each test
    // function.
    std::unique_ptr<test::ProgramHome> m_home;
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
