// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "programhome.h"
#include "util/usermode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace prov;

// Tests the per-user settings store. The Read and Write functions for integers, booleans and
// strings keep key=value lines in the MODE section of UserMode.INI. That file sits in the program
// home, or in a folder passed as third argument. A read returns the default when the key or file
// is missing; with the last argument true, it also writes the value back. Keys match in any letter
// case, an empty key is ignored, and the tested read and write failures fall back to the default
// without error.
class TestUserMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_home = std::make_unique<test::ProgramHome>(); }

    void cleanup() { m_home.reset(); }

    void missingFileGivesDefaultAndCreatesNothing()
    {
        // A plain read does not create the store, even when the key is missing.
        QCOMPARE(ReadUserModeInteger(QStringLiteral("TFProvMain.Width"), 800), 800);
        QVERIFY(!QFile::exists(storePath()));
    }

    void writeBackCreatesTheKey()
    {
        // With write-back, the missing key is stored with its default under a MODE header, using
        // LF line ends.
        QCOMPARE(ReadUserModeInteger(QStringLiteral("TFProvMain.Width"), 800, {}, true), 800);
        QCOMPARE(fileText(), QStringLiteral("[MODE]\nTFProvMain.Width=800\n"));
        // A stored value wins over the default and is written back unchanged.
        QCOMPARE(ReadUserModeInteger(QStringLiteral("TFProvMain.Width"), 640, {}, true), 800);
        QCOMPARE(fileText(), QStringLiteral("[MODE]\nTFProvMain.Width=800\n"));
    }

    void integers()
    {
        // Negative values round-trip, and the key is found in any letter case.
        WriteUserModeInteger(QStringLiteral("TFProvMain.left"), -20);
        QCOMPARE(ReadUserModeInteger(QStringLiteral("TFProvMain.left"), 0), -20);
        QCOMPARE(ReadUserModeInteger(QStringLiteral("tfprovmain.LEFT"), 0), -20);
        // A stored hexadecimal value is read as its number, while text that is not a number yields
        // the default.
        writeFile("[MODE]\nHex=0x10\nText=breit\n");
        QCOMPARE(ReadUserModeInteger(QStringLiteral("Hex"), 0), 16);
        QCOMPARE(ReadUserModeInteger(QStringLiteral("Text"), 7), 7);
    }

    void booleans()
    {
        // Booleans are stored as 1 and 0, and keys appear in the order they were first written.
        WriteUserModeBool(QStringLiteral("TFGridPrinterClass1"), true);
        WriteUserModeBool(QStringLiteral("TFGridPrinterClass2"), false);
        QCOMPARE(fileText(), QStringLiteral("[MODE]\nTFGridPrinterClass1=1\nTFGridPrinterClass2=0\n"));
        QCOMPARE(ReadUserModeBool(QStringLiteral("TFGridPrinterClass1"), false), true);
        QCOMPARE(ReadUserModeBool(QStringLiteral("TFGridPrinterClass2"), true), false);
        QCOMPARE(ReadUserModeBool(QStringLiteral("TFGridPrinterClass3"), true), true);
        // A missing boolean written back with default true is stored as 1.
        QCOMPARE(ReadUserModeBool(QStringLiteral("TFGridPrinterClass.AutoSizeGridOff"), true, {}, true), true);
        QVERIFY(fileText().contains(QStringLiteral("TFGridPrinterClass.AutoSizeGridOff=1")));
    }

    void strings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        // Each stored string is enclosed in double quotes with inner quotes doubled. Reading
        // undoes both steps, so blanks, commas and quotes survive.
        QTest::newRow("plain") << "TAHOMA,10,clblack,bold" << "\"TAHOMA,10,clblack,bold\"";
        QTest::newRow("inner quotes") << "Er sagte \"Hallo\"" << "\"Er sagte \"\"Hallo\"\"\"";
        QTest::newRow("blanks around") << "  x  " << "\"  x  \"";
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("umlaut") << "C:/Programme/Editor f\u00FCr alle.exe" << "\"C:/Programme/Editor f\u00FCr alle.exe\"";
    }

    void strings()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        WriteUserModeString(QStringLiteral("Shell.External.Editor"), value);
        QCOMPARE(fileText(), QStringLiteral("[MODE]\nShell.External.Editor=") + stored + QLatin1Char('\n'));
        QCOMPARE(ReadUserModeString(QStringLiteral("Shell.External.Editor"), QStringLiteral("d")), value);
    }

    void storedStringsWithoutEnclosingQuotes()
    {
        // Without an opening quote, a value is read as it stands. A quoted value ends at its
        // closing quote, and an open quote with no close takes the rest of the line.
        writeFile("[MODE]\nPlain=abc\nInner=ab\"c\nTail=\"ab\"cd\nOpen=\"abc\n");
        QCOMPARE(ReadUserModeString(QStringLiteral("Plain"), {}), QStringLiteral("abc"));
        QCOMPARE(ReadUserModeString(QStringLiteral("Inner"), {}), QStringLiteral("ab\"c"));
        QCOMPARE(ReadUserModeString(QStringLiteral("Tail"), {}), QStringLiteral("ab"));
        QCOMPARE(ReadUserModeString(QStringLiteral("Open"), {}), QStringLiteral("abc"));
        // For a missing key the default is returned unchanged, quotes included.
        QCOMPARE(ReadUserModeString(QStringLiteral("Missing"), QStringLiteral("\"d\"")), QStringLiteral("\"d\""));
    }

    void stringWriteBackQuotesTheDefault()
    {
        // With write-back, the default is stored in the same quoted form that WriteUserModeString
        // uses.
        QCOMPARE(ReadUserModeString(QStringLiteral("TFGridPrinterClass.Text.Default.Font"), QStringLiteral("TAHOMA,10,clblack,bold"),
                                    {}, true),
                 QStringLiteral("TAHOMA,10,clblack,bold"));
        QCOMPARE(fileText(), QStringLiteral("[MODE]\nTFGridPrinterClass.Text.Default.Font=\"TAHOMA,10,clblack,bold\"\n"));
    }

    void emptyKeyDoesNothing()
    {
        // Every call with an empty key returns its default, even with write-back, and the store
        // file is not created.
        WriteUserModeInteger(QString(), 5);
        WriteUserModeString(QString(), QStringLiteral("x"));
        QCOMPARE(ReadUserModeInteger(QString(), 7, {}, true), 7);
        QCOMPARE(ReadUserModeBool(QString(), true, {}, true), true);
        QCOMPARE(ReadUserModeString(QString(), QStringLiteral("d"), {}, true), QStringLiteral("d"));
        QVERIFY(!QFile::exists(storePath()));
    }

    void otherSectionsAndKeysAreKept()
    {
        // Rewriting one key keeps other sections, other keys and the order of lines.
        writeFile("[OTHER]\nx=1\n[MODE]\nA=1\nB=2\n");
        WriteUserModeInteger(QStringLiteral("A"), 3);
        QCOMPARE(fileText().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({"[OTHER]", "x=1", "[MODE]", "A=3", "B=2"}));
    }

    void givenFolder()
    {
        QTemporaryDir other;
        // With a folder given, the store goes there and the program home's file stays absent. A
        // read without a folder therefore sees nothing.
        WriteUserModeInteger(QStringLiteral("K"), 4, other.path());
        QVERIFY(!QFile::exists(storePath()));
        QCOMPARE(ReadUserModeInteger(QStringLiteral("K"), 0, other.path()), 4);
        QCOMPARE(ReadUserModeInteger(QStringLiteral("K"), 0), 0);
    }

    void existingFileInOtherLetterCase()
    {
        // A store file named in a different letter case is read, and it is updated in place
        // instead of a second file being created under the standard name.
        const QString upper = m_home->filePath(QStringLiteral("USERMODE.INI"));
        QFile file(upper);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MODE]\nK=9\n");
        file.close();
        QCOMPARE(ReadUserModeInteger(QStringLiteral("K"), 0), 9);
        WriteUserModeInteger(QStringLiteral("K"), 10);
        QVERIFY(!QFile::exists(storePath()));
        QCOMPARE(ReadUserModeInteger(QStringLiteral("K"), 0), 10);
    }

    void failuresAreSwallowed()
    {
        // Writing into a folder that does not exist fails quietly. The folder is not created, even
        // by a read with write-back.
        const QString missingFolder = m_home->filePath(QStringLiteral("gibt/es/nicht"));
        WriteUserModeInteger(QStringLiteral("K"), 1, missingFolder);
        QCOMPARE(ReadUserModeInteger(QStringLiteral("K"), 5, missingFolder, true), 5);
        QVERIFY(!QDir(missingFolder).exists());

        // The explicit length keeps the embedded zero byte in the array. These bytes do not form
        // proper INI text, yet the read still returns the default.
        writeFile(QByteArray("\xff\xfe\x00\x01garbage[[[\n=\n", 17));
        QCOMPARE(ReadUserModeInteger(QStringLiteral("K"), 6), 6);
    }

private:
    // The store's standard name, in this exact letter case, directly in the program home.
    QString storePath() const { return m_home->filePath(QStringLiteral("UserMode.INI")); }

    void writeFile(const QByteArray &bytes)
    {
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Reading as Latin-1 maps each byte to one character, which keeps comparisons exact. A missing
    // file reads as empty.
    QString fileText() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    std::unique_ptr<test::ProgramHome> m_home;
};

QTEST_GUILESS_MAIN(TestUserMode)
#include "tst_usermode.moc"
