// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Re-booking a period after a rule change: only what is not paid out is recomputed, exactly as
// booking each document singly would; a dry run changes nothing.

#include "calc/adressexinfo.h"
#include "common/rulechanges.h"
#include "common/testdatabase.h"
#include "rules/provisionsget.h"
#include "rules/provitems.h"
#include "store/blob.h"
#include "store/connection.h"
#include "store/table.h"
#include "suite/demogenerator.h"
#include "suite/ordermodule.h"
#include "suite/rebooking.h"
#include "suite/suiteschema.h"
#include "util/amounts.h"
#include "util/clock.h"
#include "util/country.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

using namespace prov;

namespace {

// Snapshot of one invoice or credit note taken before a re-booking, so each test can compare what
// the re-booking did to it.
struct Document
{
    // The order number (ID_ORDER), which ReadOrderRecord and bookOrder take; it is not the table
    // ID that keys the map.
    int number = 0;
    int representative = 0;
    // Copied from Vertreter_Provision_IsClose; a document with this set must be skipped by
    // RebookPeriod and counted in skippedPaidOut.
    bool paidOut = false;
    // From DataGrid_DM; when set, the booked commission is passed through FromAlternateCurrency
    // before it is added to the representative's expected sum.
    bool secondCurrency = false;
    // The raw EXTB bytes, compared byte for byte to show that a skipped document was not written
    // at all.
    QByteArray extb;
};

/// Every invoice and credit note with a representative, by ID.
QMap<int, Document> readDocuments(Connection &connection)
{
    // Keyed by table ID, so iterating the map visits documents in ascending ID order, which init
    // relies on to pick every third open document.
    QMap<int, Document> documents;
    Table orders(&connection);
    orders.setTableName(QString::fromLatin1(AuftraegeTableName));
    orders.open();
    orders.setIndexName(QStringLiteral("ID"));
    for (orders.first(); !orders.eof(); orders.next()) {
        const int pot = orders.fieldByName(QStringLiteral("POT")).asInteger();
        // Any other POT kind carries no commission and is left out of every count.
        if (pot != PotInvoice && pot != PotCreditNote)
            continue;
        TAdressExInfo info;
        ReadOrderExInfo(orders, info);
        // A VertreterID of zero or below means the document has no representative, so neither the
        // re-booking nor the test looks at it.
        if (info.VertreterID <= 0)
            continue;
        documents.insert(orders.fieldByName(QStringLiteral("ID")).asInteger(),
                         {orders.fieldByName(QStringLiteral("ID_ORDER")).asInteger(), info.VertreterID,
                          info.Vertreter_Provision_IsClose, orders.fieldByName(QStringLiteral("DataGrid_DM")).asBoolean(),
                          orders.fieldByName(QStringLiteral("EXTB")).asBytes()});
    }
    return documents;
}

/// Every value of every table the module or the suite keeps, as text.
QStringList dump(Connection &connection)
{
    // Each row becomes its field values joined by '|', table by table, so any changed value, added
    // row or removed row makes two dumps differ.
    QStringList lines;
    for (const char *name : {AuftraegeTableName, AuftragsPositionenTableName, ArtikelMainTableName, ProvItemsTableName}) {
        Table table(&connection);
        table.setTableName(QString::fromLatin1(name));
        table.open();
        for (table.first(); !table.eof(); table.next()) {
            QStringList values;
            for (int i = 0; i < table.fieldDefinitions().size(); ++i)
                values.append(table.value(i).toString());
            lines.append(values.join(QLatin1Char('|')));
        }
    }
    // Records whether a PROVCHANGES table exists, so a dry run that created it would also show up
    // as a difference.
    lines.append(connection.schema(QStringLiteral("PROVCHANGES")) ? QStringLiteral("change counter")
                                                                     : QStringLiteral("no change counter"));
    return lines;
}

} // namespace

