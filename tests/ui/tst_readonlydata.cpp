// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on a data directory the user may only read: it opens, says so once, shows rules and
// settlements, puts statements out to a writable folder and refuses every change before it starts.

#include "outputtesting.h"
#include "settlementscreenfixture.h"

#include "common/recordingmessages.h"
#include "ui/rules/rulelistscreen.h"
#include "ui/shell/tfprovmain.h"
#include "util/error.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <unistd.h>

using namespace prov;
using namespace prov::test;
using namespace prov::ui;

namespace {

// User and group id the switch below moves to; the real and effective ids both take it.
constexpr uid_t kNobody = 65534;

/// Acts as an ordinary user while it lives, so that file permissions hold (root ignores them); the
/// saved user id keeps the way back.
class ActingAsOrdinaryUser
{
public:
    ActingAsOrdinaryUser()
    {
        // A process that is not root is already bound by file permissions, so nothing is switched
        // and m_switched stays false.
        if (::geteuid() != 0)
            return;
        // The group goes first because once the effective user is no longer root the groups may
        // not be changed; the saved ids are set to 0, which is what lets the destructor switch
        // back.
        m_switched = ::setresgid(kNobody, kNobody, 0) == 0 && ::setresuid(kNobody, kNobody, 0) == 0;
    }
    ~ActingAsOrdinaryUser()
    {
        // Restores in the reverse order: the user first, since setting the groups back needs a
        // root effective user. If the way back fails the process stops rather than run later tests
        // under the wrong identity.
        if (m_switched && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0))
            qFatal("cannot return to the test's own user");
    }
    ActingAsOrdinaryUser(const ActingAsOrdinaryUser &) = delete;
    ActingAsOrdinaryUser &operator=(const ActingAsOrdinaryUser &) = delete;

    // True when permissions will bind the process: either the switch took place or it was never
    // root.
    bool holds() const { return m_switched || ::geteuid() != 0; }

private:
    bool m_switched = false;
};

// Permission sets handed to QFile::setPermissions: kReadOnly for everything under the data
// directory, kOpen for the program folder and the output folder so the switched user can write
// there.
const QFileDevice::Permissions kReadOnly = QFileDevice::Permissions(0x5555);
const QFileDevice::Permissions kOpen = QFileDevice::Permissions(0x7777);

