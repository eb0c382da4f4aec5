// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "einvoice/einvoicedocument.h"

#include <QByteArray>
#include <QString>

namespace prov {

struct Gutschrift;
class GutschriftIssuer;

namespace einvoice {

/// The e-invoice of a Gutschrift or its Storno: the representative as the seller, the company as
/// the buyer, one line per commission. A Storno is a self-billed credit note that repeats its
/// original's amounts with their signs (its document carries them negated).
///
/// The module keeps no telephone or e-mail of a representative; the seller's contact and electronic
/// address are then those of the company's contact, who issued the document and answers for it.
Document EInvoiceOf(const Gutschrift &gutschrift);

/// "<number>.xml": the XRechnung. "<number>-zugferd.pdf": the PDF with the XML embedded.
QString XRechnungSuffix();
QString ZugferdSuffix();

/// The XRechnung of \p gutschrift; raises prov::Error naming what it lacks.
QByteArray GutschriftXRechnung(const Gutschrift &gutschrift);
/// The ZUGFeRD PDF of \p gutschrift from its PDF \p pdf.
QByteArray GutschriftZugferdPdf(const Gutschrift &gutschrift, const QByteArray &pdf);

enum class EInvoiceFiles {
    XmlAndPdf, ///< the XRechnung and the ZUGFeRD PDF beside the PDF
    XmlOnly,   ///< the XRechnung alone beside the PDF, for a business that sends the XML
};

/// Lets \p issuer archive the e-invoice files of every number it issues, in its transaction.
void AddEInvoiceFiles(GutschriftIssuer &issuer, EInvoiceFiles files = EInvoiceFiles::XmlAndPdf);

} // namespace einvoice
} // namespace prov
