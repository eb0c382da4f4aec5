// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/germanlocale.h"

#include "util/country.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace prov::ui {

QLocale CountryLocale()
{
    return countrySettings().SwissMode ? QLocale(QLocale::German, QLocale::Switzerland) : QLocale(QLocale::German, QLocale::Germany);
}

bool UseGermanLocale(QCoreApplication &app)
{
    const QLocale locale = CountryLocale();
    QLocale::setDefault(locale);
    // "qtbase" holds the texts of the file, print and colour dialogs; it belongs to the application.
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace prov::ui
