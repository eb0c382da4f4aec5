// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/settlementperiod.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace prov {

class Connection;

/// Which documents a re-booking takes: the invoices and credit notes of the period that are booked
/// (finished, paid or cancelled), of one representative or of all.
struct RebookSelection
{
    SettlementPeriod period;  ///< an ignored year: every date
    int adressId = 0;         ///< the representative's address ID; 0 = all
    bool dryRun = false;      ///< compute and count, write nothing
};

/// The commissions of one representative before and after, in the main currency (credit notes negative).
struct RebookSums
{
    QString name;
    double before = 0;
    double after = 0;
};

struct RebookSummary
{
    int recomputed = 0;
    int changed = 0;
    int unchanged = 0;
    int skippedPaidOut = 0;
    int passedOver = 0; ///< documents whose stored record cannot be read: left as they are
    QMap<int, RebookSums> byRepresentative; ///< by VertreterID
    QStringList problems; ///< rule tables that could not be read (what needed them earned nothing)
};

/// Recomputes the commission of every selected document that is not paid out, as booking it again
/// would (record and totals), with the rules as they stand now; paid-out documents are counted
/// and left alone, as are documents whose record cannot be read (counted too). A dry run needs no
/// write access. Documents are written in transactions of a bounded number of documents, each
/// one whole or not at all; unchanged ones are not written. \p progress gets the documents looked
/// at so far and their total. Raises prov::Error when a table cannot be read or written; what was
/// committed before stays.
RebookSummary RebookPeriod(Connection &connection, const RebookSelection &selection,
                           const std::function<void(int done, int total)> &progress = {});

} // namespace prov
