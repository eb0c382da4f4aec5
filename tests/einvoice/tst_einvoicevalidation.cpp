// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The documents as the official rule sets judge them (about three seconds per file: one table).

#include "common/einvoicesamples.h"
#include "common/einvoicevalidator.h"
#include "einvoice/ciiwriter.h"
#include "einvoice/facturxpdf.h"
#include "util/atomicfile.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest/QTest>

using namespace prov;
using namespace prov::einvoice;

Q_DECLARE_METATYPE(prov::einvoice::TaxCase)
Q_DECLARE_METATYPE(prov::einvoice::Profile)

namespace {

// A Storno's original with what a settlement may mix: two rates and a commission without VAT.
Document withMixedRates(Document document)
{
    // Indexes the third line, so the sample must have at least three lines; moving that line to 7
    // % gives the Storno a second rate.
    document.lines[2].taxRate = 7;
    document.lines.append({QStringLiteral("Provision Auftrag 100260"), QString(), QDate(2026, 11, 30), 4000, 0});
    // Set together with the appended line, so its VAT-free amount comes with a reason in the XML.
    document.exemptionReason = QStringLiteral("Steuerfreie Leistung");
    return document;
}

} // namespace

class TestEInvoiceValidation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void officialRuleSets_data()
    {
        QTest::addColumn<TaxCase>("taxCase");
        QTest::addColumn<bool>("cancellation");
        QTest::addColumn<Profile>("profile");
        // Must hold exactly one '=': the test splits on it and uses only the first and the last
        // piece.
        QTest::addColumn<QString>("alteration"); // "old=new" in the XML, to show the judge refuses
        // Empty means the file must pass; otherwise a rule identifier that has to appear among the
        // validator's fatal findings.
        QTest::addColumn<QString>("refusedBy");
        // Four rows per profile, so eight files must pass; each tag names the format and the case,
        // e.g. "XRechnung, § 19".
        for (const Profile profile : {Profile::XRechnung, Profile::FacturX}) {
            const char *format = profile == Profile::XRechnung ? "XRechnung" : "ZUGFeRD PDF";
            QTest::addRow("%s, regular", format) << TaxCase::Regular << false << profile << "" << "";
            QTest::addRow("%s, § 19", format) << TaxCase::SmallBusiness << false << profile << "" << "";
            QTest::addRow("%s, reverse charge", format) << TaxCase::ReverseCharge << false << profile << "" << "";
            QTest::addRow("%s, Storno of mixed rates", format) << TaxCase::Regular << true << profile << "" << "";
        }
        // The '<' on both sides makes the match cover the element's whole value, so only the grand
        // total changes, from 1297.81 to 1297.18.
        QTest::newRow("XRechnung with a changed total")
            << TaxCase::Regular << false << Profile::XRechnung
            << "<ram:GrandTotalAmount>1297.81<=<ram:GrandTotalAmount>1297.18<" << "BR-CO-15";
    }

    void officialRuleSets()
    {
        QFETCH(TaxCase, taxCase);
        QFETCH(bool, cancellation);
        QFETCH(Profile, profile);
        QFETCH(QString, alteration);
        QFETCH(QString, refusedBy);
        PROV_REQUIRE_EINVOICE_VALIDATOR(m_validator);

        const Document original = prov::test::sampleEInvoice(taxCase);
        // A Storno row first mixes rates into the original and then builds the cancellation from
        // it; the other rows use the sample as it is.
        const Document document = cancellation ? prov::test::sampleCancellation(withMixedRates(original)) : original;
        QByteArray xml = WriteCii(document, profile);
        if (!alteration.isEmpty()) {
            const QStringList change = alteration.split(QLatin1Char('='));
            // Fails clearly when the written XML no longer contains the text to alter, instead of
            // handing the validator an unchanged file.
            QVERIFY(xml.contains(change.first().toUtf8()));
            xml.replace(change.first().toUtf8(), change.last().toUtf8());
        }
        // Each row gets its own file, named after its data tag with spaces as underscores, e.g.
        // "XRechnung,_regular" plus ".xml".
        QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (profile == Profile::FacturX) {
            PdfMetadata metadata;
            metadata.title = QStringLiteral("Gutschrift ") + document.number;
            metadata.author = document.buyer.name;
            // A fixed creation time of 9:30 at +01:00 on the issue date keeps the PDF's metadata
            // the same from run to run.
            metadata.created = QDateTime(document.issueDate, QTime(9, 30), QTimeZone(3600));
            path += QStringLiteral(".pdf");
            WriteFileAtomically(path, MakeFacturXPdf(prov::test::samplePdf(metadata.title), xml, metadata));
        } else {
            path += QStringLiteral(".xml");
            WriteFileAtomically(path, xml);
        }

        const prov::test::EInvoiceValidator::Result result = m_validator.validate(path);
        if (refusedBy.isEmpty()) {
            // A pass needs exit code 0, no fatal findings and the verdict line in the output; the
            // full output is printed when a check fails.
            QVERIFY2(result.exitCode == 0 && result.fatal.isEmpty(), qPrintable(result.output));
            QVERIFY2(result.output.contains(QLatin1String("RESULT VALID")), qPrintable(result.output));
        } else {
            QVERIFY2(result.exitCode == 1, qPrintable(result.output));
            // QStringList::filter matches substrings, so any fatal line that contains the rule
            // identifier counts.
            QVERIFY2(!result.fatal.filter(refusedBy).isEmpty(), qPrintable(result.output));
        }
    }

private:
    prov::test::EInvoiceValidator m_validator;
    // Holds every row's file until the test object is destroyed; initTestCase checks that it could
    // be created.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestEInvoiceValidation)
#include "tst_einvoicevalidation.moc"
