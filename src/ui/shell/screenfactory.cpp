// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/shell/screenfactory.h"

#include "ui/rules/fprov1.h"
#include "ui/rules/fprov2.h"
#include "ui/rules/fprov3.h"
#include "ui/rules/fprov6.h"
#include "ui/settlement/tfprov4.h"

// One line per kind, "return new TFProvN(owner);"; each screen's header is included above.

namespace prov::ui {

WorkScreen *CreateWorkScreen(ScreenKind kind, [[maybe_unused]] QWidget *owner)
{
    switch (kind) {
    case ScreenKind::Adressen:       return new TFProv1(owner);
    case ScreenKind::Artikel:        return new TFProv2(owner);
    case ScreenKind::Artikelgruppen: return new TFProv3(owner);
    case ScreenKind::Provisionen:    return new TFProv4(owner);
    case ScreenKind::Vorgaben:       return new TFProv6(owner);
    }
    return nullptr;
}

} // namespace prov::ui
