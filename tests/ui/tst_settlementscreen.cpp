// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordingmessages.h"
#include "settlementscreenfixture.h"
#include "ui/common/htmllabel.h"
#include "ui/settlement/settlementdrag.h"
#include "ui/suitelink/suitedragout.h"
#include "util/error.h"

#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QTextDocument>
#include <QtTest>

using namespace prov;
using namespace prov::test;
using namespace prov::ui;

namespace {

// Label texts are rich text, so they are parsed as HTML and read back as plain text: line breaks
// come out as "\n", and tags or entities the label escaped show as the characters a user sees,
// which is what the header checks compare against.
QString plainText(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// Calls \p action once, from inside the next run, after its first order.
void duringNextRun(TFProv4 &screen, std::function<void()> action)
{
    // The connection lives in a shared pointer that the lambda captures, so the slot can reach and
    // cut its own connection; the pointer is filled once connect returns, before any progress can
    // arrive.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&screen.engine(), &SettlementEngine::progress, &screen,
                                   [connection, action](int position, int) {
                                       // Positions below 1 are skipped, so the action waits until
                                       // at least one order has been handled and the run is really
                                       // under way.
                                       if (position < 1)
                                           return;
                                       // The connection is cut before the action because the
                                       // action may itself start or cancel a run whose progress
                                       // would call this slot again; this way it fires exactly
                                       // once.
                                       QObject::disconnect(*connection);
                                       // The action runs inside the progress emission, so
                                       // everything it checks or requests happens while the run is
                                       // still going.
                                       action();
                                   });
}

} // namespace

