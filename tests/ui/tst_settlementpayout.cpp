// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "settlementscreenfixture.h"
#include "util/clock.h"

#include <QCheckBox>
#include <QWindow>
#include <QtTest>

using namespace prov;
using namespace prov::test;

// Checks the payout actions of the settlement screen: "FlatSpeedButton2" marks every listed order
// as paid out after a question, "fs_currentPay" pays out or takes back the selected row, and each
// test checks the stored order record, the grid and the sum lines.
class TestSettlementPayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init runs before every test function and every data row, so each payout note stamped during
    // a test reads "05.03.2024 ausgezahlt".
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30))); }
    void cleanup() { Clock::setFixedNow(QDateTime()); }

    // optionTicked sets "sCheckOptionOnlypayedout" and marked is the expected result. With the
    // option ticked, only the paid row gets marked. Without it, unpaid and cancelled rows get
    // marked as well, so "unpaid, option ticked" expects false and "unpaid, option not ticked"
    // expects true.
    void allPaidOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("optionTicked");
        QTest::addColumn<bool>("marked");
        QTest::newRow("unpaid, option ticked") << int(StatusUnpaid) << true << false;
        QTest::newRow("unpaid, option not ticked") << int(StatusUnpaid) << false << true;
        QTest::newRow("paid, option ticked") << int(StatusPaid) << true << true;
        QTest::newRow("paid, option not ticked") << int(StatusPaid) << false << true;
        QTest::newRow("cancelled, option ticked") << int(StatusCancelled) << true << false;
        QTest::newRow("cancelled, option not ticked") << int(StatusCancelled) << false << true;
    }

    // One listed order of each invoice state under "Alles ausgezahlt".
    void allPaidOut()
    {
        QFETCH(int, status);
        QFETCH(bool, optionTicked);
        QFETCH(bool, marked);
        SettlementFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const int anna = f.addAddress(QStringLiteral("Anna"), QStringLiteral("Alpha"));
        f.addEntitled(anna, QStringLiteral("Anna Alpha"), st_high);
        // The order is dated in 2020 so the 2020 listing picks it up. Its status comes from the
        // data row, and its 10.0 is the amount that shows up in the sum lines below.
        const int order = f.addOrder({301, QDate(2020, 1, 10), PotInvoice, status, 0, QStringLiteral("Kunde"), anna,
                                      QStringLiteral("Anna Alpha"), 10.0, 0, false, false, {}});
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        TFProv4 screen;
        screen.setConnection(f.connection.get());
        screen.show();
        // The spy exists before ButtonNext is clicked, so it counts exactly the run that click
        // starts.
        QSignalSpy runs(&screen, &TFProv4::runFinished);
        auto *page = screen.findChild<ui::SettlementPeriodPage *>();
        page->yearList()->setCurrentText(QStringLiteral("2020"));
        // Cancelled invoices are listed with "Nur bezahlte Aufträge" down.
        if (status == StatusCancelled)
            screen.findChild<QAbstractButton *>(QStringLiteral("fop1"))->setChecked(true);
        QTest::mouseClick(screen.findChild<QAbstractButton *>(QStringLiteral("ButtonNext")), Qt::LeftButton);
        // runFinished may arrive only after the event loop has turned, so QTRY_COMPARE keeps
        // polling until the one run is reported.
        QTRY_COMPARE(runs.count(), 1);
        QCOMPARE(screen.commissionGrid()->dataSetModel()->rowCount(), 1);

        // The option is set after the list is built and before the mark-all click, because that
        // click is what reads it.
        screen.findChild<QCheckBox *>(QStringLiteral("sCheckOptionOnlypayedout"))->setChecked(optionTicked);
        QTest::mouseClick(screen.findChild<QAbstractButton *>(QStringLiteral("FlatSpeedButton2")), Qt::LeftButton);
        // The single "true" answer given above confirms this question, so the marking goes ahead.
        QCOMPARE(messages.questions, QStringList{QStringLiteral("<B>Wirklich alles auf bezahlt setzen?")});
        const TAdressExInfo record = f.orderRecord(order);
        QCOMPARE(record.Vertreter_Provision_IsClose, marked);
        // A marked row gets the fixed date from init in its note. A row that is left alone keeps
        // an empty note.
        QCOMPARE(record.ProvisionsPayInfo, marked ? QStringLiteral("05.03.2024 ausgezahlt") : QString());
        const DataSetModel *model = screen.commissionGrid()->dataSetModel();
        // Column 6 shows the paid/open state, and column 8 repeats the stored note.
        QCOMPARE(model->data(model->index(0, 6)).toString(), marked ? QStringLiteral("bezahlt") : QStringLiteral("offen"));
        QCOMPARE(model->data(model->index(0, 8)).toString(), record.ProvisionsPayInfo);
        // A cancelled order counts negative. For "cancelled, option not ticked" marked is true, so
        // the label reads "bezahlt: -10,00 €" and "Offen: 0,00 €".
        const QString amount = status == StatusCancelled ? QStringLiteral("-10,00 €") : QStringLiteral("10,00 €");
        const QString zero = QStringLiteral("0,00 €");
        QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("Summen"))->text(),
                 QStringLiteral("Summe Netto - bezahlt:   ") + (marked ? amount : zero)
                     + QStringLiteral("\nSumme Netto - Offen:   ") + (marked ? zero : amount));
        // The list holds only this one row, so the single-row button's text follows that row's
        // marked state.
        QCOMPARE(screen.findChild<QAbstractButton *>(QStringLiteral("fs_currentPay"))->text(),
                 marked ? QStringLiteral("Auszahlung löschen") : QStringLiteral("Auszahlen"));
    }

    // Answering "no" to the mark-all question must leave every stored record byte-for-byte
    // unchanged, and the sums as well.
    void answeredNoChangesNothing()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        messages.questionAnswers = {false};
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        // The raw stored records and the sum lines are snapshotted before the click so the
        // comparison after it covers everything.
        const QMap<int, QByteArray> before = f.storedRecords();
        const QStringList sums = f.sumLines();
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FlatSpeedButton2")), Qt::LeftButton);
        QCOMPARE(messages.questions.size(), 1);
        QCOMPARE(f.storedRecords(), before);
        QCOMPARE(f.sumLines(), sums);
    }

    // An order changed between the list and the marks is left alone; the screen says so with what
    // was marked and offers the list again.
    void changedOrderOffersANewList_data()
    {
        // listAgain is the answer given to the second question, the one that offers a new list.
        QTest::addColumn<bool>("listAgain");
        QTest::newRow("list again") << true;
        QTest::newRow("keep the list") << false;
    }

    void changedOrderOffersANewList()
    {
        QFETCH(bool, listAgain);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        // The answers are used in order: the first confirms the marking, the second answers "Die
        // Liste jetzt neu abrechnen?".
        messages.questionAnswers = {true, listAgain};
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.listedNumbers().contains(QStringLiteral("102")));
        // The hook runs after the list was made and before the marks are written. It rewrites
        // 102's stored EXTB with a commission of 99, so 102 no longer matches what was listed.
        screen.engine().setBeforeMarkingHook([&] {
            TAdressExInfo record = f.orderRecord(f.order102);
            record.Vertreter_Provision = 99;
            f.connection->execute(QStringLiteral("UPDATE Auftraege SET EXTB = ? WHERE ID = ?"),
                                  {deflateForStorage(record.SaveToStream(true)), f.order102});
        });
        // The run count before the click tells a new run apart from the earlier listing.
        const int runsBefore = int(f.runs->count());
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FlatSpeedButton2")), Qt::LeftButton);
        QCOMPARE(messages.questions.size(), 2);
        // The second question names the changed order 102 and still reports what this run paid
        // out: one order worth 8,00 €, which is 105 (checked below).
        QCOMPARE(messages.questions.at(1),
                 QStringLiteral("<B>1 Auftrag geändert, bitte neu abrechnen: 102</B><BR>In diesem Lauf ausgezahlt: 1 Auftrag, "
                                "Netto:   8,00 € - Brutto:   8,00 €<BR>Die Liste jetzt neu abrechnen?"));
        QVERIFY(!f.orderRecord(f.order102).Vertreter_Provision_IsClose);
        QVERIFY(f.orderRecord(f.order105).Vertreter_Provision_IsClose);
        if (listAgain) {
            // Answering yes starts a new run, and in it 102 shows the changed commission of 99,00
            // € in column 5.
            QTRY_COMPARE(f.runs->count(), runsBefore + 1);
            const DataSetModel *model = screen.commissionGrid()->dataSetModel();
            // The row is looked up by order number instead of being assumed, because the new
            // listing decides where 102 ends up.
            const int row = int(f.listedNumbers().indexOf(QStringLiteral("102")));
            QVERIFY(row >= 0);
            QCOMPARE(model->data(model->index(row, 5)).toString(), QStringLiteral("99,00 €"));
        } else {
            QCoreApplication::processEvents(); // a queued run would start here
            QCOMPARE(f.runs->count(), runsBefore);
            // Answering no leaves the outcome visible in the "PayoutReport" label instead, with
            // the same two facts as the question in reverse order.
            const auto *report = f.child<QLabel>(QStringLiteral("PayoutReport"));
            QVERIFY(report->isVisible());
            QCOMPARE(report->text(), QStringLiteral("In diesem Lauf ausgezahlt: 1 Auftrag, Netto:   8,00 € - Brutto:   8,00 €\n"
                                                    "1 Auftrag geändert, bitte neu abrechnen: 102"));
        }
    }

    void singleRowAndTakeBack()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        // Single-row selection is preceded by an FP_all click, and the test waits for the run it
        // starts.
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_all"), 2));
        auto *button = f.child<QAbstractButton>(QStringLiteral("fs_currentPay"));

        QVERIFY(f.selectOrder(QStringLiteral("101")));
        // The button text follows the selection only after it is processed, so QTRY_COMPARE waits
        // for it.
        QTRY_COMPARE(button->text(), QStringLiteral("Auszahlen"));
        QTest::mouseClick(button, Qt::LeftButton);
        // A plain compare right after the click shows that the payout and the new text take effect
        // during the click itself.
        QCOMPARE(button->text(), QStringLiteral("Auszahlung löschen"));
        QCOMPARE(f.orderRecord(f.order101).ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt"));
        // Paid out: 101 and 103; net only.
        QCOMPARE(f.sumLines(), (QStringList{QStringLiteral("Summe Netto - bezahlt:   15,00 €"),
                                            QStringLiteral("Summe Netto - Offen:   31,00 €")}));

        // Taking back the payout of 103, which was paid out before the list was made.
        QVERIFY(f.selectOrder(QStringLiteral("103")));
        QTRY_COMPARE(button->text(), QStringLiteral("Auszahlung löschen"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("Auszahlen"));
        const TAdressExInfo record = f.orderRecord(f.order103);
        QVERIFY(!record.Vertreter_Provision_IsClose);
        // Taking back a payout does not clear the note. It appends "zurückgenommen" to the stamped
        // date and reopens the order.
        QCOMPARE(record.ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt zurückgenommen"));
        // 103 is worth 5,00 €, since taking it back lowers paid from 15 to 10 and raises open from
        // 31 to 36. That leaves 101's 10,00 € as the only paid amount.
        QCOMPARE(f.sumLines(), (QStringList{QStringLiteral("Summe Netto - bezahlt:   10,00 €"),
                                            QStringLiteral("Summe Netto - Offen:   36,00 €")}));
        // Neither single-row action asks a question.
        QVERIFY(messages.questions.isEmpty());
    }

    void doubleClickPaysOutOnce()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_all"), 2));
        auto *button = f.child<QAbstractButton>(QStringLiteral("fs_currentPay"));
        QVERIFY(f.selectOrder(QStringLiteral("101")));
        QTRY_COMPARE(button->text(), QStringLiteral("Auszahlen"));

        // Through the window system, as a mouse makes it: press, release, press, double click, release.
        QWindow *window = button->window()->windowHandle();
        QVERIFY(window);
        // QTest on a QWindow takes window-local coordinates, so the button's centre is mapped into
        // its top-level widget first.
        QTest::mouseDClick(window, Qt::LeftButton, {}, button->mapTo(button->window(), button->rect().center()));
        // The window-system events go through the event loop, so the test waits. The double click
        // must end as a single payout and not be toggled back by its second press.
        QTRY_COMPARE(button->text(), QStringLiteral("Auszahlung löschen"));
        QVERIFY(f.orderRecord(f.order101).Vertreter_Provision_IsClose);
        QCOMPARE(f.orderRecord(f.order101).ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt"));

        // A click of its own later takes the payout back.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("Auszahlen"));
        QVERIFY(!f.orderRecord(f.order101).Vertreter_Provision_IsClose);
    }

    void alreadyPaidRowsKeepTheirNotes()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        messages.questionAnswers = {true};
        {
            // 103 was paid out long ago.
            Table orders(f.connection.get());
            orders.setTableName(QStringLiteral("Auftraege"));
            orders.open();
            orders.setIndexName(QStringLiteral("ID"));
            // The seek by ID must find 103, otherwise the test stops here.
            QVERIFY(SeekKey(orders, QString::number(f.order103), true));
            TAdressExInfo record;
            ReadOrderExInfo(orders, record);
            record.ProvisionsPayInfo = QStringLiteral("15.04.2020 ausgezahlt");
            orders.edit();
            WriteOrderExInfo(orders, record);
            orders.post();
        }
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_all"), 2));
        // With the option unticked, every listed row is marked, including 103, which is already
        // closed.
        f.child<QCheckBox>(QStringLiteral("sCheckOptionOnlypayedout"))->setChecked(false);
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FlatSpeedButton2")), Qt::LeftButton);

        const TAdressExInfo kept = f.orderRecord(f.order103);
        QVERIFY(kept.Vertreter_Provision_IsClose);
        // The already-closed 103 keeps its old note instead of being stamped with today's date,
        // while 102, newly marked, gets "05.03.2024 ausgezahlt".
        QCOMPARE(kept.ProvisionsPayInfo, QStringLiteral("15.04.2020 ausgezahlt"));
        QCOMPARE(f.orderRecord(f.order102).ProvisionsPayInfo, QStringLiteral("05.03.2024 ausgezahlt"));
        QVERIFY(f.selectOrder(QStringLiteral("103")));
        const DataSetModel *model = f.screen->commissionGrid()->dataSetModel();
        const int row = int(f.listedNumbers().indexOf(QStringLiteral("103")));
        // The grid shows the stored old note for 103 in column 8.
        QCOMPARE(model->data(model->index(row, 8)).toString(), QStringLiteral("15.04.2020 ausgezahlt"));
        // All 46,00 € of the listing now count as paid and nothing stays open.
        QCOMPARE(f.sumLines(), (QStringList{QStringLiteral("Summe Netto - bezahlt:   46,00 €"),
                                            QStringLiteral("Summe Netto - Offen:   0,00 €")}));
    }
};

// The .moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettlementPayout)
#include "tst_settlementpayout.moc"
