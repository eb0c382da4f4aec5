// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/suitelink/suitemessagehandler.h"

#include "store/settings.h"
#include "ui/suitelink/suitereceivers.h"
#include "util/messages.h"

#include <QObject>

namespace prov::ui {

void HandleSuiteRecord(const CopyDataRecord &record, QObject *currentScreen)
{
    HandleSuiteMessage(ParseSuiteMessage(&record, GlobalSettings().DatabaseIdentity), currentScreen);
}

void HandleSuiteMessage(const SuiteMessage &message, QObject *currentScreen)
{
    switch (message.Kind) {
    case SuiteMessage::ForeignDatabase:
        ShowHtmlMessage(QStringLiteral("<B>Daten k\u00F6nnen nur zwischen gleichen Datenbanken getauscht werden."));
        return;
    case SuiteMessage::Address:
        if (auto *screen = dynamic_cast<SuiteAddressReceiver *>(currentScreen))
            screen->AddAddressByID(message.ID, message.TargetWindow);
        return;
    case SuiteMessage::Article:
        if (auto *screen = dynamic_cast<SuiteArticleReceiver *>(currentScreen))
            screen->AddArticleByID(message.ID, message.TargetWindow);
        return;
    default:
        ShowHtmlMessage(QStringLiteral("Es k\u00F6nnen hier nur Adressen/Artikel eingef\u00FCgt werden."));
        return;
    }
}

} // namespace prov::ui
