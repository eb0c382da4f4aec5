// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provisionstypes.h"

#include "store/settings.h"
#include "util/country.h"
#include "util/numberformat.h"

namespace prov {

TProvisionsMethode ProvisionsMethodeFromOrdinal(int ordinal)
{
    // An ordinal outside [0, ProvisionsMethodeCount), such as -1, gives prvm_inactiv.
    return ordinal >= 0 && ordinal < ProvisionsMethodeCount ? TProvisionsMethode(ordinal) : prvm_inactiv;
}

TSteuerIndex SteuerIndexFromOrdinal(int ordinal)
{
    // An ordinal outside [0, SteuerIndexCount) gives st_none.
    return ordinal >= 0 && ordinal < SteuerIndexCount ? TSteuerIndex(ordinal) : st_none;
}

const QStringList &ProvisionsMethodeTexts()
{
    // The position in this list is the method's ordinal, because ProvisionsMethodeText indexes it
    // directly. FillProvisionsMethodeList hands it out whole as the combo-box items.
    static const QStringList texts = {
        QStringLiteral("Inaktiv."),
        QStringLiteral("Nur Provision auf bestimmte Artikel möglich."),
        QStringLiteral("Provision in % auf Umsatz."),
        QStringLiteral("Provision in % auf Gewinn."),
        QStringLiteral("Feste Provision in aktueller Währung."),
    };
    return texts;
}

QString ProvisionsMethodeText(int methode)
{
    // QStringList::value returns an empty string for an index out of range, so an unknown method
    // has no text.
    return ProvisionsMethodeTexts().value(methode);
}

const QStringList &ProvisionsValueLabels()
{
    // The first two methods take no value, so their labels are empty. Both percent methods share
    // "In %:".
    static const QStringList labels = {
        QString(), QString(), QStringLiteral("In %:"), QStringLiteral("In %:"), QStringLiteral("Fester Wert:"),
    };
    return labels;
}

QString ProvisionsUnitLabel(int methode)
{
    // The percent methods show "%", the fixed method shows the currency, and every other method
    // gets an empty label.
    switch (methode) {
    case prvm_fromSales:
    case prvm_fromProfit:
        return QStringLiteral("%");
    case prvm_fix:
        // The currency text is a number-format fragment; its quotes only protect literal characters.
        return QString(countrySettings().CurrencyText).remove(QLatin1Char('"'));
    default:
        return {};
    }
}

const QStringList &ProvisionsItemTypeTexts()
{
    static const QStringList texts = {
        QStringLiteral("% vom Verkaufspreis/Netto"),
        QStringLiteral("Fester Wert"),
        QStringLiteral("% vom Gewinn"),
    };
    return texts;
}

QString SteuerIndexText(TSteuerIndex index, double taxRate1, double taxRate2)
{
    // Only st_high and st_low show a rate, taking taxRate1 and taxRate2 respectively. st_none, and
    // any value outside the enumeration, falls through to "keine Steuer".
    switch (index) {
    case st_high:
        return FormatFloat(QStringLiteral("00.00 %"), taxRate1);
    case st_low:
        return FormatFloat(QStringLiteral("00.00 %"), taxRate2);
    case st_none:
        break;
    }
    return QStringLiteral("keine Steuer");
}

void FillProvisionsMethodeList(QStringList &strings)
{
    strings = ProvisionsMethodeTexts();
}

void FillSteuerIndexList(QStringList &strings)
{
    // The list is cleared first, so it ends up empty rather than stale when no settings object has
    // been created yet.
    strings.clear();
    const TSettings *settings = GlobalSettingsIfCreated();
    if (!settings)
        return;
    // One text is added per ordinal, so a list position matches the TSteuerIndex ordinal.
    for (int index = 0; index < SteuerIndexCount; ++index)
        strings.append(SteuerIndexText(TSteuerIndex(index), settings->TaxRate1, settings->TaxRate2));
}

} // namespace prov
