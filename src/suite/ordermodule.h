// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "suite/ordercalculation.h"

#include <QList>
#include <QStringList>

namespace prov {

class Connection;
class DataSet;
class ProvisionsRuleSource;
class TAdressExInfo;

/// A line of a document with its position number (POS).
struct NumberedLine
{
    int position = 0;
    OrderLine line;
};

/// The line of the current row of the order lines table (AuftragsPositionen); its article's group
/// is left to the caller.
NumberedLine ReadOrderLineRow(DataSet &positions);
/// The lines in line order (by position; lines of one position stay as read).
QList<OrderLine> InLineOrder(QList<NumberedLine> numbered);

/// The lines of the document with the identity \p orderID (AuftragsPositionen.AUFTRAG_ID) in line
/// order, with the group of every article found in the article table.
QList<OrderLine> ReadOrderLines(Connection &connection, int orderID);

/// The record of the invoice or credit note with the order number \p idOrder; raises prov::Error
/// when there is none or more than one. \p readable (when given) tells whether a stored record could
/// be read: a damaged one gives cleared values that must not be taken for the order's commission.
TAdressExInfo ReadOrderRecord(Connection &connection, int idOrder, bool *readable = nullptr);

/// The order calculation of a booking: runs the commission calculator with \p rules over the lines
/// of a document of kind \p pot into its record \p info; returns the document's totals.
OrderTotals CalculateOrderCommission(ProvisionsRuleSource &rules, TAdressExInfo &info, int pot, bool secondCurrency,
                                     const QList<OrderLine> &lines);

/// Books the invoice or credit note with the order number \p idOrder as the suite's order module
/// does when it is saved: runs the commission calculator over its lines, stores the commission
/// record in EXTB and the totals in WW_NETTO, MWST_BETRAG and BRUTTO, all in one transaction.
/// Booking again replaces the commission and takes back a payout; a paid-out document is therefore
/// refused (prov::Error) unless \p force. Raises prov::Error when the document is missing or is
/// neither an invoice nor a credit note. Returns the stored record. Rule tables that could not be
/// read (the lines that needed them earned nothing) go to \p problems as messages to show.
TAdressExInfo bookOrder(Connection &connection, int idOrder, bool force, QStringList *problems = nullptr);

} // namespace prov
