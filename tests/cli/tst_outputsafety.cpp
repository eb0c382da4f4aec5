// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the commands write, and where: CSV cells a spreadsheet would run as formulas, output paths
// that are no regular files or belong to the open database, standard output that cannot be written,
// empty selections, and calls that cannot be right.

#include "common/clirunner.h"
#include "settlement/settlementfixture.h"
#include "util/usermode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace prov;
using namespace prov::test;

namespace {

/// The cells of a ";"-separated CSV text as a spreadsheet reads them: quotes removed, doubled
/// quotes made single.
QList<QStringList> readCsv(const QString &text)
{
    // Scans one character at a time with one flag for being inside quotes. Inside quotes, a ';' or
    // a newline is kept as text; outside quotes, it ends a cell or a row. Example: "a""b";c
    // followed by a newline gives one row with the cells a"b and c.
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, two quotes in a row stand for one quote in the cell. The index skips
            // the second quote so that it does not close the quoting.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                // A single quote ends the quoted part, and any text after it still joins the same
                // cell.
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row.append(cell);
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            // A row is only added at a newline, so a last line without one is not returned.
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    return rows;
}

/// A spreadsheet runs a cell as a formula when it begins so, unless it is a number.
bool runsAsFormula(const QString &cell)
{
    // Only a cell that starts with =, +, -, @, a tab or a carriage return can run as a formula. An
    // empty cell never does.
    if (cell.isEmpty() || !QStringLiteral("=+-@\t\r").contains(cell.front()))
        return false;
    bool number = false;
    // A cell that parses as a German-locale number, such as -7,62, is let through because a
    // spreadsheet shows it as a value. The negative credit-note amount checked later depends on
    // this.
    QLocale(QLocale::German).toDouble(cell, &number);
    return !number;
}

// Returns an empty array when the file cannot be opened. A missing file therefore never compares
// equal to the 32-byte SHA-256 of an existing one.
QByteArray hashOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

/// The file type bits of \p path (not following a last symbolic link); 0 when it does not exist.
mode_t fileType(const QString &path)
{
    struct stat status {};
    // lstat is used rather than stat so that a symbolic link is reported as a link.
    // outputPathIsTheDatabase relies on this to see that the link itself is still there after the
    // run.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // S_IFMT masks off the permission bits and leaves only the kind of node, so a changed mode
    // alone does not change the result.
    return status.st_mode & S_IFMT;
}

/// The text of a PDF file as pdftotext reads it, blanks collapsed.
QString pdfText(const QString &path)
{
    // -layout keeps the page's arrangement, and the trailing "-" makes pdftotext print the text.
    // On failure the error text is returned instead, so a failed check shows why.
    const CliResult result = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return result.exitCode == 0 ? result.out.simplified() : QStringLiteral("pdftotext failed: ") + result.err;
}

/// Runs provisions-cli with its standard output on \p target.
CliResult runCliWithOutputTo(const QString &target, const QStringList &arguments)
{
    // sh -c runs the script with "sh" as $0 and the program plus arguments as $@. exec replaces
    // the shell, so the exit code is the program's own, and the redirection sends its standard
    // output to target. target is pasted into the script text unquoted, so it must hold no blanks
    // or shell characters.
    return runProgram(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$@\" >") + target,
                                                        QStringLiteral("sh"), cliProgram()}
                                                + arguments);
}

