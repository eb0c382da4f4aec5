// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "einvoice/pdfametadata.h"

namespace prov::einvoice {

namespace {

// The UTC offset as separate text pieces, shared by the PDF and XMP date forms, which differ only
// in how they join them.
struct Offset
{
    QChar sign;
    QString hours;
    QString minutes;
};

Offset OffsetOf(const QDateTime &time)
{
    // Seconds beyond whole minutes are dropped: an offset of -16200 seconds gives magnitude 16200,
    // hours "04", minutes 16200 % 3600 / 60 = "30", so "-04'30'" or "-04:30".
    const int seconds = time.offsetFromUtc();
    const int magnitude = seconds < 0 ? -seconds : seconds;
    return {seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'), QStringLiteral("%1").arg(magnitude / 3600, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(magnitude % 3600 / 60, 2, 10, QLatin1Char('0'))};
}

QString Escaped(const QString &text)
{
    // Replaces <, >, & and the double quote, enough for XML text content.
    return text.toHtmlEscaped();
}

// Name and description go in unescaped as Latin-1, so callers must pass plain literals without
// markup.
QString FacturXProperty(const char *name, const char *description)
{
    return QStringLiteral(
               "      <rdf:li rdf:parseType=\"Resource\">\n"
               "       <pdfaProperty:name>%1</pdfaProperty:name>\n"
               "       <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
               "       <pdfaProperty:category>external</pdfaProperty:category>\n"
               "       <pdfaProperty:description>%2</pdfaProperty:description>\n"
               "      </rdf:li>\n")
        .arg(QLatin1String(name), QLatin1String(description));
}

} // namespace

QString PdfDateText(const QDateTime &time)
{
    const Offset offset = OffsetOf(time);
    // The date and time fields come from the QDateTime in its own time zone, so they match the
    // offset written after them.
    return QStringLiteral("D:%1%2%3'%4'").arg(time.toString(QStringLiteral("yyyyMMddHHmmss")), offset.sign, offset.hours, offset.minutes);
}

QString XmpDateText(const QDateTime &time)
{
    const Offset offset = OffsetOf(time);
    return QStringLiteral("%1%2%3:%4").arg(time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), offset.sign, offset.hours, offset.minutes);
}

QByteArray FacturXXmp(const PdfMetadata &metadata)
{
    // One date serves create, modify and metadata date, equal to the dates SetInfo writes into the
    // information dictionary.
    const QString date = XmpDateText(metadata.created);
    QString xmp = QStringLiteral(
        "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
        "   <pdfaid:part>3</pdfaid:part>\n"
        "   <pdfaid:conformance>B</pdfaid:conformance>\n"
        "  </rdf:Description>\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "   <dc:format>application/pdf</dc:format>\n"
        "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n");
    // Each fragment gets its arguments before it is appended, so a "%1" inside a title or author
    // is never replaced by a later arg call.
    xmp = xmp.arg(Escaped(metadata.title));
    // dc:creator appears only with an author, matching SetInfo's /Author.
    if (!metadata.author.isEmpty())
        xmp += QStringLiteral("   <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(Escaped(metadata.author));
    // %2 occurs three times; QString::arg replaces every occurrence of each placeholder.
    xmp += QStringLiteral(
               "  </rdf:Description>\n"
               "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
               "   <xmp:CreatorTool>%1</xmp:CreatorTool>\n"
               "   <xmp:CreateDate>%2</xmp:CreateDate>\n"
               "   <xmp:ModifyDate>%2</xmp:ModifyDate>\n"
               "   <xmp:MetadataDate>%2</xmp:MetadataDate>\n"
               "  </rdf:Description>\n"
               "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
               "   <pdf:Producer>%3</pdf:Producer>\n"
               "  </rdf:Description>\n")
               .arg(Escaped(metadata.creatorTool), date, Escaped(metadata.producer));
    // PDF/A allows properties of a custom namespace only when an extension schema declares them,
    // so the fx: properties written below are declared here first.
    xmp += QStringLiteral(
        "  <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
        " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
        "   <pdfaExtension:schemas>\n"
        "    <rdf:Bag>\n"
        "     <rdf:li rdf:parseType=\"Resource\">\n"
        "      <pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>\n"
        "      <pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#</pdfaSchema:namespaceURI>\n"
        "      <pdfaSchema:prefix>fx</pdfaSchema:prefix>\n"
        "      <pdfaSchema:property>\n"
        "       <rdf:Seq>\n");
    // Four properties are declared, matching the four fx: elements the packet writes at its end.
    xmp += FacturXProperty("DocumentFileName", "The name of the embedded XML document");
    xmp += FacturXProperty("DocumentType", "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER");
    xmp += FacturXProperty("Version", "The actual version of the standard applying to the embedded XML document");
    xmp += FacturXProperty("ConformanceLevel", "The conformance level of the embedded XML document");
    xmp += QStringLiteral(
               "       </rdf:Seq>\n"
               "      </pdfaSchema:property>\n"
               "     </rdf:li>\n"
               "    </rdf:Bag>\n"
               "   </pdfaExtension:schemas>\n"
               "  </rdf:Description>\n"
               "  <rdf:Description rdf:about=\"\" xmlns:fx=\"urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#\">\n"
               "   <fx:DocumentType>INVOICE</fx:DocumentType>\n"
               "   <fx:DocumentFileName>%1</fx:DocumentFileName>\n"
               "   <fx:Version>1.0</fx:Version>\n"
               "   <fx:ConformanceLevel>%2</fx:ConformanceLevel>\n"
               "  </rdf:Description>\n"
               " </rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end=\"w\"?>")
               .arg(Escaped(metadata.attachmentName), Escaped(metadata.conformanceLevel));
    // The packet becomes the UTF-8 bytes of the metadata stream.
    return xmp.toUtf8();
}

} // namespace prov::einvoice
