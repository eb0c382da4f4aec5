// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datev/bookingrules.h"
#include "settlement/gutschrift.h"

#include <QHash>
#include <QList>

namespace prov {
class Connection;
}

namespace prov::datev {

/// The issued Gutschriften and their Storno documents, and what they mean for the orders'
/// commissions: a Gutschrift that is not cancelled is booked in place of the payouts it holds.
struct IssuedDocuments
{
    QList<Gutschrift> documents;   ///< oldest first
    QHash<int, int> holder;        ///< order ID → index of the Gutschrift that holds it
    QHash<int, int> releasedBy;    ///< order ID → index of the latest Storno that freed it
};

/// Every issued document; none when no Gutschrift was ever issued. Creates nothing.
IssuedDocuments LoadIssuedDocuments(Connection &connection);

/// The booking lines of one document, one per tax rate: the commission account against the
/// creditor account the document names (the collective one when it names none), with the tax case
/// the document was issued under; a Storno is the same with debit and credit swapped.
QList<ExtfBooking> DocumentLines(const Gutschrift &document, const DatevSettings &settings);

} // namespace prov::datev
