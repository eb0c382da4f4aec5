// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settlement/outputflags.h"

#include <QString>

namespace prov {

/// The five options of the list output as the user left them ("TFGridPrinterClass1" ..
/// "TFGridPrinterClass5" of the user-mode store; defaults: PDF and PDF-open ticked).
/// \p folder holds UserMode.INI; the program folder when empty.
OutputOptions ReadStoredOutputOptions(const QString &folder = {});
void WriteStoredOutputOptions(const OutputOptions &options, const QString &folder = {});

/// The font of the header and footer texts of a printed list.
struct TextFontSpec
{
    QString family = QStringLiteral("TAHOMA");
    int pointSize = 10;
    QString colorName = QStringLiteral("clblack"); ///< a colour name of the suite ("clblack", "clred" ..)
    bool bold = true;

    bool operator==(const TextFontSpec &other) const = default;
};

inline constexpr int MinimumTextPointSize = 6;
inline constexpr int MaximumTextPointSize = 72;

/// "name,size,colour,style": size 10 when it is not a number and kept between MinimumTextPointSize
/// and MaximumTextPointSize, the colour unchanged when empty, bold
/// when the fourth part contains "bold"; missing parts count as empty.
TextFontSpec ParseTextFontSpec(const QString &text, const TextFontSpec &defaults = {});
/// "TFGridPrinterClass.Text.Default.Font" of the user-mode store (default "TAHOMA,10,clblack,bold",
/// written back when read).
TextFontSpec ReadStoredTextFont(const QString &folder = {});

} // namespace prov
