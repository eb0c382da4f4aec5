// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shell/screenfactory.h"

// One line per kind, "return new TFProvN(owner);"; each screen's header is included above.

namespace prov::ui {

WorkScreen *CreateWorkScreen(ScreenKind kind, [[maybe_unused]] QWidget *owner)
{
    switch (kind) {
    case ScreenKind::Adressen:       return nullptr; // TFProv1
    case ScreenKind::Artikel:        return nullptr; // TFProv2
    case ScreenKind::Artikelgruppen: return nullptr; // TFProv3
    case ScreenKind::Provisionen:    return nullptr; // TFProv4
    case ScreenKind::Vorgaben:       return nullptr; // TFProv6
    }
    return nullptr;
}

} // namespace prov::ui
