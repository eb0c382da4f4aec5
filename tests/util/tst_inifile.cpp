// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/cp1252.h"
#include "util/error.h"
#include "util/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace prov;

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new temporary folder for each test function; the file at m_path does not exist until a
        // test writes it.
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("TEST.INI"));
    }

    // Every one of the 256 byte values must come back unchanged from fromCp1252 and toCp1252,
    // including those that Windows-1252 leaves unassigned.
    void cp1252EveryByteSurvives()
    {
        QByteArray bytes;
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
        QCOMPARE(toCp1252(fromCp1252(bytes)), bytes);
    }

    void cp1252Characters()
    {
        QCOMPARE(fromCp1252("\x80\x84\x93\xe4\xdf"), QStringLiteral("\u20AC\u201E\u201C\u00E4\u00DF"));
        // The literal is split after \xdf because "e" is a hex digit and would otherwise join the
        // escape sequence.
        QCOMPARE(toCp1252(QStringLiteral("Gr\u00FC\u00DFe \u20AC \u2030")), QByteArray("Gr\xfc\xdf" "e \x80 \x89"));
        // Not representable: one '?' per character, also outside the basic plane.
        QCOMPARE(toCp1252(QStringLiteral("a\u2192b\U0001F600c")), QByteArray("a?b?c"));
    }

    void umlautsAndEuroAreStoredAsWindows1252()
    {
        // The section name with an umlaut is stored as a single byte, and reading with the key in
        // lowercase still finds "Zeichen".
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("W\u00C4HRUNG"), QStringLiteral("Zeichen"), QStringLiteral("Gr\u00FC\u00DFe \u20AC"));
        ini.save();
        QCOMPARE(fileBytes(), QByteArray("[W\xc4HRUNG]\nZeichen=Gr\xfc\xdf" "e \x80\n"));
        const IniFile again(m_path);
        QCOMPARE(again.readString(QStringLiteral("W\u00C4HRUNG"), QStringLiteral("zeichen")), QStringLiteral("Gr\u00FC\u00DFe \u20AC"));
    }

    void sectionsAndKeysIgnoreCase()
    {
        // Lookups ignore letter case, and writing under another spelling updates the existing key
        // while the file keeps its own spelling.
        writeFile("[Mode]\nTFProvMain.Width=900\n");
        IniFile ini(m_path);
        QVERIFY(ini.hasKey(QStringLiteral("MODE"), QStringLiteral("tfprovmain.width")));
        QCOMPARE(ini.readInteger(QStringLiteral("mode"), QStringLiteral("TFPROVMAIN.WIDTH"), 1), 900);
        ini.writeInteger(QStringLiteral("MODE"), QStringLiteral("tfprovmain.width"), 1000);
        ini.save();
        QCOMPARE(fileBytes(), QByteArray("[Mode]\nTFProvMain.Width=1000\n"));
    }

    void othersAndTheirOrderAreKept()
    {
        // Comment, blank line and section order survive; a new key goes to the end of its section
        // and a new section to the end of the file.
        writeFile("; Kommentar\n[B]\nx=1\n\n[A]\ny=2\nz=3\n");
        IniFile ini(m_path);
        QCOMPARE(ini.sections(), QStringList({QStringLiteral("B"), QStringLiteral("A")}));
        ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("9"));
        ini.writeString(QStringLiteral("A"), QStringLiteral("neu"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("0"));
        ini.save();
        const IniFile again(m_path);
        QCOMPARE(again.sections(), QStringList({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
        QCOMPARE(again.keys(QStringLiteral("A")), QStringList({QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("neu")}));
        QCOMPARE(again.readString(QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(again.readString(QStringLiteral("A"), QStringLiteral("y")), QStringLiteral("9"));
        QVERIFY(fileBytes().startsWith("; Kommentar\n"));
    }

    void windowsLineBreaksAreKept()
    {
        // In a file with CRLF line ends, the added line ends with CRLF too.
        writeFile("[A]\r\nx=1\r\n");
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
        ini.save();
        QCOMPARE(fileBytes(), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
    }

    void integers_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        // Hexadecimal with 0x and surrounding blanks are read; text, fractions, empty values and
        // numbers beyond int range give the default -1.
        QTest::newRow("decimal") << QByteArray("12") << 12;
        QTest::newRow("negative") << QByteArray("-12") << -12;
        QTest::newRow("hexadecimal") << QByteArray("0x1F") << 31;
        QTest::newRow("blanks") << QByteArray("  7  ") << 7;
        QTest::newRow("text") << QByteArray("abc") << -1;
        QTest::newRow("fraction") << QByteArray("1.5") << -1;
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("too large") << QByteArray("99999999999") << -1;
    }

    void integers()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        writeFile("[S]\nk=" + stored + "\n");
        const IniFile ini(m_path);
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), -1), expected);
        // A missing key also gives the default.
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("missing"), -1), -1);
    }

    void booleans()
    {
        // 0 reads as false and other numbers as true; the text row passes true as default and
        // expects true.
        writeFile("[S]\nnull=0\none=1\nfive=5\ntext=ja\n");
        const IniFile ini(m_path);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("null"), true), false);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("one"), false), true);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("five"), false), true);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("text"), true), true);
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("missing"), false), false);
        IniFile written(m_path);
        // Writing false stores "0".
        written.writeBool(QStringLiteral("S"), QStringLiteral("one"), false);
        written.save();
        QCOMPARE(IniFile(m_path).readString(QStringLiteral("S"), QStringLiteral("one")), QStringLiteral("0"));
    }

    void missingFileReadsEmptyAndSaveCreatesIt()
    {
        // Opening a missing file neither fails nor creates it; reads give the defaults until save
        // writes the file.
        IniFile ini(m_path);
        QVERIFY(ini.sections().isEmpty());
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(!QFile::exists(m_path));
        ini.writeInteger(QStringLiteral("A"), QStringLiteral("x"), 5);
        ini.save();
        QCOMPARE(IniFile(m_path).readInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 5);
    }

    void lineBreaksInValuesCannotBreakTheFile()
    {
        IniFile ini(m_path);
        // Line breaks in a value are stored as single blanks, so "\r\n" becomes one blank and
        // "[B]" cannot start a section.
        ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("eins\r\nzwei\n[B]"));
        ini.save();
        const IniFile again(m_path);
        QCOMPARE(again.sections(), QStringList{QStringLiteral("A")});
        QCOMPARE(again.readString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("eins zwei [B]"));
    }

    void saveFailureRaises()
    {
        // Saving into a folder that does not exist must raise Error.
        IniFile ini(m_dir->filePath(QStringLiteral("fehlt/TEST.INI")));
        ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(Error, ini.save());
    }

    void unreadableFileIsNeverOverwritten()
    {
        // A folder where the file should be: it exists but cannot be read as a file.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("TEST.INI")));
        // Reading falls back to defaults, saving must raise Error, and the folder standing at the
        // file's path must be left as it is.
        IniFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
        ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(Error, ini.save());
        QVERIFY(QFileInfo(m_path).isDir());
    }

private:
    // Writes raw bytes, so tests control line ends and encoding exactly; a failed QVERIFY returns
    // from this helper only.
    void writeFile(const QByteArray &bytes)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // An empty array when the file cannot be opened.
    QByteArray fileBytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Replaced in init, which removes the previous test's folder and files with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
