// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/provdefault.h"

#include "util/amounts.h"
#include "util/folders.h"
#include "util/inifile.h"
#include "util/numberformat.h"

namespace prov {

namespace {

// Every key this file reads or writes lives in this one section.
const QString Section = QStringLiteral("PRV");

// An entry outside the enumeration counts as missing: a combo box cannot show it and the
// calculator would not know it.
int readOrdinal(const IniFile &ini, const QString &key, int defaultValue, int count)
{
    // If the stored ordinal lies outside [0, count), it is replaced by the default. For example,
    // with count 3 a stored 3 or -1 gives defaultValue, while 2 is kept.
    const int value = ini.readInteger(Section, key, defaultValue);
    return value >= 0 && value < count ? value : defaultValue;
}

DateTime readDate(const IniFile &ini, const QString &key)
{
    // Blanks around the stored text are trimmed before conversion, so a hand-edited entry such as
    // " 01.02.2024 " still reads as a date.
    return DisplayTextToDate(ini.readString(Section, key).trimmed());
}

// Day 0 is written as its own text, not as the empty text that means "no date" on screen.
QString dateText(DateTime date)
{
    // Other dates go through DateToDisplayText, the same display form that readDate parses back
    // with DisplayTextToDate.
    return date == 0 ? QStringLiteral("30.12.1899") : DateToDisplayText(date);
}

} // namespace

QString TProvDefault::iniPath(const QString &folder)
{
    // If a folder is given, its final separator is added when missing, so a folder written with or
    // without it names the same file.
    const QString base = folder.isEmpty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
    return base + QStringLiteral("TESSARU.INI");
}

void TProvDefault::Load(const QString &folder)
{
    // The file is opened only for reading. Each field below is read on its own, so one bad entry
    // does not affect the others.
    const IniFile ini(iniPath(folder));
    // The enumeration fields are range-checked against their counts. Unlike the field initializer,
    // the fallback for MethodeAdress is prvm_no.
    MethodeAdress = TProvisionsMethode(readOrdinal(ini, QStringLiteral("MethodeAdress"), prvm_no, ProvisionsMethodeCount));
    MethodeParts = TProvisionsItemType(readOrdinal(ini, QStringLiteral("MethodeParts"), pit_fromSalesNet, ProvisionsItemTypeCount));
    MethodeGrupps = TProvisionsItemType(readOrdinal(ini, QStringLiteral("MethodeGrupps"), pit_fromSalesNet, ProvisionsItemTypeCount));
    // Amounts are stored as number text in the program's format. A missing key reads as "0", and
    // Save writes them back with FloatToText.
    ValueAdress = StoredTextToAmount(ini.readString(Section, QStringLiteral("ValueAdress"), QStringLiteral("0")));
    ValueParts = StoredTextToAmount(ini.readString(Section, QStringLiteral("ValueParts"), QStringLiteral("0")));
    ValueGrupps = StoredTextToAmount(ini.readString(Section, QStringLiteral("ValueGrupps"), QStringLiteral("0")));
    SteuerAdress = TSteuerIndex(readOrdinal(ini, QStringLiteral("SteuerAdress"), st_none, SteuerIndexCount));
    EndDateParts = readDate(ini, QStringLiteral("EndDateParts"));
    EndDateGrupps = readDate(ini, QStringLiteral("EndDateGrupps"));
    // A stored prvm_inactiv ordinal passes readOrdinal because it is in range, so it is lowered to
    // prvm_no here.
    if (MethodeAdress == prvm_inactiv)
        MethodeAdress = prvm_no;
}

void TProvDefault::Save(const QString &folder)
{
    // The field is lowered before writing, so the file never holds prvm_inactiv and the object
    // matches what was saved.
    if (MethodeAdress == prvm_inactiv)
        MethodeAdress = prvm_no;
    IniFile ini(iniPath(folder));
    ini.writeInteger(Section, QStringLiteral("MethodeAdress"), MethodeAdress);
    ini.writeInteger(Section, QStringLiteral("MethodeParts"), MethodeParts);
    ini.writeInteger(Section, QStringLiteral("MethodeGrupps"), MethodeGrupps);
    // FloatToText is the counterpart of the StoredTextToAmount calls in Load.
    ini.writeString(Section, QStringLiteral("ValueAdress"), FloatToText(ValueAdress));
    ini.writeString(Section, QStringLiteral("ValueParts"), FloatToText(ValueParts));
    ini.writeString(Section, QStringLiteral("ValueGrupps"), FloatToText(ValueGrupps));
    ini.writeInteger(Section, QStringLiteral("SteuerAdress"), SteuerAdress);
    // This goes through dateText, so an end date of 0 is written as a real date text that Load can
    // parse, not as an empty entry.
    ini.writeString(Section, QStringLiteral("EndDateParts"), dateText(EndDateParts));
    ini.writeString(Section, QStringLiteral("EndDateGrupps"), dateText(EndDateGrupps));
    ini.save();
}

} // namespace prov
