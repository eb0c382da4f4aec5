// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace prov::ui {

/// A grid column title as its mark-up asks it to be shown: "/b" sets the rest of the title in
/// bold, "+" is dropped (the list output shows the same text, all plain).
struct ColumnTitle
{
    QString text;           ///< without the marks
    qsizetype boldFrom = -1; ///< position in text where bold starts; -1: nothing bold

    QString plainPart() const { return boldFrom < 0 ? text : text.left(boldFrom); }
    QString boldPart() const { return boldFrom < 0 ? QString() : text.mid(boldFrom); }
    bool operator==(const ColumnTitle &) const = default;
};

ColumnTitle ParseColumnTitle(const QString &marked);

} // namespace prov::ui
