// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "calc/provisionscalcorder.h"

#include "calc/adressexinfo.h"
#include "calc/provisionsrulecache.h"
#include "calc/provisionsrulesource.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provisionstypes.h"
#include "util/amounts.h"
#include "util/numberformat.h"

#include <cmath>

namespace prov {

namespace {

// Two fixed decimals; FinishAmount rounds through this format, and the percentage info line shows
// the rate with it.
const QString TwoDecimals = QStringLiteral("#############0.00");
// The POT value that isCreditNote compares with; such an order's result is made negative.
constexpr int PotCreditNote = 5;

} // namespace

// m_ownRules is declared before m_rules, so it is filled before m_rules binds to *m_ownRules;
// swapping the two declarations would bind a null pointer. The shared pointer keeps the source
// alive as long as the calculator.
TProvisionsCalcOrder::TProvisionsCalcOrder(Connection &connection, OrderPattern &pattern)
    : m_pattern(pattern),
      m_ownRules(CurrentRules(connection)),
      m_rules(*m_ownRules)
{
    start();
}

// m_ownRules stays empty here: the caller must keep \p rules alive while the calculator is used.
TProvisionsCalcOrder::TProvisionsCalcOrder(ProvisionsRuleSource &rules, OrderPattern &pattern)
    : m_pattern(pattern),
      m_rules(rules)
{
    start();
}

TProvisionsCalcOrder::~TProvisionsCalcOrder() = default;

bool TProvisionsCalcOrder::isMainCurrency() const
{
    return !m_pattern.DataGrid_DM;
}

bool TProvisionsCalcOrder::isCreditNote() const
{
    return m_pattern.POT == PotCreditNote;
}

double TProvisionsCalcOrder::RoundBaseAmount(double x)
{
    return ApplyCurrencyRounding(x, true);
}

double TProvisionsCalcOrder::ToSecondCurrency(double x)
{
    return ApplyCurrencyRounding(ToAlternateCurrency(x), false);
}

double TProvisionsCalcOrder::FinishAmount(bool isCreditNote, bool isMainCurrency, double x)
{
    double result = ApplyCurrencyRounding(x, isMainCurrency);
    // Formatting rounds halves away from zero on the decimal form, which plain binary rounding
    // would not do for values such as 0.125.
    result = TextToAmount(FormatFloat(TwoDecimals, result));
    if (isCreditNote)
        result = -std::fabs(result);
    return result;
}

// Amounts in the second currency are not given the main currency's format but a wide two-decimal
// number followed by that currency's text.
QString TProvisionsCalcOrder::displayAmount(double amount) const
{
    if (isMainCurrency())
        return FormatAmountWithCurrency(amount);
    return FormatFloat(AmountFormatWide2(), amount) + AlternateCurrencyText();
}

// Compared case-insensitively, so a rule text added by several lines appears once in
// ProvisionsInfo.
void TProvisionsCalcOrder::AddInfoLine(const QString &text)
{
    QStringList &lines = m_pattern.ExInfo.ProvisionsInfo;
    for (const QString &line : std::as_const(lines)) {
        if (line.compare(text, Qt::CaseInsensitive) == 0)
            return;
    }
    lines.append(text);
}

// Every run resets the amount, the notes and the payout mark. A representative without a direct
// amount gets the rules loaded; one with a direct amount above 0 gets that amount as the final
// commission, and lines stay closed since m_lineEntriesOpen stays false; without a representative
// the commission stays 0. A negative direct amount takes neither branch and also earns nothing.
void TProvisionsCalcOrder::start()
{
    TAdressExInfo &info = m_pattern.ExInfo;
    info.ProvisionsInfo.clear();
    info.Vertreter_Provision = 0;
    info.Vertreter_Provision_IsClose = false;
    const bool hasRepresentative = info.VertreterID > 0;
    const bool fixed = hasRepresentative && info.Vertreter_DirectProvsion > 0;
    try {
        if (hasRepresentative && info.Vertreter_DirectProvsion == 0) {
            m_adressInfo = std::make_unique<TProvisionsAdressInfo>();
            m_rules.LoadAdressProvision(*m_adressInfo, info.VertreterID);
            // An inactive method leaves m_lineEntriesOpen false, so AddLine takes no line and
            // Finish returns at once.
            if (m_adressInfo->ProvisionsMethode != prvm_inactiv)
                m_lineEntriesOpen = m_rules.openLineEntries();
        } else if (fixed) {
            info.Vertreter_Provision = FinishAmount(isCreditNote(), isMainCurrency(), info.Vertreter_DirectProvsion);
        }
    } catch (...) {
        // What was not loaded contributes nothing.
    }
    // The note shows the amount unsigned: a direct 25 on a credit note stores -25 but notes 25.
    if (fixed) {
        AddInfoLine(QStringLiteral("Nur feste Provision: ")
                    + displayAmount(FinishAmount(false, isMainCurrency(), info.Vertreter_DirectProvsion)));
    }
}

void TProvisionsCalcOrder::AddLine(int articleID, int groupNo, double quantity, long double netUnitPrice,
                                   long double unitProfit)
{
    // The check on m_lineEntriesOpen also covers the fixed and the no-representative cases, where
    // no rules were loaded.
    if ((m_adressInfo && m_adressInfo->ProvisionsMethode == prvm_inactiv) || articleID <= 0 || !m_lineEntriesOpen)
        return;
    try {
        TProvisionsGlobalInfoResult result;
        double lineValue = 0;
        if (m_rules.FindLineProvision(QString::number(articleID), groupNo, quantity, netUnitPrice, unitProfit,
                                      result)) {
            lineValue = result.Value;
            // A fixed amount per unit is a main-currency amount; percentages were taken of the
            // order's own amounts.
            if (!isMainCurrency() && result.Type == pit_fixPerUnit)
                lineValue = ToSecondCurrency(lineValue);
            AddInfoLine(QStringLiteral("Feste Provision für Artikel ") + result.Text + QStringLiteral(" = ")
                        + displayAmount(lineValue));
        }
        // Without a matching rule lineValue stays 0; each line is rounded before it is added, so
        // the total is a sum of rounded line amounts.
        m_pattern.ExInfo.Vertreter_Provision += ApplyCurrencyRounding(lineValue, isMainCurrency());
    } catch (...) {
        // The line earns nothing.
    }
}

// Percentages are computed in long double and cast back once; e.g. from sales with NetGoodsValue
// 200 and Provision 5 gives 10. A fixed value in the second currency is converted here, as the
// class comment requires.
double TProvisionsCalcOrder::addressAmount() const
{
    const long double provision = m_adressInfo->Provision;
    switch (m_adressInfo->ProvisionsMethode) {
    case prvm_fromSales:
        return static_cast<double>(static_cast<long double>(m_pattern.NetGoodsValue) * provision / 100);
    case prvm_fromProfit:
        return static_cast<double>(static_cast<long double>(ProfitBase) * provision / 100);
    case prvm_fix:
        return isMainCurrency() ? m_adressInfo->Provision : ToSecondCurrency(m_adressInfo->Provision);
    default:
        return 0;
    }
}

void TProvisionsCalcOrder::Finish()
{
    if (!m_adressInfo || m_adressInfo->ProvisionsMethode == prvm_inactiv)
        return;
    try {
        const TProvisionsMethode methode = m_adressInfo->ProvisionsMethode;
        const double amount = addressAmount();
        if (methode == prvm_fromSales || methode == prvm_fromProfit) {
            AddInfoLine(ProvisionsMethodeText(methode) + QStringLiteral(" Prozentangabe: ")
                        + FormatFloat(TwoDecimals, m_adressInfo->Provision));
        } else if (methode == prvm_fix) {
            // The note shows the main-currency value with its 5-cent rounding, while addressAmount
            // hands on the unrounded value and FinishAmount rounds the total.
            const double fixedValue = isMainCurrency() ? RoundBaseAmount(m_adressInfo->Provision)
                                                       : ToSecondCurrency(m_adressInfo->Provision);
            AddInfoLine(ProvisionsMethodeText(methode) + QStringLiteral(" Wert: ") + displayAmount(fixedValue));
        }
        TAdressExInfo &info = m_pattern.ExInfo;
        info.Vertreter_Provision = FinishAmount(isCreditNote(), isMainCurrency(), info.Vertreter_Provision + amount);
    } catch (...) {
        // The running sum of the lines stays.
    }
}

} // namespace prov
