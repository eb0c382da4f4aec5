// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/gridcolumns.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace prov {

/// Which commissions a run lists: the radio group "Alles", "Nicht bezahlt", "Gezahlt".
enum class PayoutFilter { All, Open, Paid };

/// The commission grid's columns: "Nummer", "Datum", "Auftrag/Adresse", "Provsionsberechtigter",
/// "Infos", "Provision", "Ausgezahlt", "Rechnungsstatus", "Zahlinfo" with their widths.
const GridColumns &SettlementGridColumns();

/// The text the settlement shows for a PROVTEMP1 value: the first explanation line (the whole memo
/// for a hint), the commission with the currency ("Fest:  " before it when the row has a fixed
/// commission \p directProvision > 0), "offen"/"bezahlt", the invoice state, the date as
/// "DD.MM.YYYY", every other value as its own text.
QString SettlementDisplayText(const QString &field, const QVariant &value, double directProvision, bool forHint);
/// 2 "unbezahlt", 4 "bezahlt", 6 "storniert", otherwise "??".
QString OrderStatusDisplayText(int status);

/// The header of a run: "<B>" + address name + "</b><br>" + invoice text + ". " + period text +
/// "<br>" + payout text.
QString SettlementHeaderText(const QString &addressInfo, bool onlyPaidInvoices, const QString &periodText,
                             PayoutFilter payout);

/// The run's two sum lines, net and gross.
QStringList SettlementSumLines(double paidNet, double paidGross, double openNet, double openGross);
/// The payout marking's two sum lines, net only.
QStringList PayoutSumLines(double paidNet, double openNet);
/// The note on \p count orders a run passed over (their commission record or date cannot be read).
QString PassedOverOrdersText(int count);
/// The note on a run that was cancelled before its last order.
QString CancelledRunText();

/// The caption of the single-row payout button for a row that is (not) paid out.
QString PayoutButtonCaption(bool paidOut);
/// The payout note written when the mark becomes \p paidOut, from a record that \p wasPaidOut, on \p day.
QString PayoutNote(bool paidOut, bool wasPaidOut, const QDate &day);

/// \p text without every occurrence (regardless of case) of the currency texts, as the CSV export
/// writes amounts.
QString WithoutCurrencyTexts(const QString &text);

} // namespace prov