// Each slot builds its own SettlementScreenFixture and RecordingMessageHandler, so no screen, run
// counter or recorded message carries over from one test to the next.
class TestSettlementScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The screen opens on page 0, the period choice; listYear picks a year and moves to page 1,
    // the commission list, with one run.
    void nextListsRowsAndSums()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        QCOMPARE(screen.currentPage(), 0);
        // Before any run the sum area holds only its caption, and printing is off because there is
        // nothing to print.
        QCOMPARE(f.sumLines(), QStringList{QStringLiteral("Summen")});
        QVERIFY(!f.child(QStringLiteral("FPPrintList"))->isEnabled());

        QVERIFY(f.listYear(QStringLiteral("2020")));
        QCOMPARE(screen.currentPage(), 1);
        // "Alle", unpaid commissions of unpaid and paid invoices of 2020.
        QCOMPARE(f.listedNumbers(), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("105"),
                                                 QStringLiteral("106")}));
        // The paid sum is zero because none of the four listed rows is paid out; the paid-out 103
        // is not listed under this filter.
        QCOMPARE(f.sumLines(), (QStringList{QStringLiteral("Summe/bezahlt Netto: :   0,00 € -  Brutto:   0,00 €"),
                                            QStringLiteral("Summe/Offen Netto:   41,00 € - Brutto:   46,70 €")}));
        // The header's three lines are the address choice, the invoice filter with its period, and
        // the commission filter.
        QCOMPARE(plainText(f.child<QLabel>(QStringLiteral("HeaderLabel"))->text()),
                 QStringLiteral("Alle\nAlle Rechnungen. Bereich vom 01.01.2020 bis 31.12.2020\nUnbezahlte Provisionen"));
        QVERIFY(f.child(QStringLiteral("FPPrintList"))->isEnabled());
        // On the list page the "next" button is hidden and no progress shows once the run is over.
        QVERIFY(f.child(QStringLiteral("ButtonNext"))->isHidden());
        QVERIFY(f.child(QStringLiteral("ProgressBar1"))->isHidden());
        QVERIFY(messages.shown.isEmpty());

        // The grid's texts are the settlement's own.
        const DataSetModel *model = screen.commissionGrid()->dataSetModel();
        // Columns are read through the grid's model: 1 is the date, 4 the info text, 6 the payout
        // state and 7 the invoice state, all in the settlement's wording.
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("10.01.2020"));
        QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("Umsatz: 5 %"));
        QCOMPARE(model->data(model->index(0, 6)).toString(), QStringLiteral("offen"));
        QCOMPARE(model->data(model->index(1, 7)).toString(), QStringLiteral("bezahlt"));

        // "Zurück" keeps the list until the next run.
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("ButtonBack")), Qt::LeftButton);
        QCOMPARE(screen.currentPage(), 0);
        QCOMPARE(f.listedNumbers().size(), 4);
        // Still one run: going back to page 0 keeps the rows without listing again.
        QCOMPARE(f.runs->count(), 1);
    }

    // Each row names a filter button by object name and the order numbers its run must list;
    // "fop1" keeps only orders with paid invoices, which takes in the cancelled 104.
    void filterButtonRunsOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("Alles") << QStringLiteral("FP_all")
                               << QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                              QStringLiteral("105"), QStringLiteral("106")};
        QTest::newRow("Nicht bezahlt") << QStringLiteral("FP_open")
                                       << QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("105"),
                                                      QStringLiteral("106")};
        QTest::newRow("Gezahlt") << QStringLiteral("FP_pay") << QStringList{QStringLiteral("103")};
        QTest::newRow("Nur bezahlte Aufträge")
            << QStringLiteral("fop1")
            << QStringList{QStringLiteral("102"), QStringLiteral("104"), QStringLiteral("105")};
    }

    void filterButtonRunsOnce()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, numbers);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        // The 2 is the run count to reach: one run came from listYear and one comes from the
        // click.
        QVERIFY(f.clickAndWaitForRun(button, 2));
        QCOMPARE(f.listedNumbers(), numbers);
        // No further run follows.
        QTest::qWait(50);
        // After the wait a queued second request would have run; the count staying at 2 shows one
        // click gives one run.
        QCOMPARE(f.runs->count(), 2);
    }

    void smallestWindowKeepsListAndPayoutBarReadable()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        // What the main window at its smallest leaves the screen on an 805 x 437 monitor with a
        // window manager's frame.
        f.screen->setMinimumSize(1, 1);
        // The minimum size is lifted first, since resize would otherwise stop at the screen's own
        // minimum and the test would not see 660 x 345.
        f.screen->resize(660, 345);
        QVERIFY(f.listYear(QStringLiteral("2020")));
        // Paid-out rows: the single-row button reads "Auszahlung löschen", its longest caption.
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_pay"), 2));
        auto *pay = f.child<QAbstractButton>(QStringLiteral("fs_currentPay"));
        QTRY_COMPARE(pay->text(), QStringLiteral("Auszahlung löschen"));

        // The header spans the width in its three lines, not a narrow column above the list.
        auto *header = f.child<QLabel>(QStringLiteral("HeaderLabel"));
        // Four line spacings leave room for the three header lines plus margins; a header squeezed
        // into a narrow column would wrap and grow far taller.
        QTRY_VERIFY2(header->height() <= 4 * header->fontMetrics().lineSpacing(), qPrintable(QString::number(header->height())));
        DataGrid *grid = f.screen->commissionGrid();
        // Whole rows in view are viewport height over row height with integer division, e.g. 100 /
        // 24 gives 4.
        const int rowsShown = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
        QVERIFY2(rowsShown >= 4, qPrintable(QString::number(rowsShown)));

        // Buttons and option are whole and inside the screen.
        const QRect screenRect = f.screen->rect();
        // For each widget: it must be at least as wide as its size hint, so its text is not cut;
        // its rectangle mapped into screen coordinates must lie inside the screen; and its visible
        // region must be all of it, so nothing covers it.
        for (const char *name : {"fs_currentPay", "FlatSpeedButton2", "sCheckOptionOnlypayedout", "Summen"}) {
            auto *widget = f.child<QWidget>(QLatin1String(name));
            QTRY_VERIFY2(widget->width() >= widget->sizeHint().width(), name);
            const QRect shown(widget->mapTo(f.screen.get(), QPoint(0, 0)), widget->size());
            QVERIFY2(screenRect.contains(shown), name);
            // An equal bounding rectangle means no part of the widget is clipped by its parents or
            // hidden behind a sibling.
            QCOMPARE(widget->visibleRegion().boundingRect(), widget->rect());
        }
    }

    void cancelledInvoiceSubtracted()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        // "fop1" lists 102, 104 and 105; the sum is net 20,00 + 8,00 - 4,00 = 24,00, and gross
        // 23,80 for 102 (20,00 plus 19 %) + 8,00 - 4,00 = 27,80.
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("fop1"), 2));
        // 102 (20,00, 19 %) and 105 (8,00) added, the cancelled 104 (4,00) subtracted.
        QCOMPARE(f.sumLines().last(), QStringLiteral("Summe/Offen Netto:   24,00 € - Brutto:   27,80 €"));
    }

    void clicksDuringRunGiveOneLaterRun()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        // "Ignorieren" drops the year limit, so the run covers orders of every year and takes long
        // enough for clicks to arrive during it.
        QVERIFY(f.listYear(QStringLiteral("Ignorieren")));

        // Two clicks queued before the first of their runs starts: the second arrives during it.
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FP_all")), Qt::LeftButton);
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FP_pay")), Qt::LeftButton);
        // Three runs: the one from listYear, one for the first click and one for the second, which
        // came in while the first was running.
        QTRY_COMPARE(f.runs->count(), 3);
        // Only 103 is listed, so the run that came last used the last filter chosen, "FP_pay".
        QCOMPARE(f.listedNumbers(), QStringList{QStringLiteral("103")});

        // Requests that reach the screen while it runs (a move of the address list sends one at once).
        bool disabledDuringRun = false;
        duringNextRun(screen, [&] {
            // While the run goes, the filters, payout, back button and address list are disabled
            // and the progress bar shows.
            disabledDuringRun = !f.child(QStringLiteral("FP_open"))->isEnabled()
                && !f.child(QStringLiteral("fs_currentPay"))->isEnabled()
                && !f.child(QStringLiteral("ButtonBack"))->isEnabled() && !screen.addressGrid()->isEnabled()
                && f.child(QStringLiteral("ProgressBar1"))->isVisible();
            // The filter change and the three requests come in during the run; together they must
            // give a single follow-up run.
            f.child<QAbstractButton>(QStringLiteral("FP_open"))->setChecked(true);
            screen.RunSettlement();
            screen.RunSettlement();
            screen.postRunSettlement();
        });
        QTest::mouseClick(f.child<QAbstractButton>(QStringLiteral("FP_all")), Qt::LeftButton);
        // Five runs: the one for the "FP_all" click and a single one for all requests made during
        // it.
        QTRY_COMPARE(f.runs->count(), 5);
        QTest::qWait(50);
        QCOMPARE(f.runs->count(), 5);
        QVERIFY(disabledDuringRun);
        // The last run is the one of the last choice, and only its rows are listed.
        QStringList numbers = f.listedNumbers();
        // 17 rows means the stopped run's rows were replaced, not added to.
        QCOMPARE(numbers.size(), 4 + 1 + 12); // 2020 unpaid, 107, 201..212
        QVERIFY(!numbers.contains(QStringLiteral("103")));
        // removeDuplicates returns how many entries it removed, so 0 means no order is listed
        // twice.
        QCOMPARE(numbers.removeDuplicates(), 0);
    }

    void presetAddressListsOnlyItsOrders()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen(QString::number(f.bert));
        // An address given at opening is selected at once, without a run; the count stays 0 until
        // listYear.
        QCOMPARE(screen.engine().selectedAdressID(), f.bert);
        QCOMPARE(f.runs->count(), 0);
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QCOMPARE(f.listedNumbers(), QStringList{QStringLiteral("105")});
        QVERIFY(plainText(f.child<QLabel>(QStringLiteral("HeaderLabel"))->text()).startsWith(QStringLiteral("Bert Beta\n")));
    }

    void addressMoveRunsAtOnce()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        ui::DataGrid *addresses = screen.addressGrid();
        // Rows: "Alle", "Spezielle Provisionen", "Anna Alpha", "Bert Beta".
        addresses->setCurrentIndex(addresses->model()->index(1, 0));
        // The run happens inside setCurrentIndex: the count is 2 as soon as the call returns,
        // without waiting for events.
        QCOMPARE(f.runs->count(), 2); // before the move returned
        QCOMPARE(f.listedNumbers(), QStringList{QStringLiteral("106")});

        // With the marker set the list moves without a run.
        screen.setAddressListMarker(1);
        // With the marker at 1 the selection moves to Anna while the run count stays put.
        addresses->setCurrentIndex(addresses->model()->index(2, 0));
        QCOMPARE(screen.engine().selectedAdressID(), f.anna);
        QCOMPARE(f.runs->count(), 2);
        screen.setAddressListMarker(0);
        // With the marker back at 0, moving to Bert runs again and lists only his order.
        addresses->setCurrentIndex(addresses->model()->index(3, 0));
        QCOMPARE(f.runs->count(), 3);
        QCOMPARE(f.listedNumbers(), QStringList{QStringLiteral("105")});
    }

    void emptyResult()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        // 2005 has no orders, so the list is empty and both sums are zero.
        QVERIFY(f.listYear(QStringLiteral("2005")));
        QVERIFY(f.listedNumbers().isEmpty());
        QVERIFY(!f.child(QStringLiteral("FPPrintList"))->isEnabled());
        QCOMPARE(f.sumLines(), (QStringList{QStringLiteral("Summe/bezahlt Netto: :   0,00 € -  Brutto:   0,00 €"),
                                            QStringLiteral("Summe/Offen Netto:   0,00 € - Brutto:   0,00 €")}));
        // With no row current, the payout button keeps its plain caption.
        QCOMPARE(f.child<QAbstractButton>(QStringLiteral("fs_currentPay"))->text(), QStringLiteral("Auszahlen"));
    }

    void passedOverOrdersAreShown()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        auto *passedOver = f.child<QLabel>(QStringLiteral("PassedOver"));
        QVERIFY(passedOver->isHidden());

        // Raw bytes stored in place of order 102's record: the run must leave the order out and
        // report it as passed over instead of failing.
        f.storeRawRecord(f.order102, QByteArray("\x78\x01 kein Datensatz"));
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_all"), 2));
        QVERIFY(!f.listedNumbers().contains(QStringLiteral("102")));
        QVERIFY(!passedOver->isHidden());
        QVERIFY(passedOver->text().startsWith(QStringLiteral("1 Auftrag wurde übergangen")));
    }

    void headerShowsNamesAsWritten()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        const int odd = f.addAddress(QStringLiteral("Otto"), QStringLiteral("Odd"));
        // The entitled name holds markup characters; the header has to show them literally, so the
        // label must escape them.
        f.addEntitled(odd, QStringLiteral("Müller & Söhne <GmbH> <B>x</B>"), st_none);
        f.openScreen(QString::number(odd));
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(plainText(f.child<QLabel>(QStringLiteral("HeaderLabel"))->text())
                    .startsWith(QStringLiteral("Müller & Söhne <GmbH> <B>x</B>\nAlle Rechnungen")));
    }

    // Each row pairs a column with the index the work table must use after a click on its title;
    // columns 4 and 7 have no index, and a click leaves it at "ID".
    void titleClickSortsByIndexedColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("index");
        QTest::newRow("Nummer") << 0 << QStringLiteral("ID_ORDER");
        QTest::newRow("Datum") << 1 << QStringLiteral("DATE");
        QTest::newRow("Provision") << 5 << QStringLiteral("Vertreter_Provision");
        QTest::newRow("Ausgezahlt") << 6 << QStringLiteral("Vertreter_Provision_IsClose");
        QTest::newRow("Infos: nothing") << 4 << QStringLiteral("ID");
        QTest::newRow("Rechnungsstatus: nothing") << 7 << QStringLiteral("ID");
    }

    void titleClickSortsByIndexedColumns()
    {
        QFETCH(int, column);
        QFETCH(QString, index);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QHeaderView *header = screen.commissionGrid()->horizontalHeader();
        // The header has no height until page 1 is laid out, so a click before that would miss it.
        QTRY_VERIFY(header->height() > 0); // laid out once page "1" is shown
        // Clicking 5 pixels into the section keeps off the border to its left, where a click could
        // act on the neighbouring section.
        const int x = header->sectionViewportPosition(column) + 5;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCOMPARE(screen.engine().workTable().indexName(), index);
        // Sorted by commission, the 2020 orders come in the order 106, 105, 101, 102.
        if (index == QLatin1String("Vertreter_Provision"))
            QCOMPARE(f.listedNumbers(), (QStringList{QStringLiteral("106"), QStringLiteral("105"), QStringLiteral("101"),
                                                     QStringLiteral("102")}));
    }

    // Rows 0 and 1 are the "Alle" and "Spezielle Provisionen" entries, not addresses: they give no
    // identifier to send, and their text says dragging is not possible there.
    void dragOutOfAddressList_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("sendable");
        QTest::addColumn<QString>("text");
        QTest::newRow("Alle") << 0 << false << QStringLiteral("Hier nicht möglich");
        QTest::newRow("Spezielle Provisionen") << 1 << false << QStringLiteral("Hier nicht möglich");
        QTest::newRow("entitled address") << 2 << true << QStringLiteral("Anna Alpha");
    }

    void dragOutOfAddressList()
    {
        QFETCH(int, row);
        QFETCH(bool, sendable);
        QFETCH(QString, text);
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        screen.addressGrid()->setCurrentIndex(screen.addressGrid()->model()->index(row, 0));
        SettlementEngine &engine = screen.engine();
        QCOMPARE(AddressDragIdentifier(engine.selectedAdressID()), sendable ? QString::number(f.anna) : QString());
        QCOMPARE(AddressDragText(engine.selectedAdressID(), engine.selectedAddressInfo()), text);
    }

    void dragOutOfCommissionList()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QVERIFY(f.selectOrder(QStringLiteral("105")));
        QCOMPARE(OrderDragIdentifier(screen.engine()), QString::number(f.order105));
        QCOMPARE(OrderDragText(screen.engine()), QStringLiteral("105"));
        // Sent only when released outside the main window.
        const QRect frame = screen.frameGeometry();
        // A drop in the middle of the screen's frame is inside the main window and is not sent;
        // one 40 pixels past its lower right corner is.
        QVERIFY(!ui::FinishSuiteDrag(screen.commissionGrid(), SuiteRecordKind::Order, OrderDragIdentifier(screen.engine()),
                                     frame.center()));
        QVERIFY(ui::FinishSuiteDrag(screen.commissionGrid(), SuiteRecordKind::Order, OrderDragIdentifier(screen.engine()),
                                    frame.bottomRight() + QPoint(40, 40)));
    }

    void cancelStopsTheRun()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        bool cancelShown = false;
        // Cancel is clicked right after the first order, so the run stops with only part of the
        // rows.
        duringNextRun(screen, [&] {
            auto *cancel = f.child<QAbstractButton>(QStringLiteral("CancelRun"));
            cancelShown = cancel->isVisible() && cancel->isEnabled();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        QVERIFY(f.listYear(QStringLiteral("Ignorieren")));
        QVERIFY(cancelShown);
        // Fewer than 17 rows, the full count of the year-independent list, shows the run did stop
        // early.
        QVERIFY(f.listedNumbers().size() < 17);
        QVERIFY(screen.isVisible());
        QVERIFY(f.child(QStringLiteral("CancelRun"))->isHidden());
        // The part says that it is one, and it is neither printed nor paid out.
        QVERIFY(plainText(f.child<QLabel>(QStringLiteral("HeaderLabel"))->text()).contains(CancelledRunText()));
        QCOMPARE(f.sumLines().first(), CancelledRunText());
        for (const QString &output : {QStringLiteral("FPPrintList"), QStringLiteral("fs_currentPay"), QStringLiteral("FlatSpeedButton2")})
            QVERIFY2(!f.child(output)->isEnabled(), qPrintable(output));
        QVERIFY(f.selectOrder(f.listedNumbers().first()));
        // Paying out a row of a cancelled run must throw prov::Error, not change the order.
        QVERIFY_THROWS_EXCEPTION(prov::Error, screen.engine().SetPaidOut(true, false));
        // The next run lists everything again.
        QVERIFY(f.clickAndWaitForRun(QStringLiteral("FP_open"), 2));
        // The next complete run is back to all 17 rows and removes the cancelled marks.
        QCOMPARE(f.listedNumbers().size(), 17);
        QVERIFY(!plainText(f.child<QLabel>(QStringLiteral("HeaderLabel"))->text()).contains(CancelledRunText()));
        QVERIFY(!f.sumLines().contains(CancelledRunText()));
        for (const QString &output : {QStringLiteral("FPPrintList"), QStringLiteral("fs_currentPay"), QStringLiteral("FlatSpeedButton2")})
            QVERIFY2(f.child(output)->isEnabled(), qPrintable(output));
    }

    void columnLayoutIsKept()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        {
            TFProv4 &screen = f.openScreen();
            QVERIFY(f.listYear(QStringLiteral("2020")));
            QHeaderView *titles = screen.commissionGrid()->horizontalHeader();
            titles->resizeSection(3, 211);
            titles->moveSection(titles->visualIndex(5), 0);
            // The grid's layout key is compared to a fixed string, so any change to that key shows
            // up here.
            QCOMPARE(screen.commissionGrid()->layoutKey(), QStringLiteral("{6DDZ818E-05F3-424F-B12F-20FC99B93728}"));
            f.screen.reset(); // stored when the screen goes
        }
        TFProv4 &again = f.openScreen();
        QHeaderView *titles = again.commissionGrid()->horizontalHeader();
        // After reopening, the resized column 3 keeps its width and logical column 5 stays in
        // visual position 0.
        QCOMPARE(titles->sectionSize(3), 211);
        QCOMPARE(titles->logicalIndex(0), 5);
    }

    // What a screen reader announces: every control a user can reach carries a name.
    void everyControlIsNamed()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        QVERIFY(f.listYear(QStringLiteral("2020")));
        QStringList unnamed;
        for (QWidget *widget : screen.findChildren<QWidget *>()) {
            // Buttons, combo boxes, item views and progress bars count as controls; only those
            // that can take focus must carry a name.
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
                || qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QProgressBar *>(widget);
            if (control && widget->accessibleName().isEmpty() && widget->focusPolicy() != Qt::NoFocus)
                unnamed.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName());
        }
        QCOMPARE(unnamed, QStringList());
    }

    void closeDuringRun()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        TFProv4 &screen = f.openScreen();
        // The screen deletes itself on close; the fixture gives up ownership below so it is not
        // freed twice, and the QPointer becomes null once it is gone.
        screen.setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TFProv4> guard(&screen);
        TFProv4 *raw = f.screen.release(); // it frees itself
        bool refused = false;
        duringNextRun(*raw, [&] {
            // A close during the run is refused, and the screen is not deleted while the run is
            // still going.
            refused = !raw->close();
            QVERIFY(guard); // still there under its own loop
        });
        raw->findChild<ui::SettlementPeriodPage *>()->yearList()->setCurrentText(QStringLiteral("Ignorieren"));
        QTest::mouseClick(raw->findChild<QAbstractButton *>(QStringLiteral("ButtonNext")), Qt::LeftButton);
        // Once the run has ended, the refused close is carried out and the screen deletes itself.
        QTRY_VERIFY(!guard);
        QVERIFY(refused);
    }

    void closeWindowDuringRun()
    {
        SettlementScreenFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        RecordingMessageHandler messages;
        QWidget mainWindow;
        // The screen is a child of a plain widget standing in for the main window, so closing the
        // window is what closes the screen here.
        auto *screen = new TFProv4(&mainWindow);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setConnection(f.connection.get());
        QPointer<TFProv4> guard(screen);
        QSignalSpy runs(screen, &TFProv4::runFinished);
        QSignalSpy lock(screen, &ui::WorkScreen::navigationLockRequested);
        mainWindow.resize(900, 500);
        mainWindow.show();
        screen->resize(900, 500);
        int listedWhenClosed = -1;
        duringNextRun(*screen, [&] {
            // Closing the main window during the run is refused and the window stays visible.
            QVERIFY(!mainWindow.close());
            QVERIFY(mainWindow.isVisible());
            listedWhenClosed = 1;
        });
        screen->findChild<ui::SettlementPeriodPage *>()->yearList()->setCurrentText(QStringLiteral("Ignorieren"));
        QTest::mouseClick(screen->findChild<QAbstractButton *>(QStringLiteral("ButtonNext")), Qt::LeftButton);
        // After the run, the refused close goes through: the window hides and the screen deletes
        // itself.
        QTRY_VERIFY(!mainWindow.isVisible());
        QTRY_VERIFY(!guard);
        QCOMPARE(listedWhenClosed, 1);
        QCOMPARE(runs.count(), 1);
        // Exactly two lock requests: the lock taken when the run starts and released when it ends,
        // with no extra pair for the close.
        QCOMPARE(lock.count(), 2);
        QCOMPARE(lock.at(0).at(0).toBool(), true);
        QCOMPARE(lock.at(1).at(0).toBool(), false);
    }
};

// QTEST_MAIN makes a main that creates the application and runs each private slot as a test, each
// _data slot first supplying the rows for its test.
QTEST_MAIN(TestSettlementScreen)
#include "tst_settlementscreen.moc"
