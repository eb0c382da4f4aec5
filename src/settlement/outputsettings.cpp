// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/outputsettings.h"

#include "util/usermode.h"

#include <QStringList>
#include <algorithm>

namespace prov {

namespace {

// The keys follow the order of the OutputOptions members. Index i of key() must stay paired with
// the same member in both the read and the write function.
const char *const OptionKeys[5] = {"TFGridPrinterClass1", "TFGridPrinterClass2", "TFGridPrinterClass3",
                                   "TFGridPrinterClass4", "TFGridPrinterClass5"};

QString key(int option)
{
    return QString::fromLatin1(OptionKeys[option]);
}

} // namespace

OutputOptions ReadStoredOutputOptions(const QString &folder)
{
    // The defaults come from a default-constructed OutputOptions, so a missing key gives the
    // struct's initial values: PDF and open-PDF ticked.
    const OutputOptions defaults;
    OutputOptions options;
    options.print = ReadUserModeBool(key(0), defaults.print, folder);
    options.pdf = ReadUserModeBool(key(1), defaults.pdf, folder);
    options.openPdf = ReadUserModeBool(key(2), defaults.openPdf, folder);
    options.csv = ReadUserModeBool(key(3), defaults.csv, folder);
    options.openCsv = ReadUserModeBool(key(4), defaults.openCsv, folder);
    return options;
}

void WriteStoredOutputOptions(const OutputOptions &options, const QString &folder)
{
    // All five keys are written each time, including options that did not change.
    WriteUserModeBool(key(0), options.print, folder);
    WriteUserModeBool(key(1), options.pdf, folder);
    WriteUserModeBool(key(2), options.openPdf, folder);
    WriteUserModeBool(key(3), options.csv, folder);
    WriteUserModeBool(key(4), options.openCsv, folder);
}

TextFontSpec ParseTextFontSpec(const QString &text, const TextFontSpec &defaults)
{
    // value() returns an empty string for a missing part, so "ARIAL" alone still parses, with an
    // empty size.
    const QStringList parts = text.split(QLatin1Char(','));
    TextFontSpec spec = defaults;
    spec.family = parts.value(0).trimmed();
    bool isNumber = false;
    const int size = parts.value(1).trimmed().toInt(&isNumber);
    // A size past the page would leave no room for the header at all.
    spec.pointSize = isNumber && size > 0 ? std::clamp(size, MinimumTextPointSize, MaximumTextPointSize) : 10;
    const QString color = parts.value(2).trimmed();
    if (!color.isEmpty())
        spec.colorName = color;
    // The test is case-insensitive and looks for a substring, so "Bold" counts. A missing fourth
    // part gives false even when defaults.bold is true.
    spec.bold = parts.value(3).contains(QLatin1String("bold"), Qt::CaseInsensitive);
    return spec;
}

TextFontSpec ReadStoredTextFont(const QString &folder)
{
    // The stored text is parsed against TextFontSpec's own defaults, which match the fallback
    // string.
    return ParseTextFontSpec(ReadUserModeString(QStringLiteral("TFGridPrinterClass.Text.Default.Font"),
                                                QStringLiteral("TAHOMA,10,clblack,bold"), folder, true));
}

} // namespace prov
