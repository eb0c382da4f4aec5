// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;
class QLocale;

namespace prov::ui {

/// The German locale of the country setting: Swiss German in Swiss mode, else German of Germany.
QLocale CountryLocale();

/// Makes CountryLocale() the program's locale, whatever the system's is (month and day names of the
/// date popup, Qt's own dialogs), and loads Qt's German translations of its dialogs ("Suchen in",
/// "Drucken"). Call after loadCountrySettings() and before the first window. False when the
/// translations are not installed; the locale is set all the same.
bool UseGermanLocale(QCoreApplication &app);

} // namespace prov::ui
