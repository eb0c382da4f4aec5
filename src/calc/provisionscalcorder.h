// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/persistent.h"

#include <QString>
#include <memory>

namespace prov {

class Connection;
class ProvisionsRuleSource;
class TAdressExInfo;
class TProvisionsAdressInfo;

/// What the commission calculator reads from the order document (and the record it writes into).
struct OrderPattern
{
    TAdressExInfo &ExInfo;       ///< the order's record: read VertreterID, Vertreter_DirectProvsion
    int POT = 1;                 ///< document kind: 1 invoice, 5 credit note (result made negative)
    bool DataGrid_DM = false;    ///< the order's amounts are in the second currency
    double NetGoodsValue = 0;    ///< net total of goods in the order's currency; read by Finish
};

/// Fills one order's commission (Vertreter_Provision, ProvisionsInfo) from the rules during the
/// order calculation: create it, add the profit of each counting line to ProfitBase and hand it
/// every article line (AddLine), then Finish. No operation raises.
///
/// For an order in the second currency the prices, profits, net goods value and ProfitBase are
/// second-currency amounts. Amounts that the rules give in the main currency (a fixed amount per
/// unit, the address's fixed value) are converted once with ToSecondCurrency; percentages are taken
/// of the second-currency amounts as they are. All sums are rounded as second-currency amounts.
class TProvisionsCalcOrder : public TPersistent
{
public:
    /// Resets the order's commission and loads the representative's rules from the database (held
    /// in memory between bookings until a rule table changes, see CurrentRuleCache).
    TProvisionsCalcOrder(Connection &connection, OrderPattern &pattern);
    /// The same with the rules of \p rules (not owned), e.g. a preloaded cache for bulk booking.
    TProvisionsCalcOrder(ProvisionsRuleSource &rules, OrderPattern &pattern);
    ~TProvisionsCalcOrder() override;
    TProvisionsCalcOrder(const TProvisionsCalcOrder &) = delete;
    TProvisionsCalcOrder &operator=(const TProvisionsCalcOrder &) = delete;

    /// The profit of the lines that count for a profit-based commission, in the order's currency.
    double ProfitBase = 0;

    /// One article line: net unit price after discount without VAT and unit profit in the order's
    /// currency.
    void AddLine(int articleID, int groupNo, double quantity, long double netUnitPrice, long double unitProfit);
    /// Adds the address-level amount and rounds the result.
    void Finish();

    /// The representative's settings; nullptr when none were loaded.
    const TProvisionsAdressInfo *AdressInfo() const { return m_adressInfo.get(); }

    /// \p x with the main currency's 5-cent rounding when the country settings ask for it.
    static double RoundBaseAmount(double x);
    /// \p x converted at the second currency's rate and rounded as a second-currency amount.
    static double ToSecondCurrency(double x);
    /// Currency rounding, then two decimals (halves away from zero); negative for a credit note.
    static double FinishAmount(bool isCreditNote, bool isMainCurrency, double x);

private:
    void start();
    bool isMainCurrency() const;
    bool isCreditNote() const;
    QString displayAmount(double amount) const;
    void AddInfoLine(const QString &text);
    double addressAmount() const;

    OrderPattern &m_pattern;
    std::shared_ptr<ProvisionsRuleSource> m_ownRules;
    ProvisionsRuleSource &m_rules;
    std::unique_ptr<TProvisionsAdressInfo> m_adressInfo;
    bool m_lineEntriesOpen = false;
};

} // namespace prov
