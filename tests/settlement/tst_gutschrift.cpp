// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Gutschrift: its items in the PDF for every tax case, the gapless number range (two processes
// at once), the Storno, the hold on commissions and the archive that is never overwritten.

#include "common/clirunner.h"
#include "journal/journal.h"
#include "rules/taxdata.h"
#include "settlement/gutschrift.h"
#include "settlement/gutschriftarchive.h"
#include "settlement/gutschriftissuer.h"
#include "settlement/gutschriftstore.h"
#include "settlement/settlementfixture.h"
#include "util/clock.h"
#include "util/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace prov;
using namespace prov::test;

namespace {

// The period number passed to PaidOutCommissions and BuildGutschrift; addCommission dates every
// order in February, so all commissions made here fall into it.
const int FirstQuarter = 1;

// The year comes from Clock::now rather than the system date, so order dates, the year argument
// and the expected numbers in this file all share one source.
int thisYear()
{
    return Clock::now().date().year();
}

// The number expected for the given serial in this year, formatted by GutschriftStore::numberText;
// tests compare issued numbers with number(1), number(2) and so on, so a gap or a reused serial
// shows up as a mismatch.
QString number(int serial)
{
    return GutschriftStore::numberText(thisYear(), serial);
}

/// The text of a PDF as pdftotext gives it, blanks and line breaks folded into one blank.
QString pdfText(const QString &path)
{
    QProcess process;
    // Passing "-" as the output file sends the text to standard output, which is read below.
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // After 30 seconds without finishing, the text is empty, so every expected item then fails its
    // contains check instead of the test hanging.
    if (!process.waitForFinished(30000))
        return {};
    // Folding lets multi-word items such as "Nettobetrag zu 19 % 73,45" match even when the PDF
    // puts them on separate lines or spaces them differently.
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing file simply compares unequal
    // to the expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The address ID links tax data, entitlement and orders; the name is used both for the entitled
// record and as the order's representative text.
struct Representative
{
    int adressId = 0;
    QString name;
};

/// A suite with the company's data, representatives with tax data and paid-out commissions.
class GutschriftFixture : public SettlementFixture
{
public:
    GutschriftFixture()
    {
        // Without a connection the fixture stays without company data and the setup rows are not
        // written.
        if (!connection)
            return;
        // The in-process settings get the company data for documents issued in this test process;
        // the PDF checks expect these strings, such as postal code and town as "28195 Bremen".
        TCompanyInfo &company = GlobalSettings().Company;
        company.Name = QStringLiteral("Kontor Nordstern GmbH");
        company.Street = QStringLiteral("Hafenstraße 12");
        company.PostalCode = QStringLiteral("28195");
        company.Town = QStringLiteral("Bremen");
        company.TaxNumber = QStringLiteral("60/145/12345");
        company.VatId = QStringLiteral("DE811111111");
        company.ContactName = QStringLiteral("Petra Lindner");
        company.ContactPhone = QStringLiteral("0421 5550100");
        company.ContactEmail = QStringLiteral("buchhaltung@nordstern.example");
        company.Iban = QStringLiteral("DE72290501010012345678");
        // The command line reads the company from the setup table: its e-invoice needs the same.
        Table setup(connection.get());
        setup.setTableName(QString::fromLatin1(SetupTableName));
        setup.open();
        // Each pair is a setup ident with the value just set on the company, so the in-process
        // settings and the setup table hold the same company data.
        const QList<std::pair<int, QString>> rows = {
            {SetupCompanyName, company.Name},           {SetupCompanyStreet, company.Street},
            {SetupCompanyPostalCode, company.PostalCode}, {SetupCompanyTown, company.Town},
            {SetupCompanyTaxNumber, company.TaxNumber},   {SetupCompanyVatId, company.VatId},
            {SetupCompanyContactName, company.ContactName}, {SetupCompanyContactPhone, company.ContactPhone},
            {SetupCompanyContactEmail, company.ContactEmail}, {SetupCompanyIban, company.Iban}};
        // One row per pair: append, set Ident and stringItem, then post, so every value is stored
        // as its own setup row.
        for (const auto &[ident, text] : rows) {
            setup.append();
            setup.fieldByName(QStringLiteral("Ident")).setInteger(ident);
            setup.fieldByName(QStringLiteral("stringItem")).setString(text);
            setup.post();
        }
    }

    /// A representative with tax data of \p status and tax index \p taxIndex.
    Representative addRepresentative(const QString &lastName, TaxStatus status, TSteuerIndex taxIndex = st_high)
    {
        // For last name "Huber" the address gets first name "Eva" and company "Handelsvertretung
        // Huber", and the name below becomes "Handelsvertretung Huber Eva Huber".
        Representative representative;
        representative.adressId = addAddress(QStringLiteral("Eva"), lastName, QStringLiteral("Handelsvertretung ") + lastName);
        representative.name = QStringLiteral("Handelsvertretung %1 Eva %1").arg(lastName);
        // The tax index decides the rate of the lines: st_high is the default, pdfHoldsEveryItem
        // passes st_low for 7 % and st_none for reverse charge.
        addEntitled(representative.adressId, representative.name, taxIndex);
        RepresentativeTaxData data;
        data.AdressID = representative.adressId;
        data.Status = status;
        // A set agreement date is needed for building; refusedWithoutTaxData clears it to get the
        // "Vereinbarung" refusal.
        data.AgreementDate = QDate(2020, 1, 15);
        // Derived from the address ID, e.g. ID 5 gives 70005, so every representative gets a
        // distinct account.
        data.CreditorAccount = QString::number(70000 + representative.adressId);
        // Reverse charge needs a VAT ID (ID 5 gives ATU12345605), the other cases a tax number
        // (21/815/10005); the PDF checks test only the prefixes because the ID varies.
        if (status == TaxStatus::ReverseCharge)
            data.UStIdNr = QStringLiteral("ATU%1").arg(12345600 + representative.adressId);
        else
            data.Steuernummer = QStringLiteral("21/815/%1").arg(10000 + representative.adressId);
        // Written on the fixture's connection, where BuildGutschrift later reads it.
        TaxDataStore(*connection).write(data);
        return representative;
    }

    /// An invoice of the first quarter with \p provision for \p representative; returns its ID.
    int addCommission(const Representative &representative, int orderNumber, double provision, bool paidOut = true,
                      int status = StatusPaid)
    {
        Order order;
        order.number = orderNumber;
        // Day 1 + orderNumber % 28 stays within 1 to 28, valid in February of any year; order 101
        // gives 101 % 28 = 17, so 18 February.
        order.date = QDate(thisYear(), 2, 1 + orderNumber % 28);
        order.status = status;
        // All orders share one customer address, created on first use by customer().
        order.customerId = customer();
        order.customerName = QStringLiteral("Kunde %1").arg(orderNumber);
        order.vertreterId = representative.adressId;
        order.vertreter = representative.name;
        order.provision = provision;
        order.paidOut = paidOut;
        // The percent sign goes in through arg, so order 101 gets the info line "5 % von 101".
        order.info = {QStringLiteral("5 %1 von %2").arg(QLatin1Char('%')).arg(orderNumber)};
        return addOrder(order);
    }

    // Gathers the paid-out commissions of the year and period from a freshly opened engine, builds
    // the draft from them and issues it; the issuer gets no added file writers, so each document
    // here has just its PDF.
    IssuedGutschrift issue(const Representative &representative, int period = FirstQuarter)
    {
        SettlementEngine engine;
        engine.open(*connection);
        const QString year = QString::number(thisYear());
        QList<GutschriftLine> lines = PaidOutCommissions(engine, representative.adressId, year, period);
        GutschriftIssuer issuer(*connection);
        return issuer.issue(BuildGutschrift(*connection, representative.adressId, year, period, std::move(lines)));
    }

    // The folder where issued files are written, taken from the connection.
    QString archive() const { return GutschriftArchiveFolder(*connection); }

private:
    int customer()
    {
        // Zero means no customer yet; the address is created once and reused for every order of
        // the fixture.
        if (!m_customer)
            m_customer = addAddress(QStringLiteral("Karl"), QStringLiteral("Kunde"));
        return m_customer;
    }
    int m_customer = 0;
};

} // namespace

class TestGutschrift : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The PDF checks depend on pdftotext, so the whole test case is skipped when it is not on the
    // search path.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing");
    }

    void totalsAndStoredForm()
    {
        Gutschrift document;
        document.Number = QStringLiteral("GS-2026-00001");
        document.IssueDate = QDate(2026, 4, 2);
        // Each line's sixth value is the commission and the seventh the tax rate: two lines at 19
        // % and one negative line at 7 %.
        document.Lines = {{1, 11, QDate(2026, 1, 5), QStringLiteral("A"), 4, 10.05, 19, QStringLiteral("x")},
                          {2, 12, QDate(2026, 1, 6), QStringLiteral("B"), 4, 0.10, 19, QString()},
                          {3, 13, QDate(2026, 1, 7), QStringLiteral("C"), 6, -2.5, 7, QString()}};
        document.computeTotals();
        // One sum per rate, the 7 % sum first: 19 % net 10.05 + 0.10 = 10.15 with tax 1.93, 7 %
        // net -2.5 with tax -0.18.
        QCOMPARE(document.TaxSums.size(), 2);
        QCOMPARE(document.TaxSums.at(0), (GutschriftTaxSum{7, -2.5, -0.18}));
        QCOMPARE(document.TaxSums.at(1), (GutschriftTaxSum{19, 10.15, 1.93}));
        // Net 10.15 - 2.5 = 7.65, tax 1.93 - 0.18 = 1.75, gross 7.65 + 1.75 = 9.4.
        QCOMPARE(document.NetTotal, 7.65);
        QCOMPARE(document.TaxTotal, 1.75);
        QCOMPARE(document.GrossTotal, 9.4);
        // The stored form must carry every field, so reading it back gives a document equal to the
        // original.
        QCOMPARE(Gutschrift::fromStored(document.toStored()), document);

        // The Storno takes the original's number and date as its reference, stays without a number
        // of its own until issued, and negates every amount.
        const Gutschrift storno = document.storno();
        QVERIFY(storno.isStorno());
        QCOMPARE(storno.OriginalNumber, document.Number);
        QCOMPARE(storno.OriginalIssueDate, document.IssueDate);
        QVERIFY(storno.Number.isEmpty());
        QCOMPARE(storno.GrossTotal, -9.4);
        QCOMPARE(storno.Lines.at(0).Commission, -10.05);
        QCOMPARE(storno.TaxSums.at(1).Tax, -1.93);
        // fromStored throws Error both for JSON of an unknown kind and for text that is not JSON
        // at all.
        QVERIFY_THROWS_EXCEPTION(Error, Gutschrift::fromStored("{\"kind\": 7}"));
        QVERIFY_THROWS_EXCEPTION(Error, Gutschrift::fromStored("nicht json"));
    }

    void pdfHoldsEveryItem_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("taxIndex");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Commissions 100,00 and 23,45 paid out, 50,00 of a cancelled invoice paid out (counts
        // negative), 999,99 open (not in the Gutschrift).
        const QStringList everyCase = {
            "Gutschrift", "Kontor Nordstern GmbH", "Hafenstraße 12", "28195 Bremen", "Handelsvertretung Huber, Eva Huber",
            "Hauptstr. 1", "12345 Musterstadt", "Handelsvertretung: Provision", "Ausstellungsdatum: DATE",
            "NUMBER", "Leistungszeitraum: 01.01.YEAR bis 31.03.YEAR", "1. Quartal YEAR", "101", "102", "103",
            "Kunde 101", "storniert", "Petra Lindner", "DE72290501010012345678"};
        // Net 100 + 23.45 - 50 = 73.45; at 19 % the tax is 13.9555, shown as 13,96, gross 87,41;
        // the open 999,99 must not appear, nor any small-business or reverse-charge note.
        QTest::newRow("regular, 19 %") << int(TaxStatus::Regular) << int(st_high)
                                       << everyCase + QStringList{"Steuernummer: 21/815/", "Nettobetrag zu 19 % 73,45",
                                                                  "Umsatzsteuer 19 % 13,96", "87,41", "60/145/12345"}
                                       << QStringList{"999,99", "§ 19", "Steuerschuldnerschaft"};
        // At 7 % the tax is 5.1415, shown as 5,14, gross 78,59; "19 %" must not appear anywhere in
        // the text.
        QTest::newRow("regular, 7 %") << int(TaxStatus::Regular) << int(st_low)
                                      << everyCase + QStringList{"Nettobetrag zu 7 % 73,45", "Umsatzsteuer 7 % 5,14", "78,59"}
                                      << QStringList{"999,99", "19 %", "§ 19", "Steuerschuldnerschaft"};
        // A small business shows no tax line: the amount stays the net 73,45 with the § 19 UStG
        // note.
        QTest::newRow("small business") << int(TaxStatus::SmallBusiness) << int(st_high)
                                        << everyCase + QStringList{"Steuernummer: 21/815/", "§ 19 UStG",
                                                                   "Umsatzsteuer wird daher nicht ausgewiesen",
                                                                   "Gutschriftsbetrag 73,45"}
                                        << QStringList{"999,99", "Umsatzsteuer 19", "Steuerschuldnerschaft"};
        // Reverse charge uses st_none and shows both VAT IDs, the representative's and the
        // company's, with the amount again the net 73,45.
        QTest::newRow("reverse charge") << int(TaxStatus::ReverseCharge) << int(st_none)
                                        << everyCase + QStringList{"USt-IdNr.: ATU", "Steuerschuldnerschaft des Leistungsempfängers",
                                                                   "USt-IdNr. des Leistenden: ATU",
                                                                   "USt-IdNr. des Leistungsempfängers: DE811111111",
                                                                   "Gutschriftsbetrag 73,45"}
                                        << QStringList{"999,99", "Umsatzsteuer 19", "§ 19"};
    }

    void pdfHoldsEveryItem()
    {
        QFETCH(int, status);
        QFETCH(int, taxIndex);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const Representative huber = f.addRepresentative(QStringLiteral("Huber"), TaxStatus(status), TSteuerIndex(taxIndex));
        f.addCommission(huber, 101, 100);
        f.addCommission(huber, 102, 23.45);
        f.addCommission(huber, 103, 50, true, StatusCancelled);
        f.addCommission(huber, 104, 999.99, false);

        // The first document in a fresh database gets serial 1.
        const IssuedGutschrift issued = f.issue(huber);
        QCOMPARE(issued.document.Number, number(1));
        QCOMPARE(issued.files.size(), 1);
        // The PDF lies in the archive folder, named after the number plus ".pdf".
        QCOMPARE(issued.files.first(), QDir(f.archive()).filePath(number(1) + QStringLiteral(".pdf")));
        const QString text = pdfText(issued.files.first());
        // Each item is taken by value, so its placeholders NUMBER, DATE and YEAR can be replaced
        // without changing the data row.
        for (QString item : present) {
            item.replace(QStringLiteral("NUMBER"), number(1))
                .replace(QStringLiteral("DATE"), Clock::now().date().toString(QStringLiteral("dd.MM.yyyy")))
                .replace(QStringLiteral("YEAR"), QString::number(thisYear()));
            QVERIFY2(text.contains(item), qPrintable(item + QStringLiteral(" missing in: ") + text));
        }
        for (const QString &item : absent)
            QVERIFY2(!text.contains(item), qPrintable(item + QStringLiteral(" present in: ") + text));
    }

    void hashIsStoredWithTheNumber()
    {
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const Representative huber = f.addRepresentative(QStringLiteral("Huber"), TaxStatus::Regular);
        f.addCommission(huber, 101, 100);
        const IssuedGutschrift issued = f.issue(huber);
        // The store keeps, beside the number, each archived file's name and the SHA-256 of its
        // bytes as lowercase hex, compared here with the hash of the file on disk.
        const QList<GutschriftFile> files = GutschriftStore(*f.connection).files(number(1));
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().FileName, number(1) + QStringLiteral(".pdf"));
        QCOMPARE(files.first().Sha256,
                 QString::fromLatin1(QCryptographicHash::hash(fileBytes(issued.files.first()), QCryptographicHash::Sha256).toHex()));
        // Reading the number back gives the same document the issue returned.
        QCOMPARE(GutschriftStore(*f.connection).read(number(1)), std::optional<Gutschrift>(issued.document));
    }

    void commissionInOneGutschriftOnly()
    {
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const Representative huber = f.addRepresentative(QStringLiteral("Huber"), TaxStatus::Regular);
        const int first = f.addCommission(huber, 101, 100);
        // The first issue holds order 101.
        f.issue(huber);
        // Nothing new: refused, and the number is given back.
        try {
            f.issue(huber);
            QFAIL("issued twice");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(QStringLiteral("schon in einer Gutschrift")), qPrintable(error.message()));
        }
        const int second = f.addCommission(huber, 102, 40);
        // Serial 2, not 3: the refused attempt above used up no number.
        const IssuedGutschrift next = f.issue(huber);
        QCOMPARE(next.document.Number, number(2));
        QCOMPARE(next.document.Lines.size(), 1);
        QCOMPARE(next.document.Lines.first().OrderId, second);
        // Held orders of the representative cover both documents' commissions.
        QCOMPARE(GutschriftStore(*f.connection).heldOrderIds(huber.adressId), (QSet<int>{first, second}));
    }

    void stornoRefersToItsOriginalAndFreesTheCommissions()
    {
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const Representative huber = f.addRepresentative(QStringLiteral("Huber"), TaxStatus::Regular);
        const int order = f.addCommission(huber, 101, 100);
        const IssuedGutschrift original = f.issue(huber);
        const QByteArray originalBytes = fileBytes(original.files.first());

        GutschriftIssuer issuer(*f.connection);
        // Cancelling issues the Storno as a new document with the next serial.
        const IssuedGutschrift storno = issuer.cancel(number(1));
        QCOMPARE(storno.document.Number, number(2));
        QVERIFY(storno.document.isStorno());
        QCOMPARE(storno.document.OriginalNumber, number(1));
        // 100 at 19 % gives 119 gross, negated in the Storno.
        QCOMPARE(storno.document.GrossTotal, -119.0);
        const QString text = pdfText(storno.files.first());
        QVERIFY2(text.contains(QStringLiteral("Storno-Gutschrift")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Storno der Gutschrift Nr. %1 vom").arg(number(1))), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("-119,00")), qPrintable(text));
        // The Storno releases the commissions its original held.
        QVERIFY(GutschriftStore(*f.connection).heldOrderIds(huber.adressId).isEmpty());
        // The original stays as it was.
        QCOMPARE(fileBytes(original.files.first()), originalBytes);
        QCOMPARE(GutschriftStore(*f.connection).read(number(1)), std::optional<Gutschrift>(original.document));

        // In the order list returns here the Storno comes first and carries its original's number,
        // while the original records which number cancelled it.
        const QList<GutschriftEntry> entries = GutschriftStore(*f.connection).list(huber.adressId);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).CancelledBy, number(2));
        QCOMPARE(entries.at(0).OriginalNumber, number(1));

        // Cancelled once only; a Storno is not cancelled; the commission goes into a new one.
        QVERIFY_THROWS_EXCEPTION(Error, issuer.cancel(number(1)));
        QVERIFY_THROWS_EXCEPTION(Error, issuer.cancel(number(2)));
        QVERIFY_THROWS_EXCEPTION(Error, issuer.cancel(QStringLiteral("GS-1999-00001")));
        // The released commission is issued again, under serial 3.
        const IssuedGutschrift again = f.issue(huber);
        QCOMPARE(again.document.Number, number(3));
        QCOMPARE(again.document.Lines.first().OrderId, order);

        // Each document is journaled with its files' hashes, the Storno with its original.
        const QList<JournalEntry> journal = readJournal(*f.connection);
        QCOMPARE(journal.size(), 3);
        QCOMPARE(journal.at(0).change.action, JournalAction::GutschriftIssued);
        QCOMPARE(journal.at(1).change.action, JournalAction::GutschriftCancelled);
        QCOMPARE(journal.at(1).change.objectKey, number(2));
        QCOMPARE(journal.at(1).change.adressId, huber.adressId);
        QCOMPARE(journal.at(1).change.after.value(QStringLiteral("Original")).toString(), number(1));
        // The issued entry maps each file name to its hash, and that hash equals the one in the
        // store.
        QCOMPARE(journal.at(0).change.after.value(QStringLiteral("Dateien")).toObject().value(number(1) + QStringLiteral(".pdf")).toString(),
                 GutschriftStore(*f.connection).files(number(1)).first().Sha256);
        // The journal still verifies as intact after the three entries.
        QVERIFY(verifyJournal(*f.connection).intact());
    }

    void archiveIsNeverOverwritten()
    {
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const Representative huber = f.addRepresentative(QStringLiteral("Huber"), TaxStatus::Regular);
        f.addCommission(huber, 101, 100);
        // A file of the first number left by an issue that was not committed.
        QVERIFY(QDir().mkpath(f.archive()));
        // A file already at the first number's path, standing in for one left by an issue that was
        // not committed.
        const QString path = QDir(f.archive()).filePath(number(1) + QStringLiteral(".pdf"));
        {
            // The inner block closes the file, so its bytes are on disk before the issue runs.
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("alt");
        }
        const IssuedGutschrift issued = f.issue(huber);
        // The issue still writes its PDF at that very path.
        QCOMPARE(issued.files.first(), path);
        QVERIFY(fileBytes(path).startsWith("%PDF"));
        // The old file is kept under the name plus ".pdf.verworfen-" and a suffix, with its bytes
        // unchanged.
        const QStringList aside = QDir(f.archive()).entryList({number(1) + QStringLiteral(".pdf.verworfen-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(QDir(f.archive()).filePath(aside.first())), QByteArray("alt"));
    }

    void failedIssueLeavesNothing()
    {
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const Representative huber = f.addRepresentative(QStringLiteral("Huber"), TaxStatus::Regular);
        f.addCommission(huber, 101, 100);
        SettlementEngine engine;
        engine.open(*f.connection);
        const QString year = QString::number(thisYear());
        const Gutschrift draft = BuildGutschrift(*f.connection, huber.adressId, year, FirstQuarter,
                                                 PaidOutCommissions(engine, huber.adressId, year, FirstQuarter));
        GutschriftIssuer failing(*f.connection);
        QString written;
        // The writer writes an XML file and then throws; written captures its path to show that a
        // file was written before the failure.
        failing.addFileWriter([&written](const Gutschrift &, GutschriftArchiveWriter &writer) {
            written = writer.write(QStringLiteral(".xml"), "<x/>");
            throw Error(QStringLiteral("XML kaputt"));
        });
        QVERIFY_THROWS_EXCEPTION(Error, failing.issue(draft));
        // A path was returned, yet afterwards the archive holds no files, the store no entry and
        // the journal nothing.
        QVERIFY(!written.isEmpty());
        QVERIFY(QDir(f.archive()).entryList(QDir::Files).isEmpty());
        QVERIFY(GutschriftStore(*f.connection).list().isEmpty());
        QVERIFY(readJournal(*f.connection).isEmpty());

        // The number was given back; a further file of the number is archived with its hash.
        GutschriftIssuer issuer(*f.connection);
        // The XML content is the number assigned at issue, so the file's bytes show which serial
        // the document got.
        issuer.addFileWriter([](const Gutschrift &document, GutschriftArchiveWriter &writer) {
            writer.write(QStringLiteral(".xml"), document.Number.toUtf8());
        });
        const IssuedGutschrift issued = issuer.issue(draft);
        QCOMPARE(issued.document.Number, number(1));
        // Two files, the PDF first and the added XML second, both recorded in the store.
        QCOMPARE(issued.files.size(), 2);
        QCOMPARE(GutschriftStore(*f.connection).files(number(1)).size(), 2);
        QCOMPARE(fileBytes(issued.files.at(1)), number(1).toUtf8());
    }

    void refusedWithoutTaxData_data()
    {
        QTest::addColumn<bool>("withTaxData");
        QTest::addColumn<bool>("withAgreement");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<QString>("reason");
        // Each row removes one precondition; the error message must contain the given reason.
        QTest::newRow("no tax data") << false << true << QString() << "keine Steuerdaten";
        QTest::newRow("no agreement") << true << false << QString() << "Vereinbarung";
        QTest::newRow("no year") << true << true << "Ignorieren" << "Jahr";
    }

    void refusedWithoutTaxData()
    {
        QFETCH(bool, withTaxData);
        QFETCH(bool, withAgreement);
        QFETCH(QString, yearText);
        QFETCH(QString, reason);
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        const Representative huber = f.addRepresentative(QStringLiteral("Huber"), TaxStatus::Regular);
        f.addCommission(huber, 101, 100);
        TaxDataStore store(*f.connection);
        // Removing the tax data makes building refuse with "keine Steuerdaten".
        if (!withTaxData)
            store.remove(huber.adressId);
        if (!withAgreement) {
            // The record written by addRepresentative exists, so the read can be dereferenced.
            RepresentativeTaxData data = *store.read(huber.adressId);
            data.AgreementDate = QDate();
            store.write(data);
        }
        // An empty year text means this year; "Ignorieren" is a year that is not a number and must
        // be refused with "Jahr".
        if (yearText.isEmpty())
            yearText = QString::number(thisYear());
        // Both the gathering and the build are inside the try, so either may throw; if neither
        // does, QFAIL ends the test.
        try {
            SettlementEngine engine;
            engine.open(*f.connection);
            BuildGutschrift(*f.connection, huber.adressId, yearText, FirstQuarter,
                            PaidOutCommissions(engine, huber.adressId, yearText, FirstQuarter));
            QFAIL("built");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    // Workstations issuing at the same moment: distinct numbers without a gap, and a commission in
    // one Gutschrift only.
    void numbersGaplessWithTwoProcesses()
    {
        GutschriftFixture f;
        PROV_REQUIRE_DATABASE(f.database);
        // The concurrent issues run the command-line program, so the test is skipped when it is
        // not built.
        if (cliProgram().isEmpty())
            QSKIP("provisions-cli is not built");
        QList<Representative> representatives;
        // Four representatives with one commission each: orders 200 to 203 with 10 to 13.
        for (int i = 0; i < 4; ++i) {
            representatives.append(f.addRepresentative(QStringLiteral("Vertreter%1").arg(i), TaxStatus::Regular));
            f.addCommission(representatives.last(), 200 + i, 10 + i);
        }
        // Two rounds of two processes at once, the second round both for the same commissions.
        const auto issueAtOnce = [&f](const QList<Representative> &pair) {
            QList<QProcess *> processes;
            for (const Representative &representative : pair) {
                auto *process = new QProcess;
                process->start(cliProgram(), {QStringLiteral("gutschrift"), f.database.location(), QStringLiteral("--address"),
                                              QString::number(representative.adressId), QStringLiteral("--year"),
                                              QString::number(thisYear()), QStringLiteral("--period"), QStringLiteral("q1")});
                processes.append(process);
            }
            QList<int> codes;
            for (QProcess *process : processes) {
                process->waitForFinished(60000);
                // A process that did not exit normally counts as -2, which no expected list
                // contains.
                codes.append(process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2);
                delete process;
            }
            return codes;
        };
        // Different representatives: each pair takes two numbers, serials 1 to 4 after two rounds.
        QCOMPARE(issueAtOnce({representatives.at(0), representatives.at(1)}), (QList<int>{0, 0}));
        QCOMPARE(issueAtOnce({representatives.at(2), representatives.at(3)}), (QList<int>{0, 0}));
        // Both processes for the same, already held commission find nothing new and exit with 1.
        QList<int> sameCommissions = issueAtOnce({representatives.at(0), representatives.at(0)});
        QCOMPARE(sameCommissions.count(1), 2); // both refused: already held
        // One new commission: exactly one process gets it as serial 5, the other exits with 1.
        f.addCommission(representatives.at(0), 300, 5);
        sameCommissions = issueAtOnce({representatives.at(0), representatives.at(0)});
        std::sort(sameCommissions.begin(), sameCommissions.end());
        QCOMPARE(sameCommissions, (QList<int>{0, 1})); // one holds it, the other finds nothing left

        QStringList numbers;
        for (const GutschriftEntry &entry : GutschriftStore(*f.connection).list())
            numbers.append(entry.Number);
        std::sort(numbers.begin(), numbers.end());
        // Sorted, the numbers must be exactly serials 1 to 5: none twice and none skipped despite
        // the concurrent issues.
        QCOMPARE(numbers, (QStringList{number(1), number(2), number(3), number(4), number(5)}));
        // Each number's PDF, and beside it its e-invoice: the XRechnung and the ZUGFeRD PDF.
        for (const QString &pattern : {QStringLiteral("*[0-9].pdf"), QStringLiteral("*.xml"), QStringLiteral("*-zugferd.pdf")})
            QCOMPARE(QDir(f.archive()).entryList({pattern}, QDir::Files).size(), 5);
    }
};

// QTEST_MAIN creates the application object and runs each private slot, feeding every test with
// its data function's rows.
QTEST_MAIN(TestGutschrift)
#include "tst_gutschrift.moc"
