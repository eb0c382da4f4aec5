// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "outputtesting.h"
#include "settlementscreenfixture.h"
#include "util/usermode.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::test;

class TestSettlementPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "Drucken/PDF" with the stored defaults: one statement of the list as PDF, then the screen is
    // as before and usable.
    void statementOfTheList()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        dialogs.folderAnswer = dir.filePath(QStringLiteral("pdf"));
        TFProv4 &screen = f.openScreen(QString::number(f.anna));
        QVERIFY(f.listYear(QStringLiteral("2020")));
        const QStringList listed = f.listedNumbers();
        QSignalSpy lock(&screen, &ui::WorkScreen::navigationLockRequested);
        QVERIFY(f.selectOrder(QStringLiteral("102")));
        QTRY_COMPARE(screen.engine().workTable().fieldByName(QStringLiteral("ID_ORDER")).value().toInt(), 102);
        QHeaderView *titles = screen.commissionGrid()->horizontalHeader();
        titles->resizeSection(2, 151);
        const QList<ui::ColumnState> columns = screen.commissionGrid()->columnLayout();

        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FPPrintList")), Qt::LeftButton);

        QCOMPARE(dialogs.outputDialogs, 1);
        const QStringList files = QDir(dialogs.folderAnswer).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(QDir(dialogs.folderAnswer).filePath(files.first()));
        QVERIFY2(text.contains(QStringLiteral("Anna Alpha")) && text.contains(QStringLiteral("101"))
                     && text.contains(QStringLiteral("102")) && !text.contains(QStringLiteral("105")),
                 qPrintable(text));
        QCOMPARE(f.listedNumbers(), listed);
        QCOMPARE(screen.engine().selectedAdressID(), f.anna);
        // The user is back on his row, with the columns as he left them.
        QCOMPARE(screen.engine().workTable().fieldByName(QStringLiteral("ID_ORDER")).value().toInt(), 102);
        QTRY_COMPARE(screen.commissionGrid()->currentIndex().row(), int(listed.indexOf(QStringLiteral("102"))));
        QCOMPARE(screen.engine().workTable().fieldByName(QStringLiteral("ID_ORDER")).value().toInt(), 102);
        QCOMPARE(screen.commissionGrid()->columnLayout(), columns);
        QVERIFY(f.child(QStringLiteral("FP_all"))->isEnabled());
        QVERIFY(!screen.isBusy());
        QCOMPARE(lock.count(), 2);
        QVERIFY(messages.shown.isEmpty());
    }

    // "Zurück" in the output dialog: nothing is output, and the list is as the user left it.
    void leftWithoutOutput()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        dialogs.folderAnswer = dir.filePath(QStringLiteral("pdf"));
        dialogs.answerOutput = [](ui::TFGridPrinterClass &dialog) {
            // The user takes his time: meanwhile the grid stores the columns as the output shows them.
            static const QRegularExpression vertreterHidden(QStringLiteral("Vertreter,\\d+,0"));
            QTRY_VERIFY(ReadUserModeString(TFProv4::commissionLayoutKey(), QString()).contains(vertreterHidden));
            QTest::mouseClick(dialog.backButton(), Qt::LeftButton);
        };
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        const QStringList listed = f.listedNumbers();
        QVERIFY(f.selectOrder(QStringLiteral("105")));
        QTRY_COMPARE(screen.engine().workTable().fieldByName(QStringLiteral("ID_ORDER")).value().toInt(), 105);
        const QList<ui::ColumnState> columns = screen.commissionGrid()->columnLayout();

        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FPPrintList")), Qt::LeftButton);

        QCOMPARE(dialogs.outputDialogs, 1);
        QVERIFY(!QDir(dialogs.folderAnswer).exists());
        // The output lists the address again itself: no further run follows that would lose the row.
        QTest::qWait(50);
        QCOMPARE(f.runs->count(), 1);
        QCOMPARE(f.listedNumbers(), listed);
        QTRY_COMPARE(screen.commissionGrid()->currentIndex().row(), int(listed.indexOf(QStringLiteral("105"))));
        QCOMPARE(screen.engine().workTable().fieldByName(QStringLiteral("ID_ORDER")).value().toInt(), 105);
        QCOMPARE(screen.commissionGrid()->columnLayout(), columns);
        // Also when the screen opens again.
        f.screen.reset();
        f.openScreen();
        QCOMPARE(f.screen->commissionGrid()->columnLayout(), columns);
    }

    // A filter click that arrives while the statements are made runs once afterwards.
    void runRequestDuringOutputFollows()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        QTemporaryDir dir;
        dialogs.folderAnswer = dir.filePath(QStringLiteral("pdf"));
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        bool busyDuringOutput = false;
        dialogs.answerOutput = [&](ui::TFGridPrinterClass &) { // left without output
            busyDuringOutput = screen.isBusy();
            screen.RunSettlement();
        };
        f.child<QCheckBox>(QStringLiteral("sCheckAllAdress"))->setChecked(false);
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FPPrintList")), Qt::LeftButton);
        QVERIFY(busyDuringOutput);
        QTRY_COMPARE(f.runs->count(), 2);
        QTest::qWait(50);
        QCOMPARE(f.runs->count(), 2);
    }
};

QTEST_MAIN(TestSettlementPrint)
#include "tst_settlementprint.moc"
