// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/provisionsadressinfo.h"
#include "rules/provisionsglobalinfo.h"
#include "util/dates.h"

#include <optional>

namespace prov {

class Connection;

/// What a change names of a representative's settings; what it leaves out stays as stored (for a
/// new representative: the defaults). A new method without a value has the value 0, as the
/// window's value field is emptied when the method changes.
struct RepresentativeChange
{
    std::optional<TProvisionsMethode> method;
    std::optional<double> value;
    std::optional<TSteuerIndex> tax;
};

/// What a change names of an article or group entry; what it leaves out stays as stored (for a new
/// entry: the defaults). An end date of 0 is none.
struct EntryChange
{
    std::optional<int> type; ///< TProvisionsItemType
    std::optional<double> value;
    std::optional<DateTime> endDate;
};

/// What a keyed change did.
enum class RuleOutcome {
    Added,     ///< the rule was made
    Changed,   ///< the rule was there and was changed
    Unchanged, ///< the rule was there and had these values already
    Removed,   ///< the rule was there and was removed
    Absent,    ///< there was no rule to remove
};

/// The rules of one representative, article or article group, found by its key: the command
/// line's rule actions. Each call runs in its own transaction through a RuleBook, with the journal
/// entries the screens write, and raises prov::Error (unknown address, article or group, a value
/// out of range, a table another program is editing) leaving the rules as they were.
class RuleKeeper
{
public:
    explicit RuleKeeper(Connection &connection) : m_connection(connection) {}

    /// Changes the settings of the entitled address \p adressId. An address of the suite that is
    /// not entitled yet becomes entitled with the defaults and the change. prvm_inactiv ends the
    /// entitlement (the row is removed, as the window does).
    RuleOutcome setRepresentative(int adressId, const RepresentativeChange &change);
    /// Changes the entry of article \p articleId (an ArtikelMain.ID), adding it when missing.
    RuleOutcome setArticleEntry(int articleId, const EntryChange &change);
    /// Changes the entry of article group \p group (one of the settings' groups), adding it when missing.
    RuleOutcome setGroupEntry(int group, const EntryChange &change);
    RuleOutcome removeArticleEntry(int articleId);
    RuleOutcome removeGroupEntry(int group);

    /// The stored settings of \p adressId; nothing when it is not entitled.
    std::optional<TProvisionsAdressInfo> representative(int adressId);
    /// The stored entry of article \p articleId or of group \p group; nothing when there is none.
    std::optional<TProvisionsEntry> articleEntry(int articleId);
    std::optional<TProvisionsEntry> groupEntry(int group);

private:
    RuleOutcome setEntry(bool article, int key, const EntryChange &change);
    RuleOutcome removeEntry(bool article, int key);
    std::optional<TProvisionsEntry> entry(bool article, int key);

    Connection &m_connection;
};

} // namespace prov
