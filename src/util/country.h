// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

namespace prov {

/// Country settings, read once from ALTEURO.INI at program start; they fix the program's number format.
struct CountrySettings
{
    bool SwissMode = false;
    bool SinglePricesNot5Rappen = false;
    int DecimalsMode = 0;                          ///< 0, 1 or 4
    QString EuroText = QStringLiteral(" \u20AC");
    QString CurrencyText = QStringLiteral(" \u20AC"); ///< a number-format fragment; always begins with a blank
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
};

CountrySettings &countrySettings();
/// Reads ALTEURO.INI in \p folder (the program folder when empty) into countrySettings().
void loadCountrySettings(const QString &folder = {});

} // namespace prov
