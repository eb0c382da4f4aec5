// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "einvoice/einvoicedocument.h"

#include <QByteArray>
#include <QStringList>

namespace prov::einvoice {

/// BT-3: 389 for the self-billed invoice, 261 (self-billed credit note) for its cancellation.
QString TypeCode(DocumentKind kind);

/// BT-24 of the profile.
QString GuidelineId(Profile profile);

/// The items \p profile demands that \p document lacks, in German for the user; empty when complete.
QStringList MissingItems(const Document &document, Profile profile);

/// The document as a UN/CEFACT Cross Industry Invoice (D16B, UTF-8) for \p profile.
/// Raises prov::Error naming the missing items when MissingItems() is not empty.
QByteArray WriteCii(const Document &document, Profile profile);

} // namespace prov::einvoice
