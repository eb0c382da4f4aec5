// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/suitemessage.h"

#include <QString>

class QObject;

namespace prov::ui {

/// What the main window does with a record from the suite: parses it with the settings'
/// database identity and hands an address or article to \p currentScreen when that screen is a
/// SuiteAddressReceiver or SuiteArticleReceiver (silently nothing otherwise); a record of another
/// database or an unrecognised one is answered with a message.
void HandleSuiteRecord(const CopyDataRecord &record, QObject *currentScreen);

/// The same for a record already parsed.
void HandleSuiteMessage(const SuiteMessage &message, QObject *currentScreen);

/// The message a record is answered with (another database, not an address or article); empty for
/// one that goes to a screen.
QString SuiteMessageNotice(const SuiteMessage &message);
QString SuiteRecordNotice(const CopyDataRecord &record);

} // namespace prov::ui
