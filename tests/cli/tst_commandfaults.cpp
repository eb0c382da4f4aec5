// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The commands where the place of the data is not what it should be: a file instead of a folder,
// a folder the user may only read, a server that does not run; and names that carry control
// characters into the plain output.

#include "common/clirunner.h"
#include "settlement/settlementfixture.h"
#include "store/serveraddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace prov;
using namespace prov::test;

namespace {

const QString DirMark = QStringLiteral("DIR");

QStringList withLocation(QStringList arguments, const QString &location)
{
    for (QString &argument : arguments)
        argument.replace(DirMark, location);
    return arguments;
}

/// Every path below \p folder with its size, to see that nothing was created or changed.
QStringList treeOf(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries.append(it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()));
    }
    entries.sort();
    return entries;
}

QByteArray hashOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

/// Runs provisions-cli as a user the permissions hold for: root ignores them, so it acts as nobody.
CliResult runAsOrdinaryUser(const QStringList &arguments)
{
    if (::geteuid() != 0)
        return runCli(arguments);
    return runProgram(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"), cliProgram()}
                          + arguments);
}

/// A port on this machine where nothing listens.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

const QStringList &commandsOnADirectory()
{
    static const QStringList commands = {
        QStringLiteral("settle DIR"),
        QStringLiteral("settle DIR --csv OUT/liste.csv"),
        QStringLiteral("payout DIR --all"),
        QStringLiteral("statements DIR --pdf-dir OUT/pdf"),
        QStringLiteral("show-order DIR 1"),
        QStringLiteral("settings DIR"),
        QStringLiteral("book DIR --order 1"),
        QStringLiteral("rebook DIR"),
        QStringLiteral("demo DIR --orders 5"),
        QStringLiteral("datev DIR --year 2024 --out OUT"),
        QStringLiteral("datev-settings DIR"),
        QStringLiteral("datev-settings DIR --beraternummer 1234"),
    };
    return commands;
}

} // namespace

class TestCommandFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    // Every command names a file that stands where the folder should be, and creates nothing.
    void dataDirectoryIsNoFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("place"); // below the temporary folder; "datei" is a file
        QTest::addColumn<QString>("reason");
        for (const QString &command : commandsOnADirectory()) {
            QTest::addRow("%s, a file", qPrintable(command)) << command << QStringLiteral("datei") << QStringLiteral("datei ist kein Ordner");
            QTest::addRow("%s, below a file", qPrintable(command))
                << command << QStringLiteral("datei/daten") << QStringLiteral("datei ist kein Ordner");
        }
    }

    void dataDirectoryIsNoFolder()
    {
        QFETCH(QString, command);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        QFile file(temp.filePath(QStringLiteral("datei")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keine Daten\n");
        file.close();
        const QStringList before = treeOf(temp.path());

        QStringList arguments = withLocation(command.split(QLatin1Char(' ')), temp.filePath(place));
        arguments.replaceInStrings(QStringLiteral("OUT"), temp.path());
        const CliResult result = runCli(arguments);
        QVERIFY2(result.exitCode != 0 && result.exitCode != -2, qPrintable(QString::number(result.exitCode)));
        QVERIFY2(result.err.contains(reason), qPrintable(result.err));
        QVERIFY2(!result.err.contains(QStringLiteral("nicht geöffnet")), qPrintable(result.err));
        QCOMPARE(treeOf(temp.path()), before);
    }

    // A data directory the user may only read: the reading commands work as on a writable one
    // (with and without the write-ahead log's files beside the database), the writing ones refuse
    // and leave the database as it was.
    void readOnlyDataDirectory_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("writes");
        QTest::newRow("settle") << QStringLiteral("settle DIR --payout all") << false;
        QTest::newRow("settle --json") << QStringLiteral("settle DIR --year 2024 --json") << false;
        QTest::newRow("show-order") << QStringLiteral("show-order DIR 10002") << false;
        QTest::newRow("settings") << QStringLiteral("settings DIR") << false;
        QTest::newRow("statements") << QStringLiteral("statements DIR --pdf-dir OUT") << false;
        QTest::newRow("payout") << QStringLiteral("payout DIR --all") << true;
        QTest::newRow("book") << QStringLiteral("book DIR --order 10002") << true;
        QTest::newRow("rebook") << QStringLiteral("rebook DIR") << true;
        QTest::newRow("datev-settings") << QStringLiteral("datev-settings DIR") << false;
        QTest::newRow("datev") << QStringLiteral("datev DIR --year 2024 --out OUT") << true;
        QTest::newRow("datev-settings set") << QStringLiteral("datev-settings DIR --mandantennummer 7") << true;
        QTest::newRow("rebook --dry-run") << QStringLiteral("rebook DIR --dry-run") << false;
    }

    void readOnlyDataDirectory()
    {
        QFETCH(QString, command);
        QFETCH(bool, writes);
        if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv: the permissions would not hold");
        QTemporaryDir temp;
        const QFileDevice::Permissions open = QFileDevice::Permissions(0x7755);
        const QFileDevice::Permissions readOnly = QFileDevice::Permissions(0x5555);
        QVERIFY(QFile::setPermissions(temp.path(), open));
        const QString data = temp.filePath(QStringLiteral("daten"));
        const QString home = temp.filePath(QStringLiteral("programm"));
        const QString out = temp.filePath(QStringLiteral("ausgabe"));
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(out));
        QVERIFY(QFile::setPermissions(home, open));
        QVERIFY(QFile::setPermissions(out, QFileDevice::Permissions(0x7777)));
        qputenv("ZONTU_HOME", QFile::encodeName(home));
        CliResult result = runCli({QStringLiteral("demo"), data, QStringLiteral("--orders"), QStringLiteral("40")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QStringList arguments = withLocation(command.split(QLatin1Char(' ')), data);
        arguments.replaceInStrings(QStringLiteral("OUT"), out);
        const CliResult writable = writes ? CliResult() : runCli(arguments);
        QVERIFY2(writes || writable.exitCode == 0, qPrintable(writable.err));

        const QString database = QDir(data).filePath(QStringLiteral("zontu.db"));
        for (const QString &lock : QDir(data + QStringLiteral("/.locks")).entryList(QDir::Files))
            QVERIFY(QFile::setPermissions(data + QStringLiteral("/.locks/") + lock, readOnly));
        QVERIFY(QFile::setPermissions(database, readOnly));
        QVERIFY(QFile::setPermissions(data, readOnly));
        const QByteArray hashBefore = hashOfFile(database);
        const QStringList treeBefore = treeOf(data);

        result = runAsOrdinaryUser(arguments);
        QVERIFY(QFile::setPermissions(data, open)); // so that the temporary folder can be removed
        if (writes) {
            QCOMPARE(result.exitCode, 1);
            QVERIFY2(result.err.contains(QStringLiteral("ist schreibgeschützt")), qPrintable(result.err));
            QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
        } else {
            QVERIFY2(result.exitCode == 0, qPrintable(result.err));
            // The statements carry the time of their making in their file names, a re-booking its duration.
            if (!command.startsWith(QLatin1String("statements")) && !command.startsWith(QLatin1String("rebook")))
                QCOMPARE(result.out, writable.out);
            QVERIFY(!result.out.isEmpty());
        }
        QCOMPARE(hashOfFile(database), hashBefore);
        QCOMPARE(treeOf(data), treeBefore);
    }

    // A stopped server: one line that names the server without its password, exit code 1.
    void stoppedServer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("location"); // PORT: a port where nothing listens
        QTest::addColumn<QString>("shown");
        const QString uri = QStringLiteral("postgresql://prov:geheim@127.0.0.1:PORT/provisionen");
        const QString uriShown = QStringLiteral("postgresql://prov@127.0.0.1:PORT/provisionen");
        QTest::newRow("settle") << QStringLiteral("settle DIR") << uri << uriShown;
        QTest::newRow("payout") << QStringLiteral("payout DIR --all") << uri << uriShown;
        QTest::newRow("settings") << QStringLiteral("settings DIR") << uri << uriShown;
        QTest::newRow("book") << QStringLiteral("book DIR --order 1") << uri << uriShown;
        // A socket folder is a path, yet the text is no data directory.
        QTest::newRow("socket folder") << QStringLiteral("settings DIR")
                                       << QStringLiteral("host=/tmp/prov-kein-server port=PORT dbname=prov password=geheim")
                                       << QStringLiteral("host=/tmp/prov-kein-server port=PORT dbname=prov password=***");
    }

    void stoppedServer()
    {
        QFETCH(QString, command);
        QFETCH(QString, location);
        QFETCH(QString, shown);
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        location.replace(QStringLiteral("PORT"), QString::number(port));
        shown.replace(QStringLiteral("PORT"), QString::number(port));
        const CliResult result = runCli(withLocation(command.split(QLatin1Char(' ')), location));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err,
                 QStringLiteral("Fehler: Keine Verbindung zum Datenbankserver %1: Der Server läuft nicht oder nimmt keine "
                                "Verbindungen an.\n")
                     .arg(shown));
        QVERIFY(result.out.isEmpty());
    }

    // The client library's texts, several lines in English, become one German sentence.
    void serverFailureTexts_data()
    {
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("refused") << QStringLiteral("connection to server at \"localhost\" (::1), port 5432 failed: Connection refused\n"
                                                   "\tIs the server running on that host and accepting TCP/IP connections?\n"
                                                   "connection to server at \"localhost\" (127.0.0.1), port 5432 failed: Connection refused\n"
                                                   "\tIs the server running on that host and accepting TCP/IP connections?")
                                 << QStringLiteral("Der Server läuft nicht oder nimmt keine Verbindungen an.");
        QTest::newRow("socket missing")
            << QStringLiteral("connection to server on socket \"/run/postgresql/.s.PGSQL.5432\" failed: No such file or directory\n"
                              "\tIs the server running locally and accepting connections on that socket?")
            << QStringLiteral("Der Server läuft nicht oder nimmt keine Verbindungen an.");
        QTest::newRow("unknown host") << QStringLiteral("could not translate host name \"db.invalid\" to address: Name or service not known")
                                      << QStringLiteral("Der Rechnername des Servers ist unbekannt.");
        QTest::newRow("wrong password")
            << QStringLiteral("connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  password authentication failed for user \"prov\"")
            << QStringLiteral("Der Server hat die Anmeldung abgelehnt (Benutzer oder Passwort).");
        QTest::newRow("no database")
            << QStringLiteral("connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  database \"prov\" does not exist")
            << QStringLiteral("Die Datenbank \"prov\" gibt es auf dem Server nicht.");
        QTest::newRow("other cause, first line without the attempt")
            << QStringLiteral("connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  sorry, too many clients already\nmore")
            << QStringLiteral("sorry, too many clients already");
        QTest::newRow("nothing said") << QString() << QStringLiteral("Der Server antwortet nicht.");
    }

    void serverFailureTexts()
    {
        QFETCH(QString, engineText);
        QFETCH(QString, expected);
        QCOMPARE(serverConnectFailure(engineText), expected);
    }

    // Tabs, line breaks, NUL and ESC in names keep every list entry on its line and out of the
    // terminal's control; the CSV file quotes the tab and holds no control character else.
    void controlCharactersInNames()
    {
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const QString customer = QStringLiteral("Kunde\tA\r\nB") + QChar(0) + QStringLiteral("C\x1b[31m");
        const QString vertreter = QStringLiteral("Vera\nVogel\x1b]0;x\x07");
        const int vera = f.addAddress(QStringLiteral("Vera"), QStringLiteral("Vogel"));
        f.addEntitled(vera, QStringLiteral("Vera\tVogel"), st_none);
        const int order = f.addOrder({8001, QDate(2011, 5, 2), PotInvoice, StatusUnpaid, 0, customer, vera, vertreter, 7.5, 0,
                                      false, false, {QStringLiteral("Zeile 1"), QStringLiteral("Zeile\t2")}});
        Q_UNUSED(order);
        const QString dir = f.database.location();
        f.connection.reset();
        QTemporaryDir out;
        const QString csv = out.filePath(QStringLiteral("liste.csv"));

        CliResult result = runCli({QStringLiteral("settle"), dir, QStringLiteral("--csv"), csv});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3 + 1 + 2); // header, the one order, the sums
        const QString row = lines.at(3);
        QVERIFY2(row.startsWith(QStringLiteral("8001 | 02.05.2011 | Kunde\\tA\\r\\nB\\0C\\x1b[31m | Vera\\nVogel\\x1b]0;x\\x07 | ")),
                 qPrintable(row));
        for (const QChar c : result.out)
            QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control, qPrintable(row));

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count("\r\n"), 2); // the titles and the one order
        const QByteArray csvRow = bytes.split('\n').at(1);
        QVERIFY2(csvRow.startsWith("\"8001\";\"02.05.2011\";\"Kunde\tA B C [31m\";"), csvRow.constData());
        for (const char c : bytes)
            QVERIFY(c == '\t' || c == '\r' || c == '\n' || uchar(c) >= 0x20);

        result = runCli({QStringLiteral("statements"), dir, QStringLiteral("--pdf-dir"), out.path()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.startsWith(QStringLiteral("Vera\\tVogel: ")), qPrintable(result.out));
        QCOMPARE(result.out.count(QLatin1Char('\n')), 1);

        result = runCli({QStringLiteral("show-order"), dir, QStringLiteral("8001")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.startsWith(QStringLiteral("Vertreter: Vera\\nVogel\\x1b]0;x\\x07\n")), qPrintable(result.out));
        QVERIFY2(result.out.endsWith(QStringLiteral("  Zeile 1\n  Zeile\\t2\n")), qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral("\nVertreter_Provision: 7,50\n")), qPrintable(result.out));
    }
};

QTEST_GUILESS_MAIN(TestCommandFaults)
#include "tst_commandfaults.moc"
