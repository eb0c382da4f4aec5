// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/simplechannel.h"

namespace prov {

/// Command object "TProvisionsGet": with the command "Get" (exact case) it reads the PROVITEMS row
/// of the data object's Adress_ID into the data object (a TProvisionsAdressInfo), which stays
/// unchanged when there is no row. Other commands do nothing. A PROVITEMS that cannot be opened
/// raises prov::Error (see OpenProvItems); a row that cannot be read is passed over.
class TProvisionsGet : public TFZontuSimpleChannel
{
public:
    void Execute(const SourceComponent &source, TPersistent *dataObject, int param1, int param2,
                 const QString &command, int param3, int param4) override;
};

/// Registers the command objects of the rules ("TFZontuSimpleChannel", "TProvisionsGet") with the
/// class registry. Called at start-up; calling it again changes nothing.
void registerRuleClasses();

} // namespace prov
