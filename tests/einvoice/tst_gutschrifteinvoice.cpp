// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The e-invoice of issued Gutschriften on the demo data: the archive holds the PDF, the XRechnung and
// the ZUGFeRD PDF with their hashes; the XML's amounts are the PDF's and the settlement's; the
// official rule sets accept every file (judged on SQLite only: the files do not depend on the engine).

#include "common/ciireader.h"
#include "common/clirunner.h"
#include "common/einvoicevalidator.h"
#include "common/testdatabase.h"
#include "einvoice/einvoicetotals.h"
#include "einvoice/gutschrifteinvoice.h"
#include "rules/provisionsget.h"
#include "settlement/gutschrift.h"
#include "settlement/gutschriftissuer.h"
#include "settlement/gutschriftstore.h"
#include "settlement/settlementengine.h"
#include "store/connection.h"
#include "store/settings.h"
#include "suite/demogenerator.h"
#include "util/clock.h"
#include "util/country.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>

#include <cmath>

using namespace prov;
using namespace prov::einvoice;
using prov::test::CiiReader;

Q_DECLARE_METATYPE(prov::TaxStatus)

namespace {

// The demo's representatives: addresses 1 to 5 (see the demo's master data).
const int Regular19 = 1;
// Each constant is an address ID in the demo data; the rows below expect the tax case its name
// gives.
const int Regular7 = 2;
const int SmallBusiness = 3;
const int RegularWithoutRate = 4;
const int ReverseCharge = 5;

// Returns an empty array when the file cannot be opened, which checkArchive treats as a failure.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Extracts a PDF's text with the external pdftotext tool, where "-" sends it to standard output.
// If the tool has not finished after 30 seconds, the result is an empty string. simplified() folds
// every whitespace run into one space, which the amount pattern below relies on.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// The amount after \p label in a PDF's text ("1.222,02 €"), in cents; -1 when there is none.
Cents pdfAmount(const QString &text, const QString &label)
{
    // Example: "Summe netto 1.222,02 € …" captures "1.222,02", which becomes "1222,02" without the
    // thousands dot, then "1222.02", and finally 122202. A space must follow the two decimals, so
    // an amount at the very end of the text is not found.
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral(" (-?[0-9.]+,[0-9]{2}) "));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return -1;
    QString number = match.captured(1);
    number.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    // llround rather than a cast: a product such as 1222.02 * 100 can land just below the whole
    // number in floating point and would otherwise lose a cent.
    return std::llround(number.toDouble() * 100);
}

Cents cents(double amount)
{
    // The document's and the settlement's doubles become cents with the same rounding before
    // CentsText turns them into text.
    return std::llround(amount * 100);
}

QByteArray embeddedXml(const QByteArray &pdf)
{
    QPDF document;
    // "zugferd" only names the source in qpdf's messages; when there is no attachment named
    // factur-x.xml, an empty array is returned.
    document.processMemoryFile("zugferd", pdf.constData(), static_cast<size_t>(pdf.size()));
    const auto file = QPDFEmbeddedFileDocumentHelper(document).getEmbeddedFile("factur-x.xml");
    if (!file)
        return {};
    const std::shared_ptr<Buffer> data = file->getEmbeddedFileStream().getStreamData();
    return {reinterpret_cast<const char *>(data->getBuffer()), static_cast<qsizetype>(data->getSize())};
}

// Amounts exactly as the XML writes them, compared as text against CentsText; lines keeps each
// line's total in document order.
struct XmlSums
{
    QString net;
    QString tax;
    QString gross;
    QStringList lines;
};

XmlSums sumsOf(const CiiReader &xml)
{
    // one() reads the single net, tax and grand total under the header's monetary summation, and
    // all() reads every line's total.
    const QString sums = CiiReader::settlement(QStringLiteral("ram:SpecifiedTradeSettlementHeaderMonetarySummation/"));
    return {xml.one(sums + QStringLiteral("ram:LineTotalAmount")), xml.one(sums + QStringLiteral("ram:TaxTotalAmount")),
            xml.one(sums + QStringLiteral("ram:GrandTotalAmount")),
            xml.all(CiiReader::line(QStringLiteral("ram:SpecifiedLineTradeSettlement/ram:SpecifiedTradeSettlementLineMonetarySummation/ram:LineTotalAmount")))};
}

} // namespace

class TestGutschriftEInvoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A fixed clock, so the demo data and the issued documents do not depend on the day of the
        // run.
        Clock::setFixedNow(QDateTime(QDate(2025, 6, 30), QTime(9, 0)));
        countrySettings() = CountrySettings();
        registerRuleClasses();
        m_db = std::make_unique<test::TestDatabase>();
        PROV_REQUIRE_DATABASE(*m_db);
        m_connection = m_db->connect();
        GenerateDemoData(*m_connection, {400, 7});
        // Drops any globally held settings, then loads them from the freshly generated database.
        ReleaseGlobalSettings();
        loadSettingsFromConnection(*m_connection);
    }

    void cleanupTestCase()
    {
        // The connection is released before the database it uses; settings and clock are reset for
        // whatever runs afterwards.
        m_connection.reset();
        m_db.reset();
        ReleaseGlobalSettings();
        Clock::setFixedNow({});
    }

    void amountsAgree_data()
    {
        QTest::addColumn<int>("adressId");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("period"); // 0 the year, 1 to 4 the quarters, 5 to 16 the months
        QTest::addColumn<TaxStatus>("status");
        QTest::addColumn<QString>("categories");
        // Each row pairs an address with the tax status its Gutschrift must get and the single
        // category code its XML must list.
        QTest::newRow("19 %, first quarter") << Regular19 << "2025" << 1 << TaxStatus::Regular << "S";
        QTest::newRow("§ 19, a whole year") << SmallBusiness << "2024" << 0 << TaxStatus::SmallBusiness << "E";
        QTest::newRow("regular without rate, a quarter") << RegularWithoutRate << "2024" << 2 << TaxStatus::Regular << "E";
        QTest::newRow("reverse charge, a quarter") << ReverseCharge << "2024" << 4 << TaxStatus::ReverseCharge << "AE";
    }

    void amountsAgree()
    {
        QFETCH(int, adressId);
        QFETCH(QString, year);
        QFETCH(int, period);
        QFETCH(TaxStatus, status);
        QFETCH(QString, categories);

        // The settlement as the screen shows it for the selection: paid-out commissions.
        SettlementEngine settlement;
        // Run with the paid-out filter, the same selection that issue() draws its lines from, so
        // both cover the same commissions.
        settlement.open(*m_connection);
        QVERIFY(settlement.selectAddress(adressId));
        settlement.setYearText(year);
        settlement.setPeriodIndex(period);
        settlement.setPayoutFilter(PayoutFilter::Paid);
        QVERIFY(settlement.run());
        const SettlementSums settled = settlement.sums();

        const IssuedGutschrift issued = issue(adressId, year, period);
        const Gutschrift &document = issued.document;
        QCOMPARE(document.TaxCase, status);
        QVERIFY(!document.Lines.isEmpty());
        checkArchive(issued);

        const QString base = QDir(m_archive).filePath(document.Number);
        const CiiReader xml(fileBytes(base + QStringLiteral(".xml")));
        QVERIFY2(xml.error().isEmpty(), qPrintable(xml.error()));
        const XmlSums sums = sumsOf(xml);
        // QStringList{categories} has one element, so the XML must carry exactly one tax
        // breakdown, and it must have that code.
        QCOMPARE(xml.all(CiiReader::settlement(QStringLiteral("ram:ApplicableTradeTax/ram:CategoryCode"))), QStringList{categories});

        // The XML and the document it was drawn from.
        QCOMPARE(sums.net, CentsText(cents(document.NetTotal)));
        QCOMPARE(sums.tax, CentsText(cents(document.TaxTotal)));
        QCOMPARE(sums.gross, CentsText(cents(document.GrossTotal)));
        QCOMPARE(sums.lines.size(), document.Lines.size());
        // Line totals are matched by position, so the XML must keep the document's line order.
        for (int index = 0; index < sums.lines.size(); ++index)
            QCOMPARE(sums.lines.at(index), CentsText(cents(document.Lines.at(index).Commission)));

        // The XML and the settlement: the same net; the gross differs at most by each order's rounding,
        // since the settlement adds rounded gross amounts and the Gutschrift taxes the sum per rate.
        QCOMPARE(sums.net, CentsText(cents(settled.paidNet)));
        const Cents grossDifference = std::llabs(cents(document.GrossTotal) - cents(settled.paidGross));
        // At most half a cent per line: with 3 lines a 1-cent difference passes (2 ≤ 3), while 2
        // cents fails (4 > 3).
        QVERIFY2(2 * grossDifference <= document.Lines.size(),
                 qPrintable(QStringLiteral("%1 against %2").arg(sums.gross).arg(settled.paidGross)));

        // The XML and both PDFs: the ZUGFeRD PDF is the very page of the plain one.
        const QString plain = pdfText(base + QStringLiteral(".pdf"));
        // The ZUGFeRD PDF must yield exactly the same extracted text as the plain PDF.
        QCOMPARE(pdfText(base + ZugferdSuffix()), plain);
        // Amounts are read from the plain PDF's text; a missing label gives -1, whose text cannot
        // match the XML amount.
        QCOMPARE(CentsText(pdfAmount(plain, QStringLiteral("Summe netto"))), sums.net);
        QCOMPARE(CentsText(pdfAmount(plain, QStringLiteral("Umsatzsteuer"))), sums.tax);
        QCOMPARE(CentsText(pdfAmount(plain, QStringLiteral("Gutschriftsbetrag"))), sums.gross);
        const CiiReader embedded(embeddedXml(fileBytes(base + ZugferdSuffix())));
        // Only the embedded XML is checked for the EN 16931 guideline ID here; its lines and grand
        // total must then match the standalone XML.
        QCOMPARE(embedded.one(QStringLiteral("rsm:ExchangedDocumentContext/ram:GuidelineSpecifiedDocumentContextParameter/ram:ID")),
                 QStringLiteral("urn:cen.eu:en16931:2017"));
        const XmlSums embeddedSums = sumsOf(embedded);
        QCOMPARE(embeddedSums.lines, sums.lines);
        QCOMPARE(embeddedSums.gross, sums.gross);

        judge(base);
    }

    void stornoIsTheCreditNoteOfItsOriginal()
    {
        // Issues an original for the 7 % representative's first quarter, then cancels it by number
        // through a new issuer that also writes the e-invoice files.
        const IssuedGutschrift original = issue(Regular7, QStringLiteral("2025"), 1);
        GutschriftIssuer issuer(*m_connection);
        AddEInvoiceFiles(issuer);
        const IssuedGutschrift storno = issuer.cancel(original.document.Number);
        checkArchive(storno);

        const QString base = QDir(m_archive).filePath(storno.document.Number);
        const CiiReader xml(fileBytes(base + QStringLiteral(".xml")));
        // The type code expected for a Storno's XML; the referenced document must be the
        // original's number.
        QCOMPARE(xml.one(QStringLiteral("rsm:ExchangedDocument/ram:TypeCode")), QStringLiteral("261"));
        QCOMPARE(xml.one(CiiReader::settlement(QStringLiteral("ram:InvoiceReferencedDocument/ram:IssuerAssignedID"))),
                 original.document.Number);
        // A credit note repeats the original's amounts; its PDF shows them negated.
        const XmlSums sums = sumsOf(xml);
        const XmlSums originalSums = sumsOf(CiiReader(fileBytes(QDir(m_archive).filePath(original.document.Number + QStringLiteral(".xml")))));
        // Storno and original carry the same line totals and grand total in their XML.
        QCOMPARE(sums.lines, originalSums.lines);
        QCOMPARE(sums.gross, originalSums.gross);
        // Non-zero tax shows that the 7 % address produced a taxed settlement.
        QVERIFY(sums.tax != QLatin1String("0.00"));
        const QString text = pdfText(base + ZugferdSuffix());
        // The PDF prints the amounts negative: "-1.222,02" gives -122202, and negating it gives
        // back the XML's amount.
        QCOMPARE(CentsText(-pdfAmount(text, QStringLiteral("Summe netto"))), sums.net);
        QCOMPARE(CentsText(-pdfAmount(text, QStringLiteral("Gutschriftsbetrag"))), sums.gross);

        judge(base);
    }

    void commandLine_data()
    {
        QTest::addColumn<bool>("xmlOnly");
        QTest::addColumn<int>("period"); // a month of 2024
        QTest::addColumn<QStringList>("handedOut");
        QTest::addColumn<QStringList>("archived");
        // "--xml-only" hands out only the XML, yet the archive still holds the plain PDF and the
        // XML, just without the ZUGFeRD PDF.
        QTest::newRow("all three") << false << 5 << QStringList{".pdf", ".xml", "-zugferd.pdf"} << QStringList{".pdf", ".xml", "-zugferd.pdf"};
        QTest::newRow("--xml-only") << true << 6 << QStringList{".xml"} << QStringList{".pdf", ".xml"};
    }

    void commandLine()
    {
        QFETCH(bool, xmlOnly);
        QFETCH(int, period);
        QFETCH(QStringList, handedOut);
        QFETCH(QStringList, archived);
        QTemporaryDir out;
        // The row's period counts the way the engine does, with 5 as the first month; the CLI
        // receives period - 4, so 5 becomes 1 and 6 becomes 2.
        QStringList arguments{QStringLiteral("gutschrift"), m_db->location(), QStringLiteral("--address"), QString::number(Regular19),
                              QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--period"), QString::number(period - 4),
                              QStringLiteral("--out"), out.path()};
        if (xmlOnly)
            arguments.append(QStringLiteral("--xml-only"));
        const test::CliResult result = test::runCli(arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err + result.out));
        // The Gutschrift number is taken as the second space-separated word of standard output.
        const QString number = result.out.section(QLatin1Char(' '), 1, 1);
        QVERIFY2(number.startsWith(QLatin1String("GS-")), qPrintable(result.out));

        // Both lists are sorted by name, so the output folder must hold exactly the handed-out
        // files and nothing else.
        QStringList outFiles = QDir(out.path()).entryList(QDir::Files, QDir::Name);
        QStringList expectedOut;
        for (const QString &suffix : handedOut)
            expectedOut.append(number + suffix);
        expectedOut.sort();
        QCOMPARE(outFiles, expectedOut);
        // m_archive comes from an earlier issue() call, so this check relies on a slot above
        // having run first; each suffix must exist exactly when the row lists it.
        for (const QString &suffix : {QStringLiteral(".pdf"), QStringLiteral(".xml"), QStringLiteral("-zugferd.pdf")})
            QCOMPARE(QFileInfo::exists(QDir(m_archive).filePath(number + suffix)), archived.contains(suffix));
        // The store must have as many file rows for the number as there are archived files.
        QCOMPARE(GutschriftStore(*m_connection).files(number).size(), archived.size());
    }

