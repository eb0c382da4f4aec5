// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/vclcolor.h"

#include <QHash>
#include <cstdint>

namespace prov {

namespace {

// Numbers whose high byte equals this mark are system colours, with the index in the low byte;
// named system colours are stored with this mark, so they go through the same decoding as numbers.
constexpr quint32 kSystemFlag = 0xFF000000u; // newer files
// fromNumber accepts this second high-byte mark as well, so both markings decode to the same
// system colour.
constexpr quint32 kOldSystemFlag = 0x80000000u;
// Highest valid system index; the system name array below must hold exactly kLastSystemIndex + 1
// entries, because the loop reads every position up to this value.
constexpr int kLastSystemIndex = 30;

// Built once on first use as a function-local static; keys are lower case, so callers must lower
// their text before looking it up.
const QHash<QString, quint32> &colorNames()
{
    static const QHash<QString, quint32> names = [] {
        // RGB entries keep red in the low byte and blue in the high byte, the layout fromNumber
        // unpacks.
        QHash<QString, quint32> table = {
            {QStringLiteral("clblack"), 0x000000},   {QStringLiteral("clmaroon"), 0x000080},
            {QStringLiteral("clgreen"), 0x008000},   {QStringLiteral("clolive"), 0x008080},
            {QStringLiteral("clnavy"), 0x800000},    {QStringLiteral("clpurple"), 0x800080},
            {QStringLiteral("clteal"), 0x808000},    {QStringLiteral("clgray"), 0x808080},
            {QStringLiteral("clgrey"), 0x808080},    {QStringLiteral("clsilver"), 0xC0C0C0},
            {QStringLiteral("clred"), 0x0000FF},     {QStringLiteral("cllime"), 0x00FF00},
            {QStringLiteral("clyellow"), 0x00FFFF},  {QStringLiteral("clblue"), 0xFF0000},
            {QStringLiteral("clfuchsia"), 0xFF00FF}, {QStringLiteral("claqua"), 0xFFFF00},
            {QStringLiteral("clltgray"), 0xC0C0C0},  {QStringLiteral("cldkgray"), 0x808080},
            {QStringLiteral("clwhite"), 0xFFFFFF},   {QStringLiteral("clmoneygreen"), 0xC0DCC0},
            {QStringLiteral("clskyblue"), 0xF0CAA6}, {QStringLiteral("clcream"), 0xF0FBFF},
            {QStringLiteral("clmedgray"), 0xA4A0A0},
        };
        // The array position is the system index, so clbtnface at position 15 becomes 0xFF00000F
        // and decodes to System index 15; the nullptr leaves index 25 without a name, though the
        // number with index 25 still parses.
        const char *const system[] = {"clscrollbar", "clbackground", "clactivecaption", "clinactivecaption", "clmenu",
                                      "clwindow", "clwindowframe", "clmenutext", "clwindowtext", "clcaptiontext",
                                      "clactiveborder", "clinactiveborder", "clappworkspace", "clhighlight",
                                      "clhighlighttext", "clbtnface", "clbtnshadow", "clgraytext", "clbtntext",
                                      "clinactivecaptiontext", "clbtnhighlight", "cl3ddkshadow", "cl3dlight",
                                      "clinfotext", "clinfobk", nullptr, "clhotlight", "clgradientactivecaption",
                                      "clgradientinactivecaption", "clmenuhighlight", "clmenubar"};
        for (quint32 index = 0; index <= kLastSystemIndex; ++index) {
            // Skips the unnamed position so the gap does not become an empty-string key.
            if (system[index])
                table.insert(QLatin1String(system[index]), kSystemFlag | index);
        }
        return table;
    }();
    return names;
}

// Splits a 32-bit colour number by its high byte into a system colour, a plain RGB colour, or
// nothing.
std::optional<VclColor> fromNumber(quint32 number)
{
    const quint32 high = number & 0xFF000000u;
    if (high == kSystemFlag || high == kOldSystemFlag) {
        const int index = int(number & 0xFFu);
        // A system number must have zero middle bytes and an index of at most 30; 0x80000005 gives
        // System 5, while 0xFF00011F is rejected by both checks.
        if ((number & 0x00FFFF00u) != 0 || index > kLastSystemIndex)
            return std::nullopt;
        VclColor color;
        color.kind = VclColor::Kind::System;
        color.systemIndex = index;
        return color;
    }
    // Palette-relative numbers and the "no colour" values name nothing to set.
    if (high != 0)
        return std::nullopt;
    // Unpacks the low three bytes as red, green and blue, so the header's $00FFFF gives red 255,
    // green 255, blue 0.
    return VclColor{VclColor::Kind::Rgb, int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF), -1};
}

} // namespace

// Name lookup comes first, then the numeric forms; empty or blank text gives nothing.
std::optional<VclColor> ParseVclColor(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Lowering the text makes names case-insensitive, matching the lower-case keys.
    const auto named = colorNames().constFind(trimmed.toLower());
    if (named != colorNames().constEnd())
        return fromNumber(*named);
    bool ok = false;
    qint64 number = 0;
    // A "$" or "0x" prefix means hexadecimal; anything else is read as decimal.
    if (trimmed.startsWith(QLatin1Char('$')))
        number = trimmed.mid(1).toLongLong(&ok, 16);
    else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = trimmed.mid(2).toLongLong(&ok, 16);
    else
        number = trimmed.toLongLong(&ok, 10);
    // Negative decimals are the signed form of the system colour numbers.
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return std::nullopt;
    // The cast wraps negatives into their unsigned form, for example -2147483643 becomes
    // 0x80000005, which is System 5.
    return fromNumber(quint32(number));
}

} // namespace prov
