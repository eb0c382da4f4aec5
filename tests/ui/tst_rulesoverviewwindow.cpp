// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// "Regeln" in the main window opens the overview of every rule, which prints and saves as CSV
// what the core lists.

#include "outputtesting.h"
#include "rules/provisionsglobalinfo.h"
#include "rules/rulesoverview.h"
#include "shellfixture.h"
#include "ui/rules/rulesoverviewwindow.h"

#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

using namespace prov;
using namespace prov::test;

namespace {

/// Anna with 5 % of the sales, an article entry that ended in 2001 and a group entry.
void addRules(Connection &connection)
{
    // The entitlement table gets one row: address 12, 5 % of the sales. The overview shows this as
    // the first row, "Anna Alpha" with "5,00 %".
    CreateProvItemsTable(connection);
    Table entitled(&connection);
    entitled.setTableName(QStringLiteral("PROVITEMS"));
    entitled.open();
    entitled.append();
    // WriteProvItemsRow fills the method and rate from the settings. The address and the INFO text
    // shown as the name are set on the row afterwards, before post.
    TProvisionsAdressInfo settings;
    settings.ProvisionsMethode = prvm_fromSales;
    settings.Provision = 5;
    settings.Adress_ID = 12;
    WriteProvItemsRow(entitled, settings);
    entitled.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(12);
    entitled.fieldByName(QStringLiteral("INFO")).setString(QStringLiteral("Anna Alpha"));
    entitled.post();

    TProvisionsGlobalInfo entries;
    // The entry tables must be creatable on a fresh database. The article and group entries are
    // then appended through the tables the same object opens.
    QVERIFY_THROWS_NO_EXCEPTION(entries.CreateTables(connection));
    entries.OpenTables(connection);
    // The article entry, 0,5 per unit, with an end date of 31.01.2001. The overview marks it
    // "abgelaufen" and prints its name and number together as "Schraube S-1".
    Table &articles = entries.ArticleTable();
    articles.append();
    articles.fieldByName(QStringLiteral("ART_ID")).setInteger(7);
    articles.fieldByName(QStringLiteral("TYPE")).setInteger(pit_fixPerUnit);
    articles.fieldByName(QStringLiteral("VALUE")).setFloat(0.5);
    articles.fieldByName(QStringLiteral("TODATE")).setDateTime(toDateTime(QDate(2001, 1, 31)));
    articles.fieldByName(QStringLiteral("BZ")).setString(QStringLiteral("Schraube"));
    articles.fieldByName(QStringLiteral("ARTN")).setString(QStringLiteral("S-1"));
    articles.post();
    // The group entry has no end date, so it is listed without the expired mark and not in
    // italics.
    Table &groups = entries.GroupTable();
    groups.append();
    groups.fieldByName(QStringLiteral("GRUP")).setInteger(2);
    groups.fieldByName(QStringLiteral("TYPE")).setInteger(pit_fromProfit);
    groups.fieldByName(QStringLiteral("VALUE")).setFloat(6);
    groups.fieldByName(QStringLiteral("BZ")).setString(QStringLiteral("Werkzeug"));
    groups.post();
}

} // namespace

class TestRulesOverviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedFromTheMainWindow()
    {
        ShellFixture f;
        {
            // The connection lives only in this block and is closed before the window program
            // starts with its own.
            const std::unique_ptr<Connection> connection = f.database.connect();
            addRules(*connection);
        }
        QVERIFY(f.start(f.arguments()));
        QVERIFY(f.connected());
        auto *button = f.window->findChild<QAbstractButton *>(QStringLiteral("FMRules"));
        QVERIFY(button);
        QCOMPARE(button->accessibleName(), QStringLiteral("Regeln"));
        QTest::mouseClick(button, Qt::LeftButton);
        ui::RulesOverviewWindow *overview = nullptr;
        // The overview appears through the event loop, so the lookup is retried until it exists
        // and is visible.
        QTRY_VERIFY((overview = f.window->findChild<ui::RulesOverviewWindow *>()) && overview->isVisible());
        QCOMPARE(overview->windowTitle(), QStringLiteral("Provisionsregeln"));
        const QAbstractItemModel *model = overview->table()->model();
        // One row per rule: the entitlement, the expired article entry and the group entry, in
        // that order.
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Anna Alpha"));
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("5,00 %"));
        // The expired entry is marked in its column and shown in italics.
        QCOMPARE(model->index(1, 8).data().toString(), QStringLiteral("abgelaufen"));
        QVERIFY(model->index(1, 2).data(Qt::FontRole).value<QFont>().italic());
        QVERIFY(!model->index(2, 2).data(Qt::FontRole).value<QFont>().italic());
        QCOMPARE(overview->statusLabel()->text(), QStringLiteral("3 Regeln"));
        // A second click brings the same window up again.
        QTest::mouseClick(button, Qt::LeftButton);
        // A second click must not create a second overview window; the retry lets any deferred
        // window creation show up.
        QTRY_COMPARE(f.window->findChildren<ui::RulesOverviewWindow *>().size(), 1);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // "Drucken" prints the list with the expired entry marked; "Als CSV speichern" writes what the
    // core's CSV holds.
    void printsAndSaves()
    {
        TestDatabase database;
        PROV_REQUIRE_DATABASE(database);
        RecordingMessageHandler messages;
        const std::unique_ptr<Connection> connection = database.connect();
        addRules(*connection);
        // Answers the print and save dialogs without user input; the CSV answer has no suffix.
        ScriptedOutputDialogs dialogs;
        QTemporaryDir out;
        dialogs.printFolder = out.path();
        dialogs.csvPath = out.filePath(QStringLiteral("regeln"));

        ui::RulesOverviewWindow window(*connection);
        window.show();
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("fRulesPrint")), Qt::LeftButton);
        QCOMPARE(dialogs.printerQuestions, 1);
        QCOMPARE(dialogs.printed.size(), 1);
        QCOMPARE(dialogs.printed.first().title, QStringLiteral("Provisionsregeln"));
        const QString printedText = pdfText(dialogs.printed.first().file);
        for (const QString &text : {QStringLiteral("Provisionsregeln"), QStringLiteral("Anna Alpha"), QStringLiteral("Schraube S-1"),
                                    QStringLiteral("31.01.2001 abgelaufen"), QStringLiteral("Werkzeug")})
            QVERIFY2(printedText.contains(text), qPrintable(printedText));

        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("fRulesCsv")), Qt::LeftButton);
        // The file is expected with ".csv" added to the answered name "regeln".
        QFile csv(out.filePath(QStringLiteral("regeln.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The saved bytes must equal the core's CSV for the same rules read from the same
        // connection.
        QCOMPARE(csv.readAll(), RulesOverviewCsv(ReadRulesOverview(*connection)));
        QVERIFY(window.statusLabel()->text().startsWith(QStringLiteral("CSV gespeichert: ")));

        // The print dialog cancelled: nothing printed, nothing said.
        dialogs.printerAnswer = false;
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("fRulesPrint")), Qt::LeftButton);
        // Cancelling the printer question leaves the count of printed files at one and shows no
        // message.
        QCOMPARE(dialogs.printed.size(), 1);
        QVERIFY(messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestRulesOverviewWindow)
#include "tst_rulesoverviewwindow.moc"
