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
    // Parsing against the settings' database identity decides whether the record is an address, an
    // article, a foreign one or unrecognised.
    HandleSuiteMessage(ParseSuiteMessage(&record, GlobalSettings().DatabaseIdentity), currentScreen);
}

QString SuiteMessageNotice(const SuiteMessage &message)
{
    // Only Address and Article give empty text. SuiteLinkEndpoint compares these texts to fold
    // waiting records, so records with the same notice share one box.
    switch (message.Kind) {
    case SuiteMessage::ForeignDatabase:
        return QStringLiteral("<B>Daten k\u00F6nnen nur zwischen gleichen Datenbanken getauscht werden.");
    case SuiteMessage::Address:
    case SuiteMessage::Article:
        return {};
    default:
        return QStringLiteral("Es k\u00F6nnen hier nur Adressen/Artikel eingef\u00FCgt werden.");
    }
}

QString SuiteRecordNotice(const CopyDataRecord &record)
{
    // Parsed the same way as in HandleSuiteRecord, so the notice matches what HandleSuiteMessage
    // would show.
    return SuiteMessageNotice(ParseSuiteMessage(&record, GlobalSettings().DatabaseIdentity));
}

void HandleSuiteMessage(const SuiteMessage &message, QObject *currentScreen)
{
    switch (message.Kind) {
    case SuiteMessage::Address:
        // The cast gives null for a null screen or one without the receiver interface; the record
        // is then dropped without a message.
        if (auto *screen = dynamic_cast<SuiteAddressReceiver *>(currentScreen))
            screen->AddAddressByID(message.ID, message.TargetWindow);
        return;
    case SuiteMessage::Article:
        if (auto *screen = dynamic_cast<SuiteArticleReceiver *>(currentScreen))
            screen->AddArticleByID(message.ID, message.TargetWindow);
        return;
    default:
        // Every kind other than address and article reaches here, so its notice is never empty.
        ShowHtmlMessage(SuiteMessageNotice(message));
        return;
    }
}

} // namespace prov::ui
