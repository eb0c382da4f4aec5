// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "einvoice/pdfametadata.h"

#include <QByteArray>

namespace prov::einvoice {

/// The sRGB profile of the Debian package icc-profiles-free, the output intent of every PDF/A file.
QString DefaultIccProfilePath();

/// Turns \p pdf, as Qt's PDF writer wrote it (fonts embedded), into a PDF/A-3b document that carries
/// \p xml as its associated file (relation "Alternative": the PDF shows what the XML says), with the
/// Factur-X XMP metadata, an sRGB output intent from \p iccProfilePath, and information dictionary
/// and XMP dates that agree. Raises prov::Error when the PDF cannot be read or the profile is missing.
QByteArray MakeFacturXPdf(const QByteArray &pdf, const QByteArray &xml, const PdfMetadata &metadata,
                          const QString &iccProfilePath = DefaultIccProfilePath());

} // namespace prov::einvoice
