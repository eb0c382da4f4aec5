// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/provisionstypes.h"
#include "util/dates.h"

#include <QString>
#include <functional>

namespace prov {

class DataSet;
class Table;
class TProvDefault;

/// Writes a decision about a rule into a row of a rule table that is in edit or insert state.
using RuleWriter = std::function<void(DataSet &row)>;

/// A rule's value has at most this many digits before the decimal separator, as the window takes it.
inline constexpr int MaxRuleValueDigits = 7;
/// Raises prov::Error when \p value is no finite number or has more than MaxRuleValueDigits digits
/// before the decimal separator.
void CheckRuleValue(double value);

/// Method, value and tax of a representative into a PROVITEMS row; the row keeps its other
/// settings. Writing raises prov::Error for a value out of range (CheckRuleValue).
RuleWriter RepresentativeWriter(TProvisionsMethode method, double value, TSteuerIndex tax);
/// A new PROVITEMS row for the address \p adressId named \p info, with the defaults' method, value and tax.
RuleWriter NewRepresentativeWriter(int adressId, const QString &info, const TProvDefault &defaults);
/// Type, value and end date (0: none) of an article or group entry. Writing raises prov::Error for
/// a type that is none of TProvisionsItemType or a value out of range.
RuleWriter EntryWriter(int type, double value, DateTime endDate);
/// A new PROVITEMSGLOBAL row for the current row of the suite's article table, with the defaults'
/// type, value and end date for article entries.
RuleWriter NewArticleEntryWriter(DataSet &article, const TProvDefault &defaults);
/// A new PROVITEMSGLOBAL2 row for article group \p group, with the defaults for group entries.
RuleWriter NewGroupEntryWriter(int group, const TProvDefault &defaults);

/// Whether a record may become a rule (RuleBook::canAdd).
enum class RuleAddCheck {
    Allowed,       ///< the source is on the record
    AlreadyThere,  ///< a rule for it exists
    SourceMissing, ///< the source lacks the record (or is not open)
};

/// The changes a user makes to the rules of one rule table (PROVITEMS, PROVITEMSGLOBAL or
/// PROVITEMSGLOBAL2), shared by the rule screens and the command line.
///
/// Each change runs in its own transaction together with its journal entries and raises
/// prov::Error when it fails, leaving the rules as they were and the table in browse state; none
/// asks or shows anything: the caller asks before it calls and shows the error.
class RuleBook
{
public:
    /// \p rules is open; the book works on its current row and keeps no other state.
    explicit RuleBook(Table &rules);

    /// \p write into the current row.
    void store(const RuleWriter &write);
    /// A new row filled by \p fill; the table is on it afterwards.
    void insert(const RuleWriter &fill);
    /// \p write into every row, all or none; the table is back on the row it was on.
    void storeIntoAll(const RuleWriter &write);
    /// Removes the current row.
    void remove();
    /// Removes every row.
    void removeAll();
    /// Removes the PROVITEMS rows without ADRESS_ID, which the suite left unfinished; they decide
    /// no commission, so no journal entry is written. Returns how many were removed.
    int purgeRowsWithoutAddress();
    /// Whether a rule has the key \p id in \p keyField (ADRESS_ID, ART_ID, GRUP); the rules are
    /// ordered by \p keyField from now on and, when one has it, on that rule.
    bool contains(const QString &keyField, qint32 id);
    /// Whether the record \p id of \p source (addresses, articles) may become a rule: not when a
    /// rule has it already (contains), not when \p source lacks it. When it may, \p source is on
    /// that record.
    RuleAddCheck canAdd(const QString &keyField, qint32 id, Table &source);

private:
    Table &m_rules;
};

} // namespace prov
