// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A database server session that breaks off in the middle of the work: the window and the command
// line say so in one sentence per user action, and nothing is half written.

#include "settlementscreenfixture.h"

#include "common/clirunner.h"
#include "common/recordingmessages.h"
#include "store/driverwarnings.h"
#include "store/serverloss.h"
#include "ui/rules/rulelistscreen.h"
#include "ui/shell/provapplication.h"
#include "ui/shell/sessionlossmessages.h"
#include "ui/shell/tfprovmain.h"
#include "util/error.h"

#include <QAbstractButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace prov;
using namespace prov::test;
using namespace prov::ui;

namespace {

/// Ends every other session on the fixture's database, as an administrator or a server restart does.
bool endOtherSessions(Connection &admin)
{
    QSqlQuery ended = admin.execute(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                                   "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    return ended.next() && ended.value(0).toInt() > 0;
}

} // namespace

class TestServerLoss : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowSaysItOncePerAction()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        if (!f.database.isPostgres())
            QSKIP("a server session only breaks off on the database server");
        RecordingMessageHandler messages;
        TFProvMain window({QStringLiteral("provisions"), f.database.location(), QStringLiteral("2"), QStringLiteral("12340")},
                          f.database.programDir() + QStringLiteral("/provisions"));
        QSignalSpy started(&window, &TFProvMain::startUpFinished);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QCOMPARE(started.first().first().toBool(), true);

        window.navigationButton(ScreenKind::Provisionen)->click();
        TFProv4 *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<TFProv4 *>(window.currentScreen())));
        QSignalSpy runs(screen, &TFProv4::runFinished);
        auto *page = screen->findChild<SettlementPeriodPage *>();
        page->yearList()->setCurrentText(QStringLiteral("2020"));
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("ButtonNext")), Qt::LeftButton);
        QTRY_COMPARE(runs.count(), 1);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.join(QLatin1Char('\n'))));

        QVERIFY(endOtherSessions(*f.connection));
        const QString loss = SessionLossMessages::lossMessage();
        // Each action: another run, a payout of everything, another screen.
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("FP_all")), Qt::LeftButton);
        QTRY_COMPARE(runs.count(), 2);
        QCOMPARE(messages.shown, QStringList{loss});
        QVERIFY2(window.statusText().contains(QStringLiteral("unterbrochen")), qPrintable(window.statusText()));
        QTest::qWait(20);

        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("FlatSpeedButton2")), Qt::LeftButton);
        QCOMPARE(messages.shown, (QStringList{loss, loss}));
        QCOMPARE(messages.questions, QStringList());
        QTest::qWait(20);

        QTest::mouseClick(window.navigationButton(ScreenKind::Adressen), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<RuleListScreen *>(window.currentScreen()));
        QTest::qWait(100);
        QCOMPARE(messages.shown, (QStringList{loss, loss, loss}));
        QVERIFY(window.isVisible());
    }

    // The command line: one line, exit code 1, the payout rolled back by the server.
    void commandLineSaysItInOneLine()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        if (!f.database.isPostgres())
            QSKIP("a server session only breaks off on the database server");
        Connection &admin = *f.connection;
        // The payout's first write ends its own session, as a server that stops under it would.
        admin.execute(QStringLiteral("CREATE FUNCTION end_own_session() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$"));
        admin.execute(QStringLiteral("CREATE TRIGGER end_session BEFORE UPDATE ON auftraege FOR EACH ROW EXECUTE FUNCTION end_own_session()"));
        QSqlQuery before = admin.execute(QStringLiteral("SELECT md5(string_agg(coalesce(extb::text, ''), ',' ORDER BY id)) FROM auftraege"));
        QVERIFY(before.next());
        const QString hashBefore = before.value(0).toString();

        const CliResult result = runCli({QStringLiteral("payout"), f.database.location(), QStringLiteral("--all"),
                                         QStringLiteral("--year"), QStringLiteral("2020")});
        QCOMPARE(result.exitCode, 1);
        // The question "--all" answers, then one line.
        const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 2 && lines.first().startsWith(QLatin1String("Wirklich alles")), qPrintable(result.err));
        QVERIFY2(lines.last().startsWith(QLatin1String("Fehler: "))
                     && lines.last().endsWith(QStringLiteral("Der Server läuft nicht oder nimmt keine Verbindungen an.")),
                 qPrintable(result.err));

        QSqlQuery after = admin.execute(QStringLiteral("SELECT md5(string_agg(coalesce(extb::text, ''), ',' ORDER BY id)) FROM auftraege"));
        QVERIFY(after.next());
        QCOMPARE(after.value(0).toString(), hashBefore);
    }

    // A session the server ends while the command opens or reads (here by an idle timeout of 1 ms,
    // which hits between two statements only when the client is slow enough: tried until it does):
    // the one sentence, not libpq's and the driver's warnings before it.
    void commandLineDropsTheDriversNoise_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("settle") << QStringList{QStringLiteral("settle"), QStringLiteral("--year"), QStringLiteral("2020")};
        QTest::newRow("settings") << QStringList{QStringLiteral("settings")};
        QTest::newRow("rules") << QStringList{QStringLiteral("rules")};
        QTest::newRow("journal") << QStringList{QStringLiteral("journal")};
    }
    void commandLineDropsTheDriversNoise()
    {
        QFETCH(QStringList, arguments);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        if (!f.database.isPostgres())
            QSKIP("a server session only breaks off on the database server");
        arguments.insert(1, f.database.location());
        const QByteArray optionsBefore = qgetenv("PGOPTIONS");
        qputenv("PGOPTIONS", "-c idle_session_timeout=1");
        const auto restoreOptions = qScopeGuard([&] { qputenv("PGOPTIONS", optionsBefore); });
        bool lost = false;
        for (int attempt = 0; attempt < 40 && !lost; ++attempt) {
            const CliResult result = runCli(arguments);
            // A session that ends after the command's work leaves it done (the driver may still
            // lament the statements it could not free then).
            lost = result.exitCode != 0;
            if (!lost)
                continue;
            QCOMPARE(result.exitCode, 1);
            const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY2(lines.size() == 1 && lines.first().startsWith(QLatin1String("Fehler: "))
                         && lines.first().endsWith(serverSessionLostMessage()),
                     qPrintable(result.err));
        }
        if (!lost)
            QSKIP("the server kept every session: nothing to see");
    }

    // A statement on a session that broke off fails with the sentence, not with the driver's silence.
    void tableLayerNamesTheLoss()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        if (!f.database.isPostgres())
            QSKIP("a server session only breaks off on the database server");
        const std::unique_ptr<Connection> session = f.database.connect();
        QVERIFY(!serverSessionLost(*session));
        QVERIFY(endOtherSessions(*f.connection));
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                session->execute(QStringLiteral("SELECT 1"));
                QFAIL("the statement did not fail");
            } catch (const Error &error) {
                QCOMPARE(error.message(), serverSessionLostMessage());
            }
        }
        QVERIFY(serverSessionLost(*session));
    }
};

int main(int argc, char *argv[])
{
    // The window program's application, so that an error escaping an event is shown, not fatal.
    ProvApplication app(argc, argv);
    quietDriverAfterSessionLoss();
    TestServerLoss test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_serverloss.moc"
