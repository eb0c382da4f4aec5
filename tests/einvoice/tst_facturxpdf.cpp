// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/einvoicesamples.h"
#include "einvoice/ciiwriter.h"
#include "einvoice/facturxpdf.h"
#include "util/error.h"

#include <QFile>
#include <QTimeZone>
#include <QtTest/QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

using namespace prov;
using namespace prov::einvoice;

namespace {

// Copies a stream's data, as qpdf returns it after decoding, into a QByteArray so it can be
// compared with the bytes that went in.
QByteArray StreamData(QPDFObjectHandle stream)
{
    const std::shared_ptr<Buffer> data = stream.getStreamData();
    return {reinterpret_cast<const char *>(data->getBuffer()), static_cast<qsizetype>(data->getSize())};
}

// getUTF8Value converts a PDF text string to UTF-8, so non-ASCII values such as the author's 'ö'
// compare correctly as QStrings.
QString Text(QPDFObjectHandle object)
{
    return QString::fromStdString(object.getUTF8Value());
}

// Fixed metadata shared by every slot here. The '&' and the 'ö' exercise escaping and encoding,
// and the time 14:05:09 at offset 3600 reappears below in both PDF and XMP date form.
PdfMetadata sampleMetadata()
{
    PdfMetadata metadata;
    metadata.title = QStringLiteral("Gutschrift GS-2026-00017");
    metadata.author = QStringLiteral("Muster & Söhne GmbH");
    metadata.created = QDateTime(QDate(2026, 12, 3), QTime(14, 5, 9), QTimeZone(3600));
    return metadata;
}

} // namespace

class TestFacturXPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Built once and read by every slot: m_xml is what the PDF must embed, and m_pdf is the
        // file under test.
        m_xml = WriteCii(prov::test::sampleEInvoice(TaxCase::Regular), Profile::FacturX);
        m_pdf = MakeFacturXPdf(prov::test::samplePdf(QStringLiteral("Gutschrift GS-2026-00017")), m_xml, sampleMetadata());
        // Parses the produced bytes in memory; "out" only names the source in qpdf's messages.
        m_document.processMemoryFile("out", m_pdf.constData(), static_cast<size_t>(m_pdf.size()));
    }

    void isPdf17WithItsPage()
    {
        // The '%' after the newline begins the header's second comment line.
        QVERIFY(m_pdf.startsWith("%PDF-1.7\n%"));
        QCOMPARE(QPDFPageDocumentHelper(m_document).getAllPages().size(), size_t(1));
        QVERIFY(!m_document.getRoot().hasKey("/Encrypt") && !m_document.getTrailer().hasKey("/Encrypt"));
        QVERIFY(m_document.getTrailer().getKey("/ID").isArray());
    }

    void xmlIsTheAssociatedAlternative()
    {
        QPDFObjectHandle associated = m_document.getRoot().getKey("/AF");
        QVERIFY(associated.isArray());
        // Exactly one associated file: the CII XML.
        QCOMPARE(associated.getArrayNItems(), 1);
        QPDFObjectHandle spec = associated.getArrayItem(0);
        QCOMPARE(Text(spec.getKey("/F")), QStringLiteral("factur-x.xml"));
        QCOMPARE(Text(spec.getKey("/UF")), QStringLiteral("factur-x.xml"));
        // getName returns the name with its leading slash, hence "/Alternative".
        QCOMPARE(QString::fromStdString(spec.getKey("/AFRelationship").getName()), QStringLiteral("/Alternative"));
        QPDFObjectHandle stream = spec.getKey("/EF").getKey("/F");
        // The embedded stream must equal the writer's XML byte for byte.
        QCOMPARE(StreamData(stream), m_xml);
        // The MIME type is stored as a PDF name, so qpdf returns it with a leading slash.
        QCOMPARE(QString::fromStdString(stream.getDict().getKey("/Subtype").getName()), QStringLiteral("/text/xml"));
        // The attachment's modification date is the metadata's creation time: 14:05:09 at +01:00
        // becomes 140509+01'00'.
        QCOMPARE(Text(stream.getDict().getKey("/Params").getKey("/ModDate")), QStringLiteral("D:20261203140509+01'00'"));
        // The same file spec is what readers list as the attachment.
        QPDFEmbeddedFileDocumentHelper files(m_document);
        QVERIFY(files.getEmbeddedFile("factur-x.xml"));
        // Same object and generation number: the embedded-files list and /AF refer to one file
        // spec, not to two copies.
        QCOMPARE(files.getEmbeddedFile("factur-x.xml")->getObjectHandle().getObjGen(), spec.getObjGen());
    }

    void outputIntentCarriesTheSrgbProfile()
    {
        QPDFObjectHandle intents = m_document.getRoot().getKey("/OutputIntents");
        // Only one output intent is allowed, and it must have the PDF/A subtype.
        QCOMPARE(intents.getArrayNItems(), 1);
        QPDFObjectHandle intent = intents.getArrayItem(0);
        QCOMPARE(QString::fromStdString(intent.getKey("/S").getName()), QStringLiteral("/GTS_PDFA1"));
        QFile profile(DefaultIccProfilePath());
        QVERIFY(profile.open(QIODevice::ReadOnly));
        // The destination profile must be the ICC file's bytes unchanged; /N 3 states three colour
        // components, as an RGB profile has.
        QCOMPARE(StreamData(intent.getKey("/DestOutputProfile")), profile.readAll());
        QCOMPARE(intent.getKey("/DestOutputProfile").getDict().getKey("/N").getIntValue(), 3);
    }

    void infoAndXmpAgree()
    {
        QPDFObjectHandle info = m_document.getTrailer().getKey("/Info");
        QCOMPARE(Text(info.getKey("/Title")), QStringLiteral("Gutschrift GS-2026-00017"));
        QCOMPARE(Text(info.getKey("/Author")), QStringLiteral("Muster & Söhne GmbH"));
        QCOMPARE(Text(info.getKey("/CreationDate")), QStringLiteral("D:20261203140509+01'00'"));
        // Creation and modification dates are both taken from the one metadata time.
        QCOMPARE(Text(info.getKey("/ModDate")), QStringLiteral("D:20261203140509+01'00'"));

        QPDFObjectHandle metadata = m_document.getRoot().getKey("/Metadata");
        // PDF/A wants the packet readable without a PDF library: no filter.
        QVERIFY(!metadata.getDict().hasKey("/Filter"));
        // Decoded as UTF-8 so the 'ö' in the author survives the comparison.
        const QString xmp = QString::fromUtf8(StreamData(metadata));
        // Each fragment is checked on its own, and a failure names the missing one. '&' must
        // appear escaped as "&amp;", and Producer and Creator must repeat the Info values,
        // whatever those are.
        for (const QString &expected : {QStringLiteral("<pdfaid:part>3</pdfaid:part>"), QStringLiteral("<pdfaid:conformance>B</pdfaid:conformance>"),
                                        QStringLiteral("<xmp:CreateDate>2026-12-03T14:05:09+01:00</xmp:CreateDate>"),
                                        QStringLiteral("<xmp:ModifyDate>2026-12-03T14:05:09+01:00</xmp:ModifyDate>"),
                                        QStringLiteral(">Gutschrift GS-2026-00017</rdf:li>"), QStringLiteral(">Muster &amp; Söhne GmbH</rdf:li>"),
                                        QStringLiteral("<pdf:Producer>%1</pdf:Producer>").arg(Text(info.getKey("/Producer"))),
                                        QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>").arg(Text(info.getKey("/Creator"))),
                                        QStringLiteral("<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#</pdfaSchema:namespaceURI>"),
                                        QStringLiteral("<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>"),
                                        QStringLiteral("<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>")})
            QVERIFY2(xmp.contains(expected), qPrintable(expected));
    }

    void datesCarryTheirOffset_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("xmp");
        QTest::newRow("winter time") << 3600 << "D:20260301080000+01'00'" << "2026-03-01T08:00:00+01:00";
        QTest::newRow("UTC") << 0 << "D:20260301080000+00'00'" << "2026-03-01T08:00:00+00:00";
        // -(3 * 3600 + 1800) is -12600 seconds, which prints as -03'30' and -03:30: the sign comes
        // first and the half hour is kept as minutes.
        QTest::newRow("west, half hours") << -(3 * 3600 + 1800) << "D:20260301080000-03'30'" << "2026-03-01T08:00:00-03:30";
    }

    void datesCarryTheirOffset()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(QString, pdf);
        QFETCH(QString, xmp);
        // Only the offset varies; the local clock time 08:00 is the same in every row.
        const QDateTime time(QDate(2026, 3, 1), QTime(8, 0), QTimeZone(offsetSeconds));
        QCOMPARE(PdfDateText(time), pdf);
        QCOMPARE(XmpDateText(time), xmp);
    }

    void sameInputSameFile()
    {
        const QByteArray again = MakeFacturXPdf(prov::test::samplePdf(QStringLiteral("Gutschrift GS-2026-00017")), m_xml, sampleMetadata());
        // Identical input must give identical bytes, so nothing in the file, the trailer /ID
        // included, may depend on when or how often it is made.
        QCOMPARE(again, m_pdf);
    }

    void badInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("message");
        // The rows are bytes that are no PDF, a real PDF cut to its first 300 bytes, and a valid
        // PDF with a profile path that does not exist; each row names a text the error message
        // must contain.
        QTest::newRow("no PDF") << QByteArray("not a pdf at all") << DefaultIccProfilePath() << "PDF/A-3";
        QTest::newRow("cut off") << prov::test::samplePdf(QStringLiteral("x")).left(300) << DefaultIccProfilePath() << "PDF/A-3";
        QTest::newRow("no colour profile") << prov::test::samplePdf(QStringLiteral("x")) << "/nonexistent/sRGB.icc" << "icc-profiles-free";
    }

    void badInputIsRefused()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(QString, profile);
        QFETCH(QString, message);
        try {
            // The fourth argument replaces the default ICC profile path.
            MakeFacturXPdf(pdf, m_xml, sampleMetadata(), profile);
            // Reached only when nothing was thrown; exceptions other than prov::Error are not
            // caught here.
            QFAIL("a PDF was written");
        } catch (const Error &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

private:
    QByteArray m_xml;
    QByteArray m_pdf;
    // Parsed from m_pdf in initTestCase; the inspecting slots only read it.
    QPDF m_document;
};

QTEST_MAIN(TestFacturXPdf)
#include "tst_facturxpdf.moc"
