// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "einvoice/einvoicedocument.h"

#include <QByteArray>

namespace prov::test {

/// A complete commission statement of November 2026 for the tax case: a representative in
/// Germany (regular or under § 19 UStG) or in Austria (reverse charge), three orders, one of them
/// a credit note with a negative commission; 19 % VAT in the regular case.
einvoice::Document sampleEInvoice(einvoice::TaxCase taxCase);

/// The cancellation of \p original under its own number.
einvoice::Document sampleCancellation(const einvoice::Document &original);

/// A one-page PDF as Qt writes it for PDF/A-1b, showing \p text.
QByteArray samplePdf(const QString &text);

} // namespace prov::test
