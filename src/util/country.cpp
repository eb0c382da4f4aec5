// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "util/country.h"

#include "util/folders.h"
#include "util/inifile.h"

namespace prov {

namespace {
// The currency texts are format fragments: the quotes print the period literally.
const QString kSwissCurrencyText = QStringLiteral(" SFr\".\"");

// A text that already starts with a blank is returned unchanged, so no second blank is added; an
// empty text becomes a single blank.
QString withLeadingBlank(const QString &text)
{
    return text.startsWith(QLatin1Char(' ')) ? text : QLatin1Char(' ') + text;
}
} // namespace

CountrySettings &countrySettings()
{
    static CountrySettings settings;
    return settings;
}

void loadCountrySettings(const QString &folder)
{
    CountrySettings &settings = countrySettings();
    // Resets to the defaults first, so a key missing from the file gets the struct's initial value
    // instead of keeping what an earlier call loaded.
    settings = CountrySettings();

    const QString directory = folder.isEmpty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
    const IniFile ini(FileInFolder(directory, QStringLiteral("ALTEURO.INI")));

    const QString euroValue = ini.readString(QStringLiteral("EUCHAR"), QStringLiteral("VALUE"));
    if (!euroValue.isEmpty())
        settings.EuroText = euroValue;
    // EUCHAR/NULL wins over EUCHAR/VALUE: when it is set, the euro text is empty whatever VALUE
    // says.
    if (ini.readBool(QStringLiteral("EUCHAR"), QStringLiteral("NULL"), false))
        settings.EuroText.clear();

    const bool euroCountry = ini.readBool(QStringLiteral("COUNTRY"), QStringLiteral("EURO"), true);
    if (euroCountry) {
        settings.CurrencyText = settings.EuroText;
    } else {
        const QString swissValue = ini.readString(QStringLiteral("CH-CHAR"), QStringLiteral("VALUE"));
        settings.CurrencyText = swissValue.isEmpty() ? kSwissCurrencyText : swissValue;
    }
    // Applies to both branches; with EUCHAR/NULL set in a euro country the currency text ends up
    // as a single blank.
    settings.CurrencyText = withLeadingBlank(settings.CurrencyText);

    settings.SwissMode = !euroCountry;
    settings.DecimalSeparator = euroCountry ? QLatin1Char(',') : QLatin1Char('.');
    settings.ThousandSeparator = euroCountry ? QLatin1Char('.') : QLatin1Char('\'');
    settings.SinglePricesNot5Rappen = ini.readBool(QStringLiteral("COUNTRY"), QStringLiteral("EINZELNOT5RAPPEN"), false);
    const int decimalsMode = ini.readInteger(QStringLiteral("COUNTRY"), QStringLiteral("NACHKOMMA3"), 0);
    // Any other NACHKOMMA3 value, such as 2, falls back to 0; a non-number reads as the default 0
    // anyway.
    settings.DecimalsMode = (decimalsMode == 1 || decimalsMode == 4) ? decimalsMode : 0;
}

} // namespace prov
