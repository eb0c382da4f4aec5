// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/atomicfile.h"
#include "util/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace prov;

namespace {

// Returns the whole content, or the marker text when the file cannot be opened, so a missing file
// fails a comparison with a readable value instead of an empty array that would look like an empty
// file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY and QCOMPARE return from this helper only, not from the calling test; a failed check is
// still recorded against the running test function.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

/// A file-size limit for this process, as a full disk behaves: writes past it fail (no signal).
class FileSizeLimit
{
public:
    // Only the soft limit is lowered and the old values are kept, so the destructor can raise it
    // back. With SIGXFSZ ignored, a write past the limit fails with an error instead of the
    // process being stopped by the signal.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the old handler, so no write can cross the lowered limit while
    // the default signal action is back.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    // The disposition that std::signal returned, put back by the destructor.
    void (*m_handler)(int) = nullptr;
};

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The target file of every test; init gives it fresh old content before each test function and
    // data row.
    QString path() const { return m_dir.filePath(QStringLiteral("liste.csv")); }
    // Plain files in the temporary folder, so a helper file left beside the target shows up as an
    // extra entry.
    QStringList leftovers() const { return QDir(m_dir.path()).entryList(QDir::Files); }

private Q_SLOTS:
    // Each test starts from the same old content, so a test can tell whether the file was replaced
    // or kept.
    void init()
    {
        QFile::remove(path());
        writePlain(path(), "alte Liste\r\n");
    }

    void replacesWhole()
    {
        WriteFileAtomically(path(), "neu\r\n");
        QCOMPARE(readFile(path()), QByteArray("neu\r\n"));
        // After a successful write only the target remains; no temporary file is left in the
        // folder.
        QCOMPARE(leftovers(), QStringList{QStringLiteral("liste.csv")});
    }

    // The last buffered piece reaches the disk only in the final flush: a failure there must not
    // put a cut-off file in place of the old one.
    void failureInTheFinalFlushKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("lines") << true;
        QTest::newRow("whole") << false;
    }

    void failureInTheFinalFlushKeepsTheOldFile()
    {
        QFETCH(bool, streamed);
        // 60 KiB plus 10 KiB of tail gives 70 KiB, past the 64 KiB limit set below, so the body
        // fits and the complete content does not.
        const QByteArray big(60 * 1024, 'x');
        const QByteArray tail(10 * 1024, 'y');
        try {
            // The limit lives inside the try block, so it is lifted when the block is left, before
            // the checks that follow.
            FileSizeLimit limit(64 * 1024);
            if (streamed) {
                AtomicFile file(path());
                // One 60 KiB write, then ten 1 KiB pieces: the last pieces cross the limit and may
                // still be buffered when commit runs.
                file.write(big);
                for (int i = 0; i < 10; ++i)
                    file.write(tail.left(1024));
                file.commit();
            } else {
                WriteFileAtomically(path(), big + tail);
            }
            // Reached only when no Error was thrown.
            QFAIL("a file past the limit was reported as written");
        } catch (const Error &error) {
            // The message must start with the prefix naming the target path, and the next check
            // requires text after that prefix, that is, a reason.
            QVERIFY2(error.message().startsWith(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: ").arg(path())),
                     qPrintable(error.message()));
            QVERIFY2(error.message().size() > QStringLiteral("Die Datei %1 kann nicht geschrieben werden: ").arg(path()).size(),
                     "no reason given");
        }
        // Whichever way the write failed, the old content must be intact and no helper file may
        // remain.
        QCOMPARE(readFile(path()), QByteArray("alte Liste\r\n"));
        QCOMPARE(leftovers(), QStringList{QStringLiteral("liste.csv")});
    }

    void abandonedWriteKeepsTheOldFile()
    {
        {
            // The object is destroyed without commit, so the partial write must be dropped and the
            // target left as it was.
            AtomicFile file(path());
            file.write("halb");
        }
        QCOMPARE(readFile(path()), QByteArray("alte Liste\r\n"));
        QCOMPARE(leftovers(), QStringList{QStringLiteral("liste.csv")});
    }

    void folderThatCannotTakeTheFile()
    {
        // The subfolder is never created, so the target's folder does not exist.
        const QString missing = m_dir.filePath(QStringLiteral("fehlt/liste.csv"));
        try {
            WriteFileAtomically(missing, "x");
            QFAIL("written into a missing folder");
        } catch (const Error &error) {
            // The error must name the full target path.
            QVERIFY2(error.message().contains(missing), qPrintable(error.message()));
        }
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