/// A data directory with one entitled address and, in 2011, one invoice and one credit note.
struct OrdersFixture
{
    // hostile is written into the address, the entitlement and several text fields of both orders.
    // Any of these that reaches a CSV cell can then be checked by csvFormulasAreText.
    explicit OrdersFixture(const QString &hostile = QStringLiteral("Kunde"))
    {
        // Without a connection, nothing is added and location stays empty.
        if (!f.connection)
            return;
        vertreter = f.addAddress(QStringLiteral("Vera"), hostile);
        f.addEntitled(vertreter, hostile, st_none);
        // Order 8001 is an invoice of 2 May 2011, and 8002 is a credit note of 3 June 2011. The
        // -7.62 of the credit note is the value csvFormulasAreText expects in its Provision
        // column.
        f.addOrder({8001, QDate(2011, 5, 2), PotInvoice, StatusUnpaid, 0, hostile, vertreter, hostile, 7.5, 0, false,
                    false, {hostile}});
        f.addOrder({8002, QDate(2011, 6, 3), PotCreditNote, StatusUnpaid, 0, QStringLiteral("Kunde"), vertreter,
                    hostile, -7.62, 0, false, false, {QStringLiteral("Gutschrift")}});
        location = f.database.location();
        // The fixture's own connection is released here, before any CLI process is started on
        // location.
        f.connection.reset();
    }
    /// \p command with DIR, ADDRESS and PATH put in, split into arguments.
    QStringList arguments(const QString &command, const QString &path) const
    {
        // The string is split before the placeholders are replaced, so a location or path with
        // blanks stays one argument. replaceInStrings also matches a placeholder inside a longer
        // token.
        QStringList result = command.split(QLatin1Char(' '));
        result.replaceInStrings(QStringLiteral("DIR"), location);
        result.replaceInStrings(QStringLiteral("ADDRESS"), QString::number(vertreter));
        result.replaceInStrings(QStringLiteral("PATH"), path);
        return result;
    }

    SettlementFixture f;
    QString location;
    int vertreter = 0;
};

const QStringList &outputOptions()
{
    static const QStringList options = {QStringLiteral("--csv"), QStringLiteral("--pdf"), QStringLiteral("--chart")};
    return options;
}

/// Every command that writes a file the user names, PATH standing for it; the Gutschrift's --out is
/// a folder, and so may be the DATEV export's.
QList<std::pair<QString, bool>> outputCommands()
{
    // The bool tells whether the path may be a folder. For those commands, outputPathIsNoFile_data
    // leaves out the folder case. Each settle option writes a single file, so its bool is false.
    QList<std::pair<QString, bool>> commands;
    for (const QString &option : outputOptions())
        commands.append({QStringLiteral("settle DIR %1 PATH").arg(option), false});
    commands.append({QStringLiteral("gutschrift DIR --address ADDRESS --year 2011 --out PATH"), true});
    commands.append({QStringLiteral("datev DIR --year 2011 --out PATH"), true});
    return commands;
}

} // namespace

class TestOutputSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
    }

    // Names and infos that begin like a formula reach the spreadsheet as text, through the
    // statement of one list and the statements of every address; amounts stay numbers.
    void csvFormulasAreText_data()
    {
        // Each hostile value starts with a character from runsAsFormula's set. The tab value also
        // has a = right after the tab.
        QTest::addColumn<QString>("hostile");
        QTest::newRow("equals") << QStringLiteral("=HYPERLINK(\"http://example.com\";\"klick\")");
        QTest::newRow("plus") << QStringLiteral("+1+2");
        QTest::newRow("minus") << QStringLiteral("-2+3+cmd|' /C calc'!A0");
        QTest::newRow("at") << QStringLiteral("@SUM(1+1)*cmd|' /C calc'!A0");
        QTest::newRow("tab") << QStringLiteral("\t=1+1");
    }

    void csvFormulasAreText()
    {
        QFETCH(QString, hostile);
        // The hostile text goes into the address and both orders, so both the list CSV and the
        // statement CSV contain it.
        OrdersFixture orders(hostile);
        PROV_REQUIRE_DATABASE(orders.f.database);
        QTemporaryDir out;
        const QString csv = out.filePath(QStringLiteral("liste.csv"));
        CliResult result = runCli({QStringLiteral("settle"), orders.location, QStringLiteral("--csv"), csv});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // statements writes one CSV per address into --csv-dir. With one entitled address, exactly
        // one file is expected.
        result = runCli({QStringLiteral("statements"), orders.location, QStringLiteral("--pdf-dir"), out.filePath(QStringLiteral("pdf")),
                         QStringLiteral("--csv-dir"), out.filePath(QStringLiteral("csv"))});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QStringList statements = QDir(out.filePath(QStringLiteral("csv"))).entryList(QDir::Files);
        QCOMPARE(statements.size(), 1);

        // Both files go through the same checks: the settle list and the single statement.
        for (const QString &path : {csv, out.filePath(QStringLiteral("csv/")) + statements.first()}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // fromLatin1 maps each byte to one character. The hostile texts are plain ASCII, so
            // they compare the same either way.
            const QList<QStringList> rows = readCsv(QString::fromLatin1(file.readAll()));
            // Three rows are expected: the header, the invoice and the credit note.
            QCOMPARE(rows.size(), 3);
            int hostileCells = 0;
            for (const QStringList &row : rows) {
                for (const QString &cell : row) {
                    QVERIFY2(!runsAsFormula(cell), qPrintable(path + QStringLiteral(": ") + cell));
                    // A cell counts only when it is the hostile text with one leading apostrophe,
                    // the form in which a spreadsheet keeps it as text.
                    if (cell == QLatin1Char('\'') + hostile)
                        ++hostileCells;
                }
            }
            // At least two such cells are needed. If the count falls short, the joined invoice row
            // is printed.
            QVERIFY2(hostileCells >= 2, qPrintable(rows.at(1).join(QLatin1Char('|')))); // customer, info
            // The credit note's commission is a negative number, not a text.
            const qsizetype provision = rows.first().indexOf(QStringLiteral("Provision"));
            QVERIFY(provision >= 0);
            bool number = false;
            // Row 2 is the credit note. Its commission must parse as a German number, -7,62, which
            // shows that the apostrophe prefix is not put on negative amounts.
            const double amount = QLocale(QLocale::German).toDouble(rows.at(2).at(provision), &number);
            QVERIFY2(number, qPrintable(rows.at(2).at(provision)));
            QCOMPARE(amount, -7.62);
        }
    }

    // A path that exists and is no regular file is refused and stays what it was.
    void outputPathIsNoFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind");
        for (const auto &[command, folderAllowed] : outputCommands()) {
            // Each command is paired with five kinds of non-regular path. The folder kind is
            // dropped for commands whose output may be a folder.
            for (const char *kind : {"fifo", "socket", "folder", "link to a fifo", "device"}) {
                if (!folderAllowed || qstrcmp(kind, "folder") != 0)
                    QTest::addRow("%s, %s", qPrintable(command), kind) << command << QString::fromLatin1(kind);
            }
        }
    }

    void outputPathIsNoFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        OrdersFixture orders;
        PROV_REQUIRE_DATABASE(orders.f.database);
        QTemporaryDir out;
        // ziel is always the node made below. For the link case, path later moves to verweis,
        // which points at ziel.
        QString path = out.filePath(QStringLiteral("ziel"));
        const QByteArray nativePath = QFile::encodeName(path);
        // The server lives to the end of the test, so the socket it listens on exists throughout
        // the CLI run.
        QLocalServer socketServer;
        if (kind == QLatin1String("fifo") || kind == QLatin1String("link to a fifo")) {
            // Opening a fifo for writing waits for a reader, and nothing in this test reads it.
            QCOMPARE(::mkfifo(nativePath.constData(), 0600), 0);
        } else if (kind == QLatin1String("socket")) {
            QVERIFY(socketServer.listen(path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (::mknod(nativePath.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            QSKIP("no device node can be made here (needs root)");
        }
        // The type is taken before the run, and for the link case before the link exists, so the
        // final compare checks ziel itself.
        const mode_t type = fileType(path);
        if (kind == QLatin1String("link to a fifo")) {
            path = out.filePath(QStringLiteral("verweis"));
            // QFile::link makes a symbolic link, so the CLI gets verweis and only reaches the fifo
            // by following the link.
            QVERIFY(QFile::link(out.filePath(QStringLiteral("ziel")), path));
        }

        const CliResult result = runCli(orders.arguments(command, path));
        // Exit code 1, not the 2 used by wrongCalls: the call itself is well formed and fails on
        // its target.
        QCOMPARE(result.exitCode, 1);
        // The message says either that the path is no ordinary file or that it is no folder,
        // depending on which kind the command wants.
        QVERIFY2(result.err.contains(QRegularExpression(QStringLiteral("nicht geschrieben: sie ist .*(keine gewöhnliche Datei|kein Ordner)"))),
                 qPrintable(result.err));
        // Comparing the type, not just whether ziel exists, shows that the fifo, socket, folder or
        // device was not replaced by a regular file.
        QCOMPARE(fileType(out.filePath(QStringLiteral("ziel"))), type);
    }

    // No output replaces the open database or its journal files, however the path reaches it.
    void outputPathIsTheDatabase_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name"); // below the data directory; LINK: a link to it elsewhere
        for (const auto &[command, folderAllowed] : outputCommands()) {
            // The -wal, -shm and -journal names are the side files of zontu.db. sub/../zontu.db
            // reaches the database through a detour, so a plain name compare would not catch it.
            for (const char *name : {"zontu.db", "zontu.db-wal", "zontu.db-shm", "zontu.db-journal", "sub/../zontu.db", "LINK"})
                QTest::addRow("%s, %s", qPrintable(command), name) << command << QString::fromLatin1(name);
        }
    }

    void outputPathIsTheDatabase()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        OrdersFixture orders;
        PROV_REQUIRE_DATABASE(orders.f.database);
        // A server database has no file in the data directory that an output path could hit.
        if (orders.f.database.isPostgres())
            QSKIP("the server's database is no file of ours");
        const QDir dir(orders.location);
        // sub must exist for sub/../zontu.db to resolve to the database file.
        QVERIFY(dir.mkpath(QStringLiteral("sub")));
        QTemporaryDir elsewhere;
        QString path = dir.filePath(name);
        if (name == QLatin1String("LINK")) {
            path = elsewhere.filePath(QStringLiteral("liste"));
            // The link sits in another temporary folder, so only the file it points to connects it
            // with the database.
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("zontu.db")), path));
        }
        // The hash is taken before the run. An equal hash afterwards shows that the database file
        // did not change.
        const QByteArray before = hashOfFile(dir.filePath(QStringLiteral("zontu.db")));

        const CliResult result = runCli(orders.arguments(command, path));
        QCOMPARE(result.exitCode, 1);
        // The message has one of two wordings: the path is the opened database, or it belongs to
        // it.
        QVERIFY2(result.err.contains(QRegularExpression(QStringLiteral("nicht geschrieben: sie (ist die|gehört zur) geöffnete"))),
                 qPrintable(result.err));
        QCOMPARE(hashOfFile(dir.filePath(QStringLiteral("zontu.db"))), before);
        // The link must still be a link afterwards; it may not have been replaced by a regular
        // file.
        if (name == QLatin1String("LINK"))
            QCOMPARE(fileType(path), mode_t(S_IFLNK));
    }

    // "-" writes the file to standard output, where it can be piped on.
    void standardOutputAsFile_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("begin");
        // Each row gives the first bytes of its format: the CSV header, the PDF signature and the
        // PNG signature.
        QTest::newRow("csv") << QStringLiteral("--csv") << QByteArray("\"Nummer\";\"Datum\"");
        QTest::newRow("pdf") << QStringLiteral("--pdf") << QByteArray("%PDF");
        QTest::newRow("chart") << QStringLiteral("--chart") << QByteArray("\x89PNG");
    }

    void standardOutputAsFile()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, begin);
        OrdersFixture orders;
        PROV_REQUIRE_DATABASE(orders.f.database);
        QTemporaryDir out;
        // aus is the file that the shell redirects standard output into.
        const QString target = out.filePath(QStringLiteral("aus"));
        const CliResult result = runCliWithOutputTo(target, {QStringLiteral("settle"), orders.location, option, QStringLiteral("-")});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.startsWith(begin), bytes.left(40).constData());
        // No file named - may appear in the data directory, which shows the - was not taken as a
        // file name.
        QVERIFY(!QFileInfo::exists(QDir(orders.location).filePath(QStringLiteral("-"))));
    }

    // Standard output that cannot take what is written is an error, not a success.
    void standardOutputFull_data()
    {
        QTest::addColumn<QString>("command");
        // The rows write to standard output in different ways: plain text, JSON, a CSV and a PDF,
        // plus two other commands.
        QTest::newRow("settle") << QStringLiteral("settle DIR");
        QTest::newRow("settle --json") << QStringLiteral("settle DIR --json");
        QTest::newRow("settle --csv -") << QStringLiteral("settle DIR --csv -");
        QTest::newRow("settle --pdf -") << QStringLiteral("settle DIR --pdf -");
        QTest::newRow("show-order") << QStringLiteral("show-order DIR 8001");
        QTest::newRow("settings") << QStringLiteral("settings DIR");
    }

    void standardOutputFull()
    {
        QFETCH(QString, command);
        // Every write to /dev/full fails because the device reports no space. Systems without it
        // skip the test.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        OrdersFixture orders;
        PROV_REQUIRE_DATABASE(orders.f.database);
        QStringList arguments = command.split(QLatin1Char(' '));
        arguments.replaceInStrings(QStringLiteral("DIR"), orders.location);
        const CliResult result = runCliWithOutputTo(QStringLiteral("/dev/full"), arguments);
        // Losing the output must end with exit code 1 and a message, not with success.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("Standardausgabe kann nicht geschrieben werden")), qPrintable(result.err));
    }

    // The files named always show the selection asked for: an empty one replaces last period's
    // files by a statement without rows.
    void emptySelectionStillWritesTheStatement()
    {
        OrdersFixture orders;
        PROV_REQUIRE_DATABASE(orders.f.database);
        QTemporaryDir out;
        const QString csv = out.filePath(QStringLiteral("liste.csv"));
        const QString pdf = out.filePath(QStringLiteral("liste.pdf"));
        // 2011 holds both orders, so this first run writes a PDF with rows. Its hash is kept for
        // comparison.
        CliResult result = runCli({QStringLiteral("settle"), orders.location, QStringLiteral("--year"), QStringLiteral("2011"),
                                   QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), pdf});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QByteArray lastPeriodsPdf = hashOfFile(pdf);

        // 2012 holds no order. The same two paths are written again.
        result = runCli({QStringLiteral("settle"), orders.location, QStringLiteral("--year"), QStringLiteral("2012"),
                         QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), pdf});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The summary on standard output shows zero net and zero gross.
        QVERIFY2(result.out.contains(QStringLiteral("Summe/Offen Netto:   0,00 € - Brutto:   0,00 €")), qPrintable(result.out));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = readCsv(QString::fromLatin1(file.readAll()));
        // Only the header row remains, and its first cell is Nummer.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().first(), QStringLiteral("Nummer"));
        // The PDF must differ from the 2011 one and still be readable, so it was rewritten rather
        // than left as it was or removed.
        QVERIFY(hashOfFile(pdf) != lastPeriodsPdf);
        QVERIFY(hashOfFile(pdf).size() > 0);
    }

    // A font size in UserMode.INI past the page is kept within it: the statement keeps its header.
    void fontSizeKeptWithinThePage_data()
    {
        QTest::addColumn<QString>("font");
        // Both sizes are far beyond a page; the second one is the largest 32-bit int.
        QTest::newRow("huge") << QStringLiteral("TAHOMA,100000,clblack,bold");
        QTest::newRow("past int") << QStringLiteral("TAHOMA,2147483647,clblack,bold");
    }

    void fontSizeKeptWithinThePage()
    {
        QFETCH(QString, font);
        OrdersFixture orders;
        PROV_REQUIRE_DATABASE(orders.f.database);
        // The font entry is written into the UserMode settings under the database's program folder
        // before the CLI runs.
        WriteUserModeString(QStringLiteral("TFGridPrinterClass.Text.Default.Font"), font, orders.f.database.programDir());
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("liste.pdf"));
        const CliResult result = runCli({QStringLiteral("settle"), orders.location, QStringLiteral("--year"), QStringLiteral("2011"),
                                         QStringLiteral("--pdf"), pdf});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        const QString text = pdfText(pdf);
        // pdftotext must still find the header words: Rechnungen and the year.
        QVERIFY2(text.contains(QStringLiteral("Rechnungen")) && text.contains(QStringLiteral("2011")), qPrintable(text));
    }

    // Calls that cannot be right end with exit code 2 and change nothing.
    void wrongCalls_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        // Each row gives the call and a part of the expected error text. DIR, OUT and EMPTY are
        // filled in by wrongCalls.
        QTest::newRow("unknown option") << QStringLiteral("settle DIR --jahr 2011") << QStringLiteral("Unbekannte Option --jahr");
        QTest::newRow("extra argument") << QStringLiteral("settle DIR DIR") << QStringLiteral("Aufruf:");
        QTest::newRow("option twice") << QStringLiteral("settle DIR --year 2011 --year 2012") << QStringLiteral("mehrfach");
        QTest::newRow("flag twice") << QStringLiteral("settle DIR --json --json") << QStringLiteral("mehrfach");
        QTest::newRow("value missing") << QStringLiteral("settle DIR --csv") << QStringLiteral("fehlt der Wert");
        // EMPTY becomes an empty argument, so the option has a value, but that value is empty.
        QTest::newRow("empty csv name") << QStringLiteral("settle DIR --csv EMPTY") << QStringLiteral("leer");
        QTest::newRow("empty pdf name") << QStringLiteral("settle DIR --pdf EMPTY") << QStringLiteral("leer");
        QTest::newRow("empty gutschrift folder") << QStringLiteral("gutschrift DIR --address 1 --year 2011 --out EMPTY")
                                                 << QStringLiteral("leer");
        QTest::newRow("empty datev file") << QStringLiteral("datev DIR --year 2011 --out EMPTY") << QStringLiteral("leer");
        QTest::newRow("empty csv folder") << QStringLiteral("statements DIR --pdf-dir OUT --csv-dir EMPTY") << QStringLiteral("leer");
        // Only one output can take standard output. Two outputs, or one output together with
        // --json, are refused.
        QTest::newRow("two outputs on stdout") << QStringLiteral("settle DIR --csv - --pdf -") << QStringLiteral("Standardausgabe");
        QTest::newRow("stdout and json") << QStringLiteral("settle DIR --csv - --json") << QStringLiteral("Standardausgabe");
        QTest::newRow("payout all and order") << QStringLiteral("payout DIR --all --order 8001") << QStringLiteral("Aufruf:");
        QTest::newRow("payout neither") << QStringLiteral("payout DIR") << QStringLiteral("Aufruf:");
        QTest::newRow("payout all and undo") << QStringLiteral("payout DIR --all --undo") << QStringLiteral("Aufruf:");
        QTest::newRow("book without order") << QStringLiteral("book DIR") << QStringLiteral("Aufruf:");
        QTest::newRow("show-order extra") << QStringLiteral("show-order DIR 8001 8002") << QStringLiteral("Aufruf:");
        QTest::newRow("rebook payout option") << QStringLiteral("rebook DIR --payout all") << QStringLiteral("Unbekannte Option");
    }

    void wrongCalls()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        OrdersFixture orders;
        PROV_REQUIRE_DATABASE(orders.f.database);
        QTemporaryDir out;
        QStringList arguments = command.split(QLatin1Char(' '));
        arguments.replaceInStrings(QStringLiteral("DIR"), orders.location);
        arguments.replaceInStrings(QStringLiteral("OUT"), out.path());
        // Replacing EMPTY by an empty string keeps an empty argument in its place instead of
        // removing it.
        arguments.replaceInStrings(QStringLiteral("EMPTY"), QString());
        // Listing the folder before and after the call shows that a refused call created nothing
        // in OUT.
        const QStringList before = QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const CliResult result = runCli(arguments);
        // Exit code 2 separates wrong calls from runs that fail on their targets, which end with
        // 1.
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
};

QTEST_GUILESS_MAIN(TestOutputSafety)
#include "tst_outputsafety.moc"
