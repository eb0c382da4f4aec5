// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/provapplication.h"

#include "ui/common/markup.h"
#include "ui/widgets/comboboxaccessible.h"
#include "ui/widgets/controlaccessible.h"
#include "util/error.h"
#include "util/messages.h"

namespace prov::ui {

ProvApplication::ProvApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installComboBoxAccessibility();
    installControlAccessibility();
}

// Every event delivery passes through here. A prov::Error thrown by any handler becomes an error
// box, with the message passed through escapeMarkup into the markup, and the event counts as not
// handled. Exceptions of other types are not caught here.
bool ProvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error &error) {
        ShowHtmlMessage(QStringLiteral("<B>Fehler:</B><BR>") + escapeMarkup(error.message()));
    }
    return false;
}

} // namespace prov::ui
