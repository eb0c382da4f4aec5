// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "settlement/payoutreport.h"

namespace prov {

class DataSet;
class SettlementEngine;

/// Moves the settlement list \p work to the next row after the current one, from the top again
/// after the last, whose order number is \p text or whose customer (OrderAdress) contains it
/// without regard to case. False, and no move, when no row matches or \p text is blank.
bool FindListedOrder(DataSet &work, const QString &text);

/// The status bar's line after a payout marking: "<n> Aufträge ausgezahlt" (\p paidOut) or
/// "<n> Auszahlungen zurückgenommen", for one "1 Auftrag ..." / "1 Auszahlung ...".
QString PayoutFeedbackText(int count, bool paidOut);

/// Pays out the rows of the engine's list whose IDs (PROVTEMP1.ID) are \p rowIds, each as the
/// single-row "Auszahlen" does; rows paid out already and rows no longer listed are left alone.
/// The caller asks first. Returns what the payouts did together (the engine's reports added up);
/// an error stops the walk, keeps what was marked and is raised.
PayoutReport PayOutListedRows(SettlementEngine &engine, const QList<QVariant> &rowIds);

} // namespace prov