class TestRebook : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
    QMap<int, Document> m_before;

    // Hash of the database file zontu.db in the data directory; an empty array when the file
    // cannot be opened.
    QByteArray fileDigest() const
    {
        QFile file(QDir(m_db->dataDir()).filePath(QStringLiteral("zontu.db")));
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        // A fixed clock makes every booking in init and in the tests run against the same date.
        Clock::setFixedNow(QDateTime(QDate(2025, 6, 30), QTime(9, 0)));
        countrySettings() = CountrySettings();
        registerRuleClasses();
        m_db = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_db);
        m_connection = m_db->connect();
        GenerateDemoData(*m_connection, {150, 5});
        // Every third document is paid out; then the rules change.
        Table orders(m_connection.get());
        orders.setTableName(QString::fromLatin1(AuftraegeTableName));
        orders.open();
        orders.setIndexName(QStringLiteral("ID"));
        // n counts only documents that are still open, so every third open one is marked paid, for
        // example the third, sixth and ninth open documents by ID.
        int n = 0;
        for (const auto &[id, document] : readDocuments(*m_connection).asKeyValueRange()) {
            if (document.paidOut || ++n % 3 != 0)
                continue;
            QVERIFY(SeekKey(orders, QString::number(id), true));
            TAdressExInfo info;
            ReadOrderExInfo(orders, info);
            // Marking the document closed and writing a payout note is what a payout stores;
            // readDocuments then reports it as paidOut.
            info.Vertreter_Provision_IsClose = true;
            info.ProvisionsPayInfo = QStringLiteral("30.06.2025 ausgezahlt");
            orders.edit();
            WriteOrderExInfo(orders, info);
            orders.post();
        }
        // The rules change after the payout marking, so recomputing open documents gives new
        // values while paid ones keep their old bytes.
        test::ChangeRules(*m_connection, QString::fromLatin1(ProvItemsTableName), 9.5);
        // The snapshot is taken after both steps, so paidOut and extb describe the state that
        // RebookPeriod starts from.
        m_before = readDocuments(*m_connection);
    }

    void cleanup()
    {
        // The connection is released before the database it belongs to, and the fixed clock is
        // cleared for the next test.
        m_connection.reset();
        m_db.reset();
        Clock::setFixedNow({});
    }

    void recomputesWhatIsNotPaidOut_data()
    {
        QTest::addColumn<bool>("oneRepresentative");
        QTest::addRow("all representatives") << false;
        QTest::addRow("one representative") << true;
    }

    void recomputesWhatIsNotPaidOut()
    {
        QFETCH(bool, oneRepresentative);
        RebookSelection selection;
        if (oneRepresentative)
            selection.adressId = m_before.first().representative;
        const RebookSummary summary = RebookPeriod(*m_connection, selection);

        int selectedOpen = 0;
        int selectedPaid = 0;
        QMap<int, double> expectedSums;
        for (const auto &[id, before] : m_before.asKeyValueRange()) {
            // An adressId of 0 selects every representative.
            const bool selected = selection.adressId == 0 || before.representative == selection.adressId;
            const TAdressExInfo stored = ReadOrderRecord(*m_connection, before.number);
            // Documents outside the selection and paid documents must keep their exact EXTB bytes;
            // only selected paid ones count toward skippedPaidOut.
            if (!selected || before.paidOut) {
                // Not touched: the very bytes stay.
                QCOMPARE(readDocuments(*m_connection).value(id).extb, before.extb);
                selectedPaid += selected ? 1 : 0;
                continue;
            }
            ++selectedOpen;
            // Booking the document singly now gives what the re-booking stored.
            const TAdressExInfo single = bookOrder(*m_connection, before.number, false);
            QCOMPARE(stored.Vertreter_Provision, single.Vertreter_Provision);
            QCOMPARE(stored.ProvisionsInfo, single.ProvisionsInfo);
            expectedSums[before.representative] += before.secondCurrency ? FromAlternateCurrency(single.Vertreter_Provision)
                                                                         : single.Vertreter_Provision;
        }
        // Both guards keep the test from passing with nothing to compare, for example if no
        // selected document was open or none was paid.
        QVERIFY(selectedOpen > 0);
        QVERIFY(selectedPaid > 0);
        QCOMPARE(summary.recomputed, selectedOpen);
        QCOMPARE(summary.skippedPaidOut, selectedPaid);
        QCOMPARE(summary.changed + summary.unchanged, summary.recomputed);
        QVERIFY(summary.changed > 0);
        // Only representatives with at least one open selected document get an expected sum, and
        // the summary must list exactly those.
        QCOMPARE(summary.byRepresentative.keys(), expectedSums.keys());
        for (const auto &[representative, sum] : expectedSums.asKeyValueRange())
            QVERIFY2(qAbs(summary.byRepresentative.value(representative).after - sum) < 0.005,
                     qPrintable(QStringLiteral("%1: %2 != %3").arg(representative).arg(summary.byRepresentative.value(representative).after).arg(sum)));

        // A second run finds everything as it should be.
        const RebookSummary again = RebookPeriod(*m_connection, selection);
        // Because the first run already stored the recomputed values, a second run must find every
        // open document unchanged.
        QCOMPARE(again.changed, 0);
        QCOMPARE(again.unchanged, selectedOpen);
    }

    void dryRunChangesNothing()
    {
        const QStringList before = dump(*m_connection);
        // The connection is closed before hashing, so the digest is taken of the file with no
        // connection open on it.
        m_connection.reset();
        // A Postgres database has no single data file, so the digest stays empty there and is
        // never compared.
        const QByteArray digest = m_db->isPostgres() ? QByteArray() : fileDigest();

        m_connection = m_db->connect();
        RebookSelection selection;
        selection.dryRun = true;
        const RebookSummary dry = RebookPeriod(*m_connection, selection);
        // The dump is compared through a live connection, and the file digest again after the
        // connection is closed.
        QCOMPARE(dump(*m_connection), before);
        m_connection.reset();
        if (!m_db->isPostgres())
            QCOMPARE(fileDigest(), digest);

        m_connection = m_db->connect();
        selection.dryRun = false;
        // A real run on the same unchanged data must match the dry run's counts and before and
        // after sums exactly.
        const RebookSummary real = RebookPeriod(*m_connection, selection);
        // Makes sure the dry run had something to change, so an identical dump proves it wrote
        // nothing.
        QVERIFY(dry.changed > 0);
        QCOMPARE(dry.recomputed, real.recomputed);
        QCOMPARE(dry.changed, real.changed);
        QCOMPARE(dry.unchanged, real.unchanged);
        QCOMPARE(dry.skippedPaidOut, real.skippedPaidOut);
        // Only the representatives in the real run's summary are checked against the dry run.
        for (const auto &[representative, sums] : real.byRepresentative.asKeyValueRange()) {
            QCOMPARE(dry.byRepresentative.value(representative).before, sums.before);
            QCOMPARE(dry.byRepresentative.value(representative).after, sums.after);
        }
    }
};

QTEST_GUILESS_MAIN(TestRebook)
#include "tst_rebook.moc"
