// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "einvoice/facturxpdf.h"

#include "util/error.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace prov::einvoice {

namespace {

// Converts to UTF-8, the encoding newUnicodeString expects.
std::string Std(const QString &text)
{
    return text.toStdString();
}

std::string Std(const QByteArray &bytes)
{
    // The size is passed explicitly, so zero bytes inside the data survive the copy.
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// A missing or unreadable profile raises Error naming the path and the file's error text.
QByteArray ReadIccProfile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Das Farbprofil %1 für PDF/A fehlt (Paket icc-profiles-free): %2").arg(path, file.errorString()));
    return file.readAll();
}

QPDFObjectHandle Name(const char *name)
{
    return QPDFObjectHandle::newName(name);
}

QPDFObjectHandle Text(const QString &text)
{
    return QPDFObjectHandle::newUnicodeString(Std(text));
}

// The new dictionary replaces whatever Info the input PDF had. Author is set only when given, just
// as FacturXXmp then leaves out dc:creator, so both metadata sets stay in agreement.
void SetInfo(QPDF &pdf, const PdfMetadata &metadata)
{
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/Title", Text(metadata.title));
    if (!metadata.author.isEmpty())
        info.replaceKey("/Author", Text(metadata.author));
    info.replaceKey("/Creator", Text(metadata.creatorTool));
    info.replaceKey("/Producer", Text(metadata.producer));
    // One date string serves both keys, matching the single date FacturXXmp writes for its create,
    // modify and metadata dates.
    const QPDFObjectHandle date = QPDFObjectHandle::newString(Std(PdfDateText(metadata.created)));
    info.replaceKey("/CreationDate", date);
    info.replaceKey("/ModDate", date);
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
}

void SetXmp(QPDF &pdf, const PdfMetadata &metadata)
{
    // The stream replaces any /Metadata the catalog had and carries the packet that FacturXXmp
    // builds from the same metadata as SetInfo.
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, Std(FacturXXmp(metadata)));
    stream.getDict().replaceKey("/Type", Name("/Metadata"));
    stream.getDict().replaceKey("/Subtype", Name("/XML"));
    pdf.getRoot().replaceKey("/Metadata", stream);
}

void SetOutputIntent(QPDF &pdf, const QByteArray &iccProfile)
{
    QPDFObjectHandle profile = QPDFObjectHandle::newStream(&pdf, Std(iccProfile));
    // /N 3: the profile describes three colour components, as RGB has.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", Name("/OutputIntent"));
    intent.replaceKey("/S", Name("/GTS_PDFA1"));
    intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/Info", QPDFObjectHandle::newString("sRGB IEC61966-2.1"));
    intent.replaceKey("/RegistryName", QPDFObjectHandle::newString("http://www.color.org"));
    intent.replaceKey("/DestOutputProfile", profile);
    QPDFObjectHandle intents = QPDFObjectHandle::newArray();
    // The intent goes in as an indirect object; the one-element array replaces any output intents
    // already in the catalog.
    intents.appendItem(pdf.makeIndirectObject(intent));
    pdf.getRoot().replaceKey("/OutputIntents", intents);
}

// The XML is reachable two ways: through the EmbeddedFiles name tree by its attachment name and
// through the catalog's /AF array; the embedded stream carries the same dates as the document.
void AttachXml(QPDF &pdf, const QByteArray &xml, const PdfMetadata &metadata)
{
    const std::string date = Std(PdfDateText(metadata.created));
    QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(pdf, Std(xml));
    stream.setSubtype("text/xml").setCreationDate(date).setModDate(date);
    const std::string name = Std(metadata.attachmentName);
    QPDFFileSpecObjectHelper spec = QPDFFileSpecObjectHelper::createFileSpec(pdf, name, stream);
    spec.setDescription("Rechnungsdaten nach EN 16931 (Factur-X/ZUGFeRD)");
    spec.getObjectHandle().replaceKey("/AFRelationship", Name("/Alternative"));
    // An existing attachment of the same name is replaced, not duplicated.
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(name, spec);
    QPDFObjectHandle associated = QPDFObjectHandle::newArray();
    associated.appendItem(spec.getObjectHandle());
    pdf.getRoot().replaceKey("/AF", associated);
}

} // namespace

QString DefaultIccProfilePath()
{
    // A fixed system path; a machine without that file makes ReadIccProfile fail.
    return QStringLiteral("/usr/share/color/icc/sRGB.icc");
}

QByteArray MakeFacturXPdf(const QByteArray &pdf, const QByteArray &xml, const PdfMetadata &metadata,
                          const QString &iccProfilePath)
{
    // Read before the try block, so the catch below never rewraps its message.
    const QByteArray iccProfile = ReadIccProfile(iccProfilePath);
    try {
        QPDF document;
        // Warnings are suppressed; only an exception from qpdf stops the conversion.
        document.setSuppressWarnings(true);
        // The description string only names the input in qpdf's messages.
        document.processMemoryFile("Gutschrift", pdf.constData(), static_cast<size_t>(pdf.size()));
        SetInfo(document, metadata);
        SetXmp(document, metadata);
        SetOutputIntent(document, iccProfile);
        AttachXml(document, xml, metadata);
        // Qt's random file identifier goes: the identifier follows from the contents, so that the
        // same document gives the same file.
        document.getTrailer().removeKey("/ID");
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // PDF/A-3 rests on PDF 1.7; plain cross-reference tables keep older checkers able to read it.
        writer.setMinimumPDFVersion("1.7");
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.setDeterministicID(true);
        // PDF/A demands an end-of-line marker before each endstream keyword.
        writer.setNewlineBeforeEndstream(true);
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The QByteArray constructor copies the bytes, so the result outlives the writer's buffer.
        return {reinterpret_cast<const char *>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize())};
    } catch (const std::exception &error) {
        // Any std::exception from qpdf, on reading or writing, becomes an Error with qpdf's
        // message.
        throw Error(QStringLiteral("Das PDF/A-3 mit den Rechnungsdaten ließ sich nicht schreiben: %1").arg(QString::fromLocal8Bit(error.what())));
    }
}

} // namespace prov::einvoice
