// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/screenslots.h"

#include <array>

namespace prov::ui {

QPointer<WorkScreen> &ScreenSlot(ScreenKind kind)
{
    // One guarded pointer per entry of kAllScreenKinds, created on first call and kept until
    // program end; at() throws std::out_of_range for a kind cast outside that count.
    static std::array<QPointer<WorkScreen>, std::size(kAllScreenKinds)> slots;
    return slots.at(static_cast<std::size_t>(kind));
}

// Each Last…() returns a reference to a function-local static, so callers write the remembered
// text straight into it.
QString &LastAdressID()
{
    static QString value;
    return value;
}

QString &LastArticleID()
{
    static QString value;
    return value;
}

QString &LastGroupNo()
{
    static QString value;
    return value;
}

} // namespace prov::ui
