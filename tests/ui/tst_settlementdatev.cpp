// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "datev/datevsettings.h"
#include "outputtesting.h"
#include "settlementscreenfixture.h"
#include "ui/settlement/tfprov4.h"
#include "util/clock.h"
#include "util/cp1252.h"

#include <QFile>
#include <QtTest>

using namespace prov;
using namespace prov::test;

// "DATEV-Export" on the settlement screen: the booking batch of the chosen year, asked where it
// goes, told what it wrote; nothing new offers the exported bookings again.
class TestSettlementDatev : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixedNow(QDateTime(QDate(2020, 12, 20), QTime(10, 0))); }
    void cleanup() { Clock::setFixedNow(QDateTime()); }

    void exportOfTheChosenYear()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        ScriptedOutputDialogs dialogs;
        dialogs.csvPath = f.database.dataDir() + QStringLiteral("/datev.csv");
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));

        // Without the numbers the export says where to set them, and writes nothing.
        auto *button = f.child<QAbstractButton>(QStringLiteral("FPDatevExport"));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("DATEV-Export"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(QStringLiteral("&quot;Vorgaben&quot;")), qPrintable(messages.shown.first()));
        QVERIFY(!QFile::exists(dialogs.csvPath));

        datev::SaveDatevSettings(*f.connection, datev::DemoDatevSettings());
        messages.questionAnswers = {true};
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FlatSpeedButton2")), Qt::LeftButton);
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown.first().contains(QStringLiteral("Buchungen, Summe")), qPrintable(messages.shown.first()));
        QFile file(dialogs.csvPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = fromCp1252(file.readAll());
        QVERIFY2(text.contains(QStringLiteral(";\"AZ-20201220-V%1\";").arg(f.anna)), qPrintable(text));
        file.close();
        QVERIFY(QFile::remove(dialogs.csvPath));

        // Again: nothing new; the question to write the exported ones again, answered "no".
        messages.clear();
        messages.questionAnswers = {false};
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(messages.questions.size(), 1);
        QVERIFY2(messages.questions.first().contains(QStringLiteral("noch einmal")), qPrintable(messages.questions.first()));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!QFile::exists(dialogs.csvPath));
    }
};

QTEST_MAIN(TestSettlementDatev)
#include "tst_settlementdatev.moc"
