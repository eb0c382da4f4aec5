// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/ciireader.h"
#include "common/einvoicesamples.h"
#include "einvoice/ciiwriter.h"
#include "einvoice/einvoicetotals.h"
#include "util/error.h"

#include <QtTest/QTest>

using namespace prov;
using namespace prov::einvoice;
using prov::test::CiiReader;

// These declarations let TaxCase and Profile serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(prov::einvoice::TaxCase)
Q_DECLARE_METATYPE(prov::einvoice::Profile)

namespace {

// The prefix of the tax breakdown elements, placed under the settlement path by
// CiiReader::settlement.
const QString TaxPath = QStringLiteral("ram:ApplicableTradeTax/");

// Lines "amount" at \p rate or "amount@rate".
Document documentWithLines(TaxCase taxCase, double rate, const QStringList &lines)
{
    // Starting from the sample keeps parties, payment and the other required items complete. Only
    // the lines are replaced.
    Document document = prov::test::sampleEInvoice(taxCase);
    document.lines.clear();
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char('@'));
        // The part before '@' is an integer amount that the totals rows read as cents, so "1050"
        // is 10.50. Without '@' the line takes the given rate; "500@0" is 5.00 at 0 %.
        document.lines.append({QStringLiteral("Provision"), QString(), QDate(), parts.first().toLongLong(),
                               parts.size() > 1 ? parts.last().toDouble() : rate});
    }
    // A line at 0 % needs an exemption reason, as the "zeroRate" row of missingItems shows.
    // Filling one in keeps such rows writable.
    if (document.exemptionReason.isEmpty())
        document.exemptionReason = QStringLiteral("Steuerfreie Leistung");
    return document;
}

} // namespace

class TestCiiWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row lists line amounts in cents and expects the totals as written. For example, 10.50
    // at 19 % is 1.995 tax, which rounds to 2.00, and -1.995 rounds to -2.00. Eight lines of 0.01
    // at 7 % sum to 0.08, whose tax 0.0056 gives 0.01, while per-line tax would give 0.00. Each
    // breakdown is "category rate basis tax".
    void totals_data()
    {
        QTest::addColumn<TaxCase>("taxCase");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("lineTotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("grandTotal");
        QTest::addColumn<QStringList>("breakdowns"); // category rate basis tax
        QTest::newRow("19 %, half a cent up") << TaxCase::Regular << 19.0 << QStringList{"1050"} << "10.50" << "2.00" << "12.50"
                                              << QStringList{"S 19.00 10.50 2.00"};
        QTest::newRow("19 %, half a cent down when negative") << TaxCase::Regular << 19.0 << QStringList{"-1050"} << "-10.50" << "-2.00" << "-12.50"
                                                              << QStringList{"S 19.00 -10.50 -2.00"};
        QTest::newRow("7 %, tax on the sum, not per line") << TaxCase::Regular << 7.0 << QStringList(8, "1") << "0.08" << "0.01" << "0.09"
                                                           << QStringList{"S 7.00 0.08 0.01"};
        // 123.45 - 20.50 + 987.65 = 1090.60. Tax at 19 % is 207.214, written as 207.21, for a
        // grand total of 1297.81.
        QTest::newRow("credit note in the period") << TaxCase::Regular << 19.0 << QStringList{"12345", "-2050", "98765"} << "1090.60" << "207.21" << "1297.81"
                                                   << QStringList{"S 19.00 1090.60 207.21"};
        // 1234567.89 × 0.16 = 197530.8624, written as 197530.86.
        QTest::newRow("16 %, large sum") << TaxCase::Regular << 16.0 << QStringList{"123456789"} << "1234567.89" << "197530.86" << "1432098.75"
                                         << QStringList{"S 16.00 1234567.89 197530.86"};
        // At 7 %, 10.00 + 10.50 = 20.50 and the tax 1.435 gives 1.44. At 19 %, 10.00 gives 1.90.
        // The 5.00 at 0 % falls under E. The total is 35.50 with 3.34 tax and a grand total of
        // 38.84, and the breakdowns are expected in the order listed.
        QTest::newRow("two rates and a line without") << TaxCase::Regular << 19.0 << QStringList{"1000", "1000@7", "500@0", "1050@7"}
                                                      << "35.50" << "3.34" << "38.84"
                                                      << QStringList{"E 0.00 5.00 0.00", "S 7.00 20.50 1.44", "S 19.00 10.00 1.90"};
        // The § 19 case uses category E with 0.00 tax even though the rate is 19.
        QTest::newRow("§ 19: no tax, whatever the rate") << TaxCase::SmallBusiness << 19.0 << QStringList{"12345"} << "123.45" << "0.00" << "123.45"
                                                         << QStringList{"E 0.00 123.45 0.00"};
        // 0.05 - 0.07 = -0.02. Under reverse charge both rates collapse into a single AE breakdown
        // at 0.00.
        QTest::newRow("reverse charge: no tax") << TaxCase::ReverseCharge << 19.0 << QStringList{"5", "-7@7"} << "-0.02" << "0.00" << "-0.02"
                                                << QStringList{"AE 0.00 -0.02 0.00"};
    }

    void totals()
    {
        QFETCH(TaxCase, taxCase);
        QFETCH(double, rate);
        QFETCH(QStringList, lines);
        QFETCH(QString, lineTotal);
        QFETCH(QString, tax);
        QFETCH(QString, grandTotal);
        QFETCH(QStringList, breakdowns);
        // The XML comes from the XRechnung profile.
        const Document document = documentWithLines(taxCase, rate, lines);
        const CiiReader xml(WriteCii(document, Profile::XRechnung));
        // An empty error means the written document parsed, so the queries below run on real
        // content.
        QVERIFY2(xml.error().isEmpty(), qPrintable(xml.error()));
        const QString sums = CiiReader::settlement(QStringLiteral("ram:SpecifiedTradeSettlementHeaderMonetarySummation/"));
        QCOMPARE(xml.one(sums + QStringLiteral("ram:LineTotalAmount")), lineTotal);
        // The tax basis equals the line total because the built documents carry no header charges
        // or allowances.
        QCOMPARE(xml.one(sums + QStringLiteral("ram:TaxBasisTotalAmount")), lineTotal);
        QCOMPARE(xml.one(sums + QStringLiteral("ram:TaxTotalAmount")), tax);
        QCOMPARE(xml.one(sums + QStringLiteral("ram:TaxTotalAmount@currencyID")), QStringLiteral("EUR"));
        QCOMPARE(xml.one(sums + QStringLiteral("ram:GrandTotalAmount")), grandTotal);
        // The amount due equals the grand total because the built documents include no prepaid
        // amount.
        QCOMPARE(xml.one(sums + QStringLiteral("ram:DuePayableAmount")), grandTotal);
        const QStringList codes = xml.all(CiiReader::settlement(TaxPath + QStringLiteral("ram:CategoryCode")));
        const QStringList rates = xml.all(CiiReader::settlement(TaxPath + QStringLiteral("ram:RateApplicablePercent")));
        const QStringList bases = xml.all(CiiReader::settlement(TaxPath + QStringLiteral("ram:BasisAmount")));
        const QStringList taxes = xml.all(CiiReader::settlement(TaxPath + QStringLiteral("ram:CalculatedAmount")));
        QStringList written;
        // The four lists are paired by index. value() yields an empty string past the end, so a
        // length mismatch shows up as a failed comparison instead of an out-of-range access.
        for (int index = 0; index < codes.size(); ++index)
            written.append(QStringList{codes.value(index), rates.value(index), bases.value(index), taxes.value(index)}.join(QLatin1Char(' ')));
        QCOMPARE(written, breakdowns);
        // Each input line must produce exactly one written line total.
        QCOMPARE(xml.all(CiiReader::line(QStringLiteral("ram:SpecifiedLineTradeSettlement/ram:SpecifiedTradeSettlementLineMonetarySummation/ram:LineTotalAmount"))).size(),
                 lines.size());
    }

    // Registrations are written "scheme:id". The regular case expects both VA and FC, § 19 only
    // FC, and reverse charge only VA. Only the reverse-charge case expects the VATEX-EU-AE reason
    // code.
    void taxCases_data()
    {
        QTest::addColumn<TaxCase>("taxCase");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("sellerRegistrations");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("reasonCode");
        QTest::newRow("regular") << TaxCase::Regular << "S" << "19.00" << QStringList{"VA:DE123456789", "FC:99/123/45678"} << "" << "";
        QTest::newRow("§ 19") << TaxCase::SmallBusiness << "E" << "0.00" << QStringList{"FC:99/123/45678"}
                              << "Kein Ausweis von Umsatzsteuer, da Kleinunternehmer gemäß § 19 UStG" << "";
        QTest::newRow("reverse charge") << TaxCase::ReverseCharge << "AE" << "0.00" << QStringList{"VA:ATU12345678"}
                                        << "Steuerschuldnerschaft des Leistungsempfängers" << "VATEX-EU-AE";
    }

    void taxCases()
    {
        QFETCH(TaxCase, taxCase);
        QFETCH(QString, category);
        QFETCH(QString, rate);
        QFETCH(QStringList, sellerRegistrations);
        QFETCH(QString, reason);
        QFETCH(QString, reasonCode);
        // The unchanged sample of each case is written as XRechnung.
        const CiiReader xml(WriteCii(prov::test::sampleEInvoice(taxCase), Profile::XRechnung));
        QCOMPARE(xml.one(CiiReader::settlement(TaxPath + QStringLiteral("ram:CategoryCode"))), category);
        QCOMPARE(xml.one(CiiReader::settlement(TaxPath + QStringLiteral("ram:RateApplicablePercent"))), rate);
        QCOMPARE(xml.one(CiiReader::settlement(TaxPath + QStringLiteral("ram:ExemptionReason"))), reason);
        QCOMPARE(xml.one(CiiReader::settlement(TaxPath + QStringLiteral("ram:ExemptionReasonCode"))), reasonCode);
        const QString lineTax = CiiReader::line(QStringLiteral("ram:SpecifiedLineTradeSettlement/ram:ApplicableTradeTax/"));
        // The sample has three lines, and each must repeat the header's category and rate.
        QCOMPARE(xml.all(lineTax + QStringLiteral("ram:CategoryCode")), QStringList(3, category));
        QCOMPARE(xml.all(lineTax + QStringLiteral("ram:RateApplicablePercent")), QStringList(3, rate));

        const QString seller = QStringLiteral("rsm:SupplyChainTradeTransaction/ram:ApplicableHeaderTradeAgreement/ram:SellerTradeParty/");
        const QStringList schemes = xml.all(seller + QStringLiteral("ram:SpecifiedTaxRegistration/ram:ID@schemeID"));
        const QStringList ids = xml.all(seller + QStringLiteral("ram:SpecifiedTaxRegistration/ram:ID"));
        // Scheme attributes and IDs are paired by position, so their counts must match.
        QCOMPARE(schemes.size(), ids.size());
        QStringList registrations;
        for (int index = 0; index < ids.size(); ++index)
            registrations.append(schemes.at(index) + QLatin1Char(':') + ids.at(index));
        QCOMPARE(registrations, sellerRegistrations);
        const QString buyer = QStringLiteral("rsm:SupplyChainTradeTransaction/ram:ApplicableHeaderTradeAgreement/ram:BuyerTradeParty/");
        // The buyer's VAT ID is written in every tax case.
        QCOMPARE(xml.one(buyer + QStringLiteral("ram:SpecifiedTaxRegistration/ram:ID")), QStringLiteral("DE987654321"));
    }

    // Type code 389 marks a credit note and 261 a cancellation. The guideline ID depends only on
    // the profile, not on the kind of document.
    void documentKindAndProfile_data()
    {
        QTest::addColumn<bool>("cancellation");
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<QString>("guideline");
        const QString xrechnung = QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
        const QString en16931 = QStringLiteral("urn:cen.eu:en16931:2017");
        QTest::newRow("Gutschrift, XRechnung") << false << Profile::XRechnung << "389" << xrechnung;
        QTest::newRow("Gutschrift, ZUGFeRD") << false << Profile::FacturX << "389" << en16931;
        QTest::newRow("Storno, XRechnung") << true << Profile::XRechnung << "261" << xrechnung;
        QTest::newRow("Storno, ZUGFeRD") << true << Profile::FacturX << "261" << en16931;
    }

    void documentKindAndProfile()
    {
        QFETCH(bool, cancellation);
        QFETCH(Profile, profile);
        QFETCH(QString, typeCode);
        QFETCH(QString, guideline);
        const Document original = prov::test::sampleEInvoice(TaxCase::Regular);
        // The cancellation is derived from the regular sample, so its reference and amounts can be
        // checked against the original.
        const Document document = cancellation ? prov::test::sampleCancellation(original) : original;
        const CiiReader xml(WriteCii(document, profile));
        QCOMPARE(xml.one(QStringLiteral("rsm:ExchangedDocument/ram:TypeCode")), typeCode);
        QCOMPARE(xml.one(QStringLiteral("rsm:ExchangedDocument/ram:ID")), document.number);
        // The issue date is written as yyyyMMdd.
        QCOMPARE(xml.one(QStringLiteral("rsm:ExchangedDocument/ram:IssueDateTime/udt:DateTimeString")), document.issueDate.toString(QStringLiteral("yyyyMMdd")));
        QCOMPARE(xml.one(QStringLiteral("rsm:ExchangedDocumentContext/ram:GuidelineSpecifiedDocumentContextParameter/ram:ID")), guideline);
        // The period's last day is the date of the service; the period itself is the invoicing period.
        QCOMPARE(xml.one(QStringLiteral("rsm:SupplyChainTradeTransaction/ram:ApplicableHeaderTradeDelivery/ram:ActualDeliverySupplyChainEvent/"
                                        "ram:OccurrenceDateTime/udt:DateTimeString")),
                 QStringLiteral("20261130"));
        // The invoicing period starts on 1 November 2026.
        QCOMPARE(xml.one(CiiReader::settlement(QStringLiteral("ram:BillingSpecifiedPeriod/ram:StartDateTime/udt:DateTimeString"))),
                 QStringLiteral("20261101"));
        const QString reference = CiiReader::settlement(QStringLiteral("ram:InvoiceReferencedDocument/"));
        // Only the cancellation refers back to the original's number and issue date. The credit
        // note expects both to be empty.
        QCOMPARE(xml.one(reference + QStringLiteral("ram:IssuerAssignedID")), cancellation ? original.number : QString());
        QCOMPARE(xml.one(reference + QStringLiteral("ram:FormattedIssueDateTime/qdt:DateTimeString")), cancellation ? QStringLiteral("20261203") : QString());
        // A cancelling credit note repeats the original's amounts: its type code reverses them.
        QCOMPARE(xml.one(CiiReader::settlement(QStringLiteral("ram:SpecifiedTradeSettlementHeaderMonetarySummation/ram:GrandTotalAmount"))),
                 QStringLiteral("1297.81"));
    }

    // The sample's second line is a negative commission. It is written with quantity -1 and a
    // positive price of 20.50, which together give a line total of -20.50. Line IDs are numbered
    // from 1, and each line carries its own period start.
    void negativeCommissionIsAReturnedUnit()
    {
        const CiiReader xml(WriteCii(prov::test::sampleEInvoice(TaxCase::Regular), Profile::XRechnung));
        QCOMPARE(xml.all(CiiReader::line(QStringLiteral("ram:SpecifiedLineTradeDelivery/ram:BilledQuantity"))), (QStringList{"1", "-1", "1"}));
        QCOMPARE(xml.all(CiiReader::line(QStringLiteral("ram:SpecifiedLineTradeAgreement/ram:NetPriceProductTradePrice/ram:ChargeAmount"))),
                 (QStringList{"123.45", "20.50", "987.65"}));
        QCOMPARE(xml.all(CiiReader::line(QStringLiteral("ram:SpecifiedLineTradeSettlement/ram:SpecifiedTradeSettlementLineMonetarySummation/ram:LineTotalAmount"))),
                 (QStringList{"123.45", "-20.50", "987.65"}));
        QCOMPARE(xml.all(CiiReader::line(QStringLiteral("ram:AssociatedDocumentLineDocument/ram:LineID"))), (QStringList{"1", "2", "3"}));
        QCOMPARE(xml.all(CiiReader::line(QStringLiteral("ram:SpecifiedLineTradeSettlement/ram:BillingSpecifiedPeriod/ram:StartDateTime/udt:DateTimeString"))),
                 (QStringList{"20261104", "20261112", "20261128"}));
    }

    void textsFromTheDatabaseStayWellFormed()
    {
        Document document = prov::test::sampleEInvoice(TaxCase::Regular);
        // The name contains XML markup characters, a quote and two control characters.
        document.seller.name = QStringLiteral("Weber <&> \"Söhne\"\x01\x1f");
        // The description contains a CDATA terminator and a tab.
        document.lines.first().description = QStringLiteral("a]]>b\tc");
        const CiiReader xml(WriteCii(document, Profile::FacturX));
        // The document must still parse despite these characters.
        QVERIFY2(xml.error().isEmpty(), qPrintable(xml.error()));
        QCOMPARE(xml.one(QStringLiteral("rsm:SupplyChainTradeTransaction/ram:ApplicableHeaderTradeAgreement/ram:SellerTradeParty/ram:Name")),
                 QStringLiteral("Weber <&> \"Söhne\""));
        // "]]>" and the tab survive unchanged.
        QCOMPARE(xml.all(CiiReader::line(QStringLiteral("ram:SpecifiedTradeProduct/ram:Description"))).first(), QStringLiteral("a]]>b\tc"));
    }

    // Each row clears one item and names the German message expected per profile. The seller's
    // phone, the buyer's electronic address and the buyer reference are required only for
    // XRechnung, so their Factur-X column is empty. "zeroRate" gives the last line a 0 % rate
    // while the regular sample keeps no exemption reason.
    void missingItems_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<TaxCase>("taxCase");
        QTest::addColumn<QString>("inXRechnung");
        QTest::addColumn<QString>("inZugferd");
        QTest::newRow("seller's phone") << "seller.phone" << TaxCase::Regular << "Telefon des Vertreters" << "";
        QTest::newRow("buyer's electronic address") << "buyer.electronicAddress" << TaxCase::Regular << "elektronische Adresse der Firma" << "";
        QTest::newRow("buyer reference") << "buyerReference" << TaxCase::Regular << "Käuferreferenz" << "";
        QTest::newRow("regular without tax number and VAT ID") << "seller.taxIds" << TaxCase::Regular
                                                               << "Steuernummer oder USt-IdNr. des Vertreters" << "Steuernummer oder USt-IdNr. des Vertreters";
        QTest::newRow("reverse charge without buyer's VAT ID") << "buyer.vatId" << TaxCase::ReverseCharge << "USt-IdNr. der Firma" << "USt-IdNr. der Firma";
        QTest::newRow("§ 19 without reason") << "exemptionReason" << TaxCase::SmallBusiness << "Befreiungsgrund" << "Befreiungsgrund";
        QTest::newRow("regular, a line without rate and no reason") << "zeroRate" << TaxCase::Regular << "Befreiungsgrund" << "Befreiungsgrund";
        QTest::newRow("§ 19 with tax number alone and no identifier") << "seller.id" << TaxCase::SmallBusiness
                                                                     << "Kennung oder USt-IdNr. des Vertreters" << "Kennung oder USt-IdNr. des Vertreters";
        QTest::newRow("no terms, no due date") << "payment" << TaxCase::Regular << "Zahlungsbedingungen" << "Zahlungsbedingungen";
        QTest::newRow("no lines") << "lines" << TaxCase::Regular << "Positionen" << "Positionen";
    }

    void missingItems()
    {
        QFETCH(QString, field);
        QFETCH(TaxCase, taxCase);
        QFETCH(QString, inXRechnung);
        QFETCH(QString, inZugferd);
        Document document = prov::test::sampleEInvoice(taxCase);
        // This confirms that the unchanged sample is complete, so the single cleared item is the
        // only cause of what follows.
        QVERIFY(MissingItems(document, Profile::XRechnung).isEmpty());
        if (field == QLatin1String("seller.phone"))
            document.seller.phone.clear();
        else if (field == QLatin1String("buyer.electronicAddress"))
            document.buyer.electronicAddress.clear();
        else if (field == QLatin1String("buyerReference"))
            document.buyerReference.clear();
        else if (field == QLatin1String("seller.taxIds"))
            document.seller.taxNumber.clear(), document.seller.vatId.clear();
        else if (field == QLatin1String("buyer.vatId"))
            document.buyer.vatId.clear();
        else if (field == QLatin1String("exemptionReason"))
            document.exemptionReason.clear();
        else if (field == QLatin1String("zeroRate"))
            document.lines.last().taxRate = 0;
        else if (field == QLatin1String("seller.id"))
            document.seller.id.clear();
        else if (field == QLatin1String("payment"))
            document.payment.terms.clear(), document.payment.dueDate = QDate();
        else if (field == QLatin1String("lines"))
            document.lines.clear();
        // Exactly one item is reported per row.
        QCOMPARE(MissingItems(document, Profile::XRechnung), QStringList(inXRechnung));
        QCOMPARE(MissingItems(document, Profile::FacturX), inZugferd.isEmpty() ? QStringList() : QStringList(inZugferd));
        // The exception is caught by hand instead of with QVERIFY_THROWS_EXCEPTION so that its
        // message can be inspected. The message must name both the missing item and the document
        // number.
        try {
            WriteCii(document, Profile::XRechnung);
            // Reaching this line means WriteCii accepted an incomplete document, which fails the
            // test.
            QFAIL("an incomplete document was written");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(inXRechnung), qPrintable(error.message()));
            QVERIFY(error.message().contains(document.number));
        }
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCiiWriter)
#include "tst_ciiwriter.moc"
