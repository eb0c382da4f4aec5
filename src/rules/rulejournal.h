// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal/journal.h"

namespace prov {

class Connection;
class Table;
class TProvDefault;

/// A row of a rule table (PROVITEMS, PROVITEMSGLOBAL, PROVITEMSGLOBAL2) as the journal sees it:
/// which object it names and the fields that decide a commission.
struct RuleRowState
{
    bool exists = false;
    QString objectKind;
    QString objectKey;
    int adressId = 0;
    QJsonObject fields;
};

/// The current row of \p rules (open on one of the rule tables); raises prov::Error for another table.
RuleRowState ruleRowState(Table &rules);
/// A row that is not there (before it is added, after it is removed).
RuleRowState missingRuleRow();

/// Journals the change of a rule row from \p before to \p after (one of them may be missing) in the
/// caller's transaction; nothing when no field changed.
void journalRuleChange(Connection &connection, const RuleRowState &before, const RuleRowState &after);

/// Saves \p defaults (TProvDefault::Save) with a journal entry of what changed on \p connection;
/// when the entry cannot be written, the file is put back as it was and prov::Error raised.
void SaveDefaultsJournalled(Connection &connection, TProvDefault &defaults, const QString &folder = {});

} // namespace prov