/// Every file below \p folder with its content's hash: what must not change.
QStringList treeWithHashes(const QString &folder)
{
    QStringList tree;
    // Directories are listed too, so a directory created or removed also changes the result;
    // Hidden makes dot files count.
    QDirIterator files(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QByteArray hash;
        if (files.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        // Each entry is the path relative to folder, a space, then the hex SHA-256 of the content;
        // directories and files that cannot be opened have nothing after the space and compare by
        // name alone.
        tree.append(QDir(folder).relativeFilePath(path) + QLatin1Char(' ') + QString::fromLatin1(hash));
    }
    // Sorting removes the iterator's order, so two snapshots of an unchanged tree compare equal.
    tree.sort();
    return tree;
}

/// Makes the data directory and everything in it read-only, the program folder writable for anyone.
bool makeDataReadOnly(const TestDatabase &database)
{
    bool done = QFile::setPermissions(database.programDir(), kOpen);
    QDirIterator files(database.dataDir(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        done = QFile::setPermissions(files.next(), kReadOnly) && done;
    return QFile::setPermissions(database.dataDir(), kReadOnly) && done;
}

void makeDataWritable(const TestDatabase &database)
{
    // Runs in the reverse order of makeDataReadOnly, the directory before its contents; results go
    // unchecked, as this runs from cleanup as the test's own user.
    QFile::setPermissions(database.dataDir(), QFileDevice::Permissions(0x7700));
    QDirIterator files(database.dataDir(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::setPermissions(files.next(), QFileDevice::Permissions(0x7700));
}

} // namespace

// Each test gets a fresh fixture whose file tree init records and then makes read-only, and each
// test ends by checking that tree and its hashes again.
class TestReadOnlyData : public QObject
{
    Q_OBJECT

private:
    // Created anew in every init and released in cleanup once the permissions are set back.
    std::unique_ptr<SettlementScreenFixture> m_fixture;
    QStringList m_treeBefore;

    /// The fixture's data, its connection closed, made read-only.
    bool prepareReadOnlyData()
    {
        m_fixture = std::make_unique<SettlementScreenFixture>();
        if (!m_fixture->connection)
            return false;
        // The fixture's own connection is released before hashing and the permission change, so
        // each test opens the data itself through the read-only path.
        m_fixture->connection.reset();
        m_treeBefore = treeWithHashes(m_fixture->database.dataDir());
        return makeDataReadOnly(m_fixture->database);
    }

    bool dataUnchanged() const { return treeWithHashes(m_fixture->database.dataDir()) == m_treeBefore; }

private Q_SLOTS:
    void init()
    {
        // As root, a temporary ActingAsOrdinaryUser tries the switch and undoes it at once in its
        // destructor; if the switch fails, root would ignore the permissions, so the test is
        // skipped. The preparation itself runs as the test's own user.
        if (::geteuid() == 0 && !ActingAsOrdinaryUser().holds())
            QSKIP("running as root without the right to act as another user: the permissions would not hold");
        QVERIFY(prepareReadOnlyData());
    }

    void cleanup()
    {
        // m_fixture is null when init never reached prepareReadOnlyData.
        if (m_fixture)
            makeDataWritable(m_fixture->database);
        m_fixture.reset();
    }

    // The window opens the data for reading, says so once and in the status bar.
    void windowOpensReadOnlyAndSaysSoOnce()
    {
        RecordingMessageHandler messages;
        // Declared before the window, so the window is destroyed while still acting as the
        // ordinary user and the identity returns only afterwards.
        ActingAsOrdinaryUser user;
        TFProvMain window({QStringLiteral("provisions"), m_fixture->database.dataDir(), QStringLiteral("1"), QStringLiteral("12340")},
                          m_fixture->database.programDir() + QStringLiteral("/provisions"));
        QSignalSpy started(&window, &TFProvMain::startUpFinished);
        window.show();
        // Startup may finish after show(); waits up to 15 seconds for exactly one startUpFinished,
        // whose first argument must be true.
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QCOMPARE(started.first().first().toBool(), true);
        QVERIFY(window.connection());
        QCOMPARE(window.connection()->access(), Access::ReadOnly);
        QVERIFY2(window.statusText().startsWith(QStringLiteral("Verbunden mit ") + m_fixture->database.dataDir())
                     && window.statusText().contains(QStringLiteral("schreibgeschützt")),
                 qPrintable(window.statusText()));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(QStringLiteral("ist schreibgeschützt")), qPrintable(messages.shown.first()));

        // Each rule screen shows its rules without another word; nothing that changes them is usable.
        for (ScreenKind kind : {ScreenKind::Adressen, ScreenKind::Artikel, ScreenKind::Artikelgruppen}) {
            window.navigationButton(kind)->click();
            QTRY_VERIFY(window.currentScreen() && window.navigationButton(kind)->isChecked());
            auto *screen = qobject_cast<RuleListScreen *>(window.currentScreen());
            QVERIFY(screen);
            QVERIFY(screen->isReadOnly());
            // The delete, delete-all, store and store-into-all buttons must all be disabled.
            for (const char *button : {"fdel", "fdelall", "fok", "fallok"})
                QVERIFY2(!screen->findChild<QAbstractButton *>(QLatin1String(button))->isEnabled(), button);
        }
        // Back on the address screen, the grid must list the fixture's two addresses and the
        // screen changes must have raised no second message.
        window.navigationButton(ScreenKind::Adressen)->click();
        QTRY_VERIFY(window.navigationButton(ScreenKind::Adressen)->isChecked());
        auto *addresses = qobject_cast<RuleListScreen *>(window.currentScreen());
        QVERIFY(addresses);
        QTRY_COMPARE(addresses->findChild<DataGrid *>()->model()->rowCount(), 2); // Anna and Bert
        QCOMPARE(messages.shown.size(), 1);
        window.close();
        QVERIFY(dataUnchanged());
    }

    // The settlement lists and prints; each payout is refused before its question, with the reason.
    void settlementListsPrintsAndRefusesPayouts_data()
    {
        // Both the payout row and the take-back row click fs_currentPay; which one happens depends
        // on the order selected below.
        QTest::addColumn<QString>("button");
        QTest::newRow("Alles ausgezahlt") << QStringLiteral("FlatSpeedButton2");
        QTest::newRow("Auszahlung der Zeile") << QStringLiteral("fs_currentPay");
        QTest::newRow("Rücknahme der Zeile") << QStringLiteral("fs_currentPay");
    }

    void settlementListsPrintsAndRefusesPayouts()
    {
        QFETCH(QString, button);
        RecordingMessageHandler messages;
        // Any question would be answered yes, so a payout would go ahead if it got that far; the
        // test expects no question at all.
        messages.questionAnswers = {true, true};
        ScriptedOutputDialogs dialogs;
        QTemporaryDir output;
        // The temporary folder is opened to everyone so the switched user can write; the statement
        // goes to a pdf subfolder inside it.
        QVERIFY(QFile::setPermissions(output.path(), kOpen));
        dialogs.folderAnswer = output.filePath(QStringLiteral("pdf"));
        ActingAsOrdinaryUser user;
        SettlementScreenFixture &f = *m_fixture;
        f.connection = Connection::openLocation(f.database.dataDir(), Access::ReadOnly);
        TFProv4 &screen = f.openScreen(QString::number(f.anna));
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_all"), 2));
        const QStringList listed = f.listedNumbers();
        QCOMPARE(listed, (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
        const QStringList sums = f.sumLines();
        // 103 is paid out: its button takes the payout back.
        QVERIFY(f.selectOrder(QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("Rücknahme")) ? QStringLiteral("103")
                                                                                                                : QStringLiteral("102")));

        // The refusal must come before any question: none asked, one message naming the read-only
        // state, list and sums as before.
        QTest::mouseClick(f.child<QAbstractButton>(button), Qt::LeftButton);
        QCOMPARE(messages.questions, QStringList());
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(QStringLiteral("ist schreibgeschützt")), qPrintable(messages.shown.first()));
        QCOMPARE(f.listedNumbers(), listed);
        QCOMPARE(f.sumLines(), sums);

        // Printing still works: one output dialog, exactly one PDF in the chosen folder and no
        // further message.
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FPPrintList")), Qt::LeftButton);
        QCOMPARE(dialogs.outputDialogs, 1);
        QCOMPARE(QDir(dialogs.folderAnswer).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(screen.isVisible());
        // The screen is released before the connection it uses, and both before the hashes are
        // compared.
        f.screen.reset();
        f.connection.reset();
        QVERIFY(dataUnchanged());
    }

    // A write that reaches the table layer on a reading connection is refused before the engine sees it.
    void tableLayerRefusesWritesOfAReadingConnection()
    {
        ActingAsOrdinaryUser user;
        // Opened directly, without any screen, so the refusal has to come from the table layer.
        const std::unique_ptr<Connection> connection = Connection::openLocation(m_fixture->database.dataDir(), Access::ReadOnly);
        Table addresses(connection.get());
        addresses.setTableName(QStringLiteral("Adressen"));
        addresses.open();
        QVERIFY(!addresses.isEmpty());
        try {
            // edit, setString and post must end in an Error naming the read-only state; reaching
            // QFAIL means post went through.
            addresses.edit();
            addresses.fieldByName(QStringLiteral("NName")).setString(QStringLiteral("Geändert"));
            addresses.post();
            QFAIL("the change was not refused");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("ist schreibgeschützt")), qPrintable(error.message()));
        }
        try {
            // Taking a table lock must be refused the same way.
            LockTable(addresses);
            QFAIL("the lock was not refused");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("ist schreibgeschützt")), qPrintable(error.message()));
        }
        addresses.close();
        QVERIFY(dataUnchanged());
    }
};

QTEST_MAIN(TestReadOnlyData)
#include "tst_readonlydata.moc"
