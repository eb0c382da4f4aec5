// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace prov {

/// How an entitled address earns its commission; stored as the ordinal.
enum TProvisionsMethode : quint8 {
    prvm_inactiv = 0,   ///< no commission; such an address has no PROVITEMS row
    prvm_no = 1,        ///< only the article and group entries
    prvm_fromSales = 2, ///< percent of the order's net goods value, plus entries
    prvm_fromProfit = 3,///< percent of the order's profit, plus entries
    prvm_fix = 4        ///< fixed amount per order in the main currency, plus entries
};
inline constexpr int ProvisionsMethodeCount = 5;

/// The VAT under which a commission is paid out; stored as the ordinal.
enum TSteuerIndex : quint8 {
    st_high = 0, ///< TaxRate1
    st_low = 1,  ///< TaxRate2
    st_none = 2  ///< no VAT; the default
};
inline constexpr int SteuerIndexCount = 3;

/// Kind of an article or article-group entry (field TYPE).
enum TProvisionsItemType : int {
    pit_fromSalesNet = 0, ///< percent of the line's net value
    pit_fixPerUnit = 1,   ///< amount per unit, main currency
    pit_fromProfit = 2    ///< percent of the line's profit
};
inline constexpr int ProvisionsItemTypeCount = 3;

/// A stored ordinal as a method; prvm_inactiv for anything outside 0..4.
TProvisionsMethode ProvisionsMethodeFromOrdinal(int ordinal);
/// A stored ordinal as a tax index; st_none for anything outside 0..2.
TSteuerIndex SteuerIndexFromOrdinal(int ordinal);

/// "Inaktiv." .. "Feste Provision in aktueller Währung.", index = ordinal.
const QStringList &ProvisionsMethodeTexts();
/// The text of \p methode; empty for an ordinal outside the list.
QString ProvisionsMethodeText(int methode);
/// The label of the value field per method: empty, empty, "In %:", "In %:", "Fester Wert:".
const QStringList &ProvisionsValueLabels();
/// The unit shown after the value: empty, empty, "%", "%", CurrencyText without its double quotes.
QString ProvisionsUnitLabel(int methode);
/// "% vom Verkaufspreis/Netto", "Fester Wert", "% vom Gewinn", index = TYPE.
const QStringList &ProvisionsItemTypeTexts();
/// The tax index text: the rate formatted "00.00 %" (19 gives "19,00 %"), or "keine Steuer".
QString SteuerIndexText(TSteuerIndex index, double taxRate1, double taxRate2);

/// Clears \p strings and adds the five method texts in ordinal order.
void FillProvisionsMethodeList(QStringList &strings);
/// Clears \p strings and, when the process-wide settings exist, adds the three tax index texts.
void FillSteuerIndexList(QStringList &strings);

} // namespace prov
