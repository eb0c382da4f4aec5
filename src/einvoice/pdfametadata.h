// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace prov::einvoice {

/// What the PDF's information dictionary and its XMP packet both say; PDF/A demands they agree.
struct PdfMetadata
{
    QString title;
    QString author;
    QString creatorTool = QStringLiteral("Provisions-Abrechnung");
    QString producer = QStringLiteral("Provisions-Abrechnung (Qt, qpdf)");
    QDateTime created; ///< written with its offset from UTC
    QString attachmentName = QStringLiteral("factur-x.xml");
    QString conformanceLevel = QStringLiteral("EN 16931");
};

/// "D:20261214183000+01'00'"
QString PdfDateText(const QDateTime &time);
/// "2026-12-14T18:30:00+01:00"
QString XmpDateText(const QDateTime &time);

/// The XMP packet of a PDF/A-3b document carrying a Factur-X invoice: identification, Dublin Core
/// and the basic schemas matching the information dictionary, the Factur-X extension schema and its
/// fx: properties.
QByteArray FacturXXmp(const PdfMetadata &metadata);

} // namespace prov::einvoice
