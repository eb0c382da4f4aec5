// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The outputs of the commands on a full disk: a small tmpfs mounted in a private mount namespace.

#include "common/clirunner.h"
#include "settlementfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// Mounts an 8 KB tmpfs on $1 in a namespace of its own, puts a good old list there, runs the
// command that follows, and copies what is left on the small disk to $2 before the namespace ends.
const char *const FullDiskScript = R"(
disk="$1"; keep="$2"; shift 2
mount -t tmpfs -o size=8k tmpfs "$disk" || exit 97
printf 'alte Liste\r\n' > "$disk/liste.csv"
mkdir "$disk/csv"
"$@"
code=$?
cp -r "$disk/." "$keep/"
exit $code
)";

bool canMountPrivately()
{
    return runProgram(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}).exitCode == 0;
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
        if (!canMountPrivately())
            QSKIP("no private mount namespace for a small file system here");
    }

    void outputOnAFullDisk_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("written");
        QTest::newRow("settle --csv") << QStringList{QStringLiteral("settle"), QStringLiteral("--payout"), QStringLiteral("all"),
                                                     QStringLiteral("--csv"), QStringLiteral("@DISK@/liste.csv")}
                                      << QStringLiteral("liste.csv");
        QTest::newRow("settle --pdf") << QStringList{QStringLiteral("settle"), QStringLiteral("--payout"), QStringLiteral("all"),
                                                     QStringLiteral("--pdf"), QStringLiteral("@DISK@/liste.csv")}
                                      << QStringLiteral("liste.csv");
        QTest::newRow("statements --csv-dir")
            << QStringList{QStringLiteral("statements"), QStringLiteral("--payout"), QStringLiteral("all"),
                           QStringLiteral("--csv-dir"), QStringLiteral("@DISK@/csv"), QStringLiteral("--pdf-dir"), QStringLiteral("@PDF@")}
            << QStringLiteral("csv/");
    }

    void outputOnAFullDisk()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, written);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_none);
        // Long explanation lines make the list far larger than the disk.
        const QString longLine = QStringLiteral("Feste Provision für Artikel ") + QString(300, QLatin1Char('x'));
        for (int i = 0; i < 40; ++i) {
            f.addOrder({6000 + i, QDate(2010, 3, 1), PotInvoice, StatusUnpaid, 0, QStringLiteral("Kunde"), anna,
                        QStringLiteral("Anna Alpha"), 1.5, 0, false, false, {longLine}});
        }
        f.connection.reset();

        QTemporaryDir mountPoint, kept, pdf;
        QStringList arguments{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), QString::fromLatin1(FullDiskScript),
                              QStringLiteral("sh"), mountPoint.path(), kept.path(), cliProgram(), command.takeFirst(),
                              f.database.location()};
        for (const QString &argument : std::as_const(command))
            arguments.append(QString(argument).replace(QStringLiteral("@DISK@"), mountPoint.path()).replace(QStringLiteral("@PDF@"), pdf.path()));
        const CliResult result = runProgram(QStringLiteral("unshare"), arguments);
        QVERIFY2(result.exitCode != 97, "the small disk could not be mounted");

        QVERIFY2(result.exitCode == 1, qPrintable(QStringLiteral("exit %1: %2").arg(result.exitCode).arg(result.err)));
        QVERIFY2(result.err.contains(mountPoint.path() + QLatin1Char('/') + written), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("No space left on device")), qPrintable(result.err));
        // The good old list is untouched, and no cut-off file or temporary file is left behind.
        QFile old(kept.filePath(QStringLiteral("liste.csv")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alte Liste\r\n"));
        QCOMPARE(QDir(kept.path()).entryList(QDir::Files), QStringList{QStringLiteral("liste.csv")});
        QCOMPARE(QDir(kept.filePath(QStringLiteral("csv"))).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