private:
    // Draws the paid-out commissions for the selection and issues a Gutschrift with the e-invoice
    // files added; it also records the issuer's archive folder in m_archive for later lookups.
    IssuedGutschrift issue(int adressId, const QString &year, int period)
    {
        SettlementEngine engine;
        engine.open(*m_connection);
        QList<GutschriftLine> lines = PaidOutCommissions(engine, adressId, year, period);
        GutschriftIssuer issuer(*m_connection);
        AddEInvoiceFiles(issuer);
        m_archive = issuer.archiveFolder();
        return issuer.issue(BuildGutschrift(*m_connection, adressId, year, period, std::move(lines)));
    }

    // The three files of the number in the archive, each stored with the SHA-256 of its bytes.
    void checkArchive(const IssuedGutschrift &issued)
    {
        const QString number = issued.document.Number;
        // Three files in all; positions 1 and 2 must be the XML and the ZUGFeRD PDF, while
        // position 0 is not checked by name here.
        QCOMPARE(issued.files.size(), 3);
        QCOMPARE(QFileInfo(issued.files.at(1)).fileName(), number + QStringLiteral(".xml"));
        QCOMPARE(QFileInfo(issued.files.at(2)).fileName(), number + ZugferdSuffix());
        const QList<GutschriftFile> stored = GutschriftStore(*m_connection).files(number);
        QCOMPARE(stored.size(), 3);
        for (const GutschriftFile &file : stored) {
            const QByteArray bytes = fileBytes(QDir(m_archive).filePath(file.FileName));
            QVERIFY(!bytes.isEmpty());
            // toHex gives lowercase hex, so the stored hash must be written in lowercase as well.
            QCOMPARE(file.Sha256, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        }
    }

    // Said, not skipped, where the validator is missing: every other check of the case has run.
    void judge(const QString &base)
    {
        if (m_db->isPostgres())
            return;
        // Without a validator the case logs the reason and returns, so the checks already run
        // still count.
        if (!m_validator.isAvailable()) {
            qWarning().noquote() << m_validator.unavailableReason();
            return;
        }
        for (const QString &file : {base + QStringLiteral(".xml"), base + ZugferdSuffix()}) {
            const test::EInvoiceValidator::Result result = m_validator.validate(file);
            // Both the XML and the ZUGFeRD PDF must pass with exit code 0 and no fatal findings.
            QVERIFY2(result.exitCode == 0 && result.fatal.isEmpty(), qPrintable(result.output));
        }
    }

    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
    // Set by issue(); it stays empty until a Gutschrift has been issued in this run.
    QString m_archive;
    test::EInvoiceValidator m_validator;
};

QTEST_MAIN(TestGutschriftEInvoice)
#include "tst_gutschrifteinvoice.moc"
