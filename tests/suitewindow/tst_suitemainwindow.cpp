// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stand-in suite's main window: what it lets drag, and what it opens when the module sends
// it a record.

#include "common/linkfixture.h"
#include "common/testdatabase.h"
#include "link/linkfolder.h"
#include "link/linkmime.h"
#include "link/linksender.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "suitewindow/recorddetailview.h"
#include "suitewindow/suitemainwindow.h"

#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace prov;
using namespace prov::suitewindow;

// Tests of the suite's main window: one window and database serve every test, and cleanup closes
// any detail view that a test opened.
class TestSuiteMainWindow : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is built before and destroyed after the database, connection and
    // window.
    test::PrivateRuntimeFolder m_runtime;
    std::unique_ptr<test::TestDatabase> m_database;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<SuiteMainWindow> m_window;
    QString m_identity;

    // Closed views can still exist as children of the window, so only visible ones count as open.
    QList<RecordDetailView *> visibleViews() const
    {
        QList<RecordDetailView *> views;
        for (RecordDetailView *view : m_window->findChildren<RecordDetailView *>()) {
            if (view->isVisible())
                views.append(view);
        }
        return views;
    }

    // Sends the record over the link to the socket named from SuiteWindowClass and this database's
    // identity, then waits until the sender finishes once and reports success.
    void sendFromModule(const CopyDataRecord &record)
    {
        LinkSender *sender = LinkSender::send(LinkSocketPath(QString::fromLatin1(SuiteWindowClass), m_identity), LinkFrame{1, record});
        QSignalSpy finished(sender, &LinkSender::finished);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_database = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_database);
        m_connection = m_database->connect();
        GenerateDemoData(*m_connection, DemoOptions{20, 1}, {});
        loadSettingsFromConnection(*m_connection);
        // The window is built with this identity, and sendFromModule and ParseSuiteMessage use the
        // same one, so the window accepts the messages.
        m_identity = GlobalSettings().DatabaseIdentity;
        QVERIFY(!m_identity.isEmpty());
        m_window = std::make_unique<SuiteMainWindow>(*m_connection, m_database->location(), m_identity);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_connection.reset();
        m_database.reset();
    }

    void cleanup()
    {
        for (RecordDetailView *view : visibleViews())
            view->close();
        // Closing a view may only take effect later, so this waits until none is visible before
        // the next test starts.
        QTRY_VERIFY(visibleViews().isEmpty());
    }

    // A row dragged out of a list carries what the module takes in, or for an order what it refuses.
    void dragDataOfARow_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("kind");

        QTest::newRow("address") << QStringLiteral("Adressen") << int(SuiteMessage::Address);
        QTest::newRow("article") << QStringLiteral("ArtikelMain") << int(SuiteMessage::Article);
        QTest::newRow("order") << QStringLiteral("Auftraege") << int(SuiteMessage::Unrecognised);
    }

    void dragDataOfARow()
    {
        QFETCH(QString, table);
        QFETCH(int, kind);

        auto *view = m_window->findChild<QTableView *>(table);
        QVERIFY(view);
        // Row 1 is the second row of the list.
        const QModelIndex second = view->model()->index(1, 0);
        QVERIFY(view->model()->flags(second) & Qt::ItemIsDragEnabled);
        // The caller owns the QMimeData that mimeData returns, so the unique_ptr frees it.
        const std::unique_ptr<QMimeData> data(view->model()->mimeData({second}));
        const std::optional<LinkFrame> frame = LinkFrameFromMimeData(data.get());
        QVERIFY(frame);
        // Column 0 holds the record ID, which the drag data also carries as plain text.
        const qint32 id = view->model()->index(1, 0).data(Qt::EditRole).toInt();
        QCOMPARE(data->text(), QString::number(id));

        // Giving the dropped record a target window checks that ParseSuiteMessage reports that
        // same value in TargetWindow.
        const CopyDataRecord dropped = WithTargetWindow(frame->record, 65537);
        const SuiteMessage message = ParseSuiteMessage(&dropped, m_identity);
        QCOMPARE(int(message.Kind), kind);
        // For an unrecognised message there is no ID or target window to check.
        if (kind != SuiteMessage::Unrecognised) {
            QCOMPARE(message.ID, id);
            QCOMPARE(message.TargetWindow, 65537);
        }
    }

    void recordFromTheModuleOpensOnce()
    {
        // Kind 0 opens an address; the data rows of eachKindOpensItsRecord show kinds 1 and 2
        // opening an article and an order.
        sendFromModule(*OutgoingSuiteRecord(QStringLiteral("3"), 0));
        QTRY_COMPARE(visibleViews().size(), 1);
        RecordDetailView *view = visibleViews().first();
        QCOMPARE(view->windowTitle(), QStringLiteral("Adresse 3"));
        auto *fields = view->findChild<QTableWidget *>();
        QVERIFY(fields);
        QCOMPARE(fields->item(0, 0)->text(), QStringLiteral("ID"));
        QCOMPARE(fields->item(0, 1)->text(), QStringLiteral("3"));

        sendFromModule(*OutgoingSuiteRecord(QStringLiteral("3"), 0));
        // A view that is not there cannot be waited for, so the test waits a fixed time and then
        // checks that the same record did not open a second view.
        QTest::qWait(100);
        QCOMPARE(visibleViews().size(), 1);
    }

    void eachKindOpensItsRecord_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");

        QTest::newRow("article") << 1 << QStringLiteral("Artikel 2");
        QTest::newRow("order") << 2 << QStringLiteral("Auftrag 2");
    }

    void eachKindOpensItsRecord()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);

        sendFromModule(*OutgoingSuiteRecord(QStringLiteral("2"), kind));
        QTRY_COMPARE(visibleViews().size(), 1);
        QCOMPARE(visibleViews().first()->windowTitle(), title);
        QVERIFY(visibleViews().first()->findChild<QTableWidget *>());
    }

    void missingRecordSaysSo()
    {
        // An order ID that does not exist opens a view with a label saying so and no field table.
        sendFromModule(*OutgoingSuiteRecord(QStringLiteral("999999"), 2));
        QTRY_COMPARE(visibleViews().size(), 1);
        QVERIFY(!visibleViews().first()->findChild<QTableWidget *>());
        QVERIFY(visibleViews().first()->findChild<QLabel *>());
        QCOMPARE(visibleViews().first()->findChild<QLabel *>()->text(), QStringLiteral("Auftrag 999999 ist nicht vorhanden."));
    }

    void unknownRecordOnlyShowsANote()
    {
        // A record the window does not recognise only sets a status bar message and opens no view.
        sendFromModule(CopyDataRecord{5, "Hallo"});
        QTRY_COMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Unbekannte Nachricht erhalten."));
        QVERIFY(visibleViews().isEmpty());
    }
};

QTEST_MAIN(TestSuiteMainWindow)
#include "tst_suitemainwindow.moc"
