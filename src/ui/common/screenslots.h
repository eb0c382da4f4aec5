// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/workscreen.h"

#include <QPointer>
#include <QString>

namespace prov::ui {

/// The kinds of work screens, one process-wide slot each.
enum class ScreenKind {
    Adressen,       ///< TFProv1, button FM1
    Artikel,        ///< TFProv2, button FM2
    Artikelgruppen, ///< TFProv3, button FM3
    Provisionen,    ///< TFProv4, buttons FM4 and FM5
    Vorgaben,       ///< TFProv6, button FM6
};

inline constexpr ScreenKind kAllScreenKinds[] = {ScreenKind::Adressen, ScreenKind::Artikel, ScreenKind::Artikelgruppen,
                                                 ScreenKind::Provisionen, ScreenKind::Vorgaben};

/// The slot of a kind: the screen the main window shows for it, or null. After every switch at most
/// one slot is filled. A guarded pointer, so a screen that frees itself empties its slot.
/// The main window fills and clears the slots; the suite link and the screens only read them.
QPointer<WorkScreen> &ScreenSlot(ScreenKind kind);
/// The screen in the slot of \p kind, cast to its class; nullptr when empty or of another class.
template <typename Screen>
Screen *ScreenIn(ScreenKind kind)
{
    return qobject_cast<Screen *>(ScreenSlot(kind).data());
}

/// The remembered selections of the rule screens, as text; empty at program start.
QString &LastAdressID();  ///< ADRESS_ID of the address screen (also the settlement screen's preset)
QString &LastArticleID(); ///< ART_ID of the article screen
QString &LastGroupNo();   ///< GRUP of the article-group screen

} // namespace prov::ui
