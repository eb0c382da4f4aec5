// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace prov {

/// A colour as the suite's files write it: a name ("clYellow", "clBtnFace"; any case) or a number,
/// decimal or "$" with hexadecimal digits, blue in the high byte ("$00FFFF" is yellow).
struct VclColor
{
    enum class Kind { Rgb, System };
    Kind kind = Kind::Rgb;
    int red = 0;
    int green = 0;
    int blue = 0;
    int systemIndex = -1; ///< the desktop's colour number (15 is the button face) for Kind::System

    bool operator==(const VclColor &) const = default;
};

/// The colour of \p text; nothing for a text that is no colour (also "clNone" and "clDefault",
/// which name no colour to set).
std::optional<VclColor> ParseVclColor(const QString &text);

} // namespace prov
