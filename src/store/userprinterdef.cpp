// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/settings.h"

#include "util/folders.h"
#include "util/inifile.h"

namespace prov {

namespace {

// The section shared by the copy counts and the printer choice.
const QString PrinterSection = QStringLiteral("PRINTER");

QString tovikPath(const QString &folder)
{
    // An empty folder means the program folder; any other folder gets a trailing separator before
    // the file name, so "data" and "data/" both lead to the same TOVIK.INI.
    const QString base = folder.isEmpty() ? ProgramFolder() : IncludeTrailingSeparator(folder);
    return base + QStringLiteral("TOVIK.INI");
}

// Each selector switch is a section of its own with a "Value" key; any non-zero integer reads as
// true, and the default is passed to the lookup as 1 or 0.
bool readSwitch(const IniFile &ini, const QString &section, bool defaultValue)
{
    return ini.readInteger(section, QStringLiteral("Value"), defaultValue ? 1 : 0) != 0;
}

int readCopies(const IniFile &ini, const QString &key, int defaultValue)
{
    const int copies = ini.readInteger(PrinterSection, key, defaultValue);
    // A stored count below 1, such as 0 or -3, becomes 1.
    return copies >= 1 ? copies : 1;
}

} // namespace

void TUserPrinterDef::load(const QString &folder)
{
    *this = TUserPrinterDef();
    const IniFile ini(tovikPath(folder));
    IncludeAdressGroupSelector = readSwitch(ini, QStringLiteral("InCludeAdressGroupSelector"), true);
    IncludeNumberSelector = readSwitch(ini, QStringLiteral("InCludeNumbernSelector"), true);
    IncludePartsNoSelector = readSwitch(ini, QStringLiteral("InCludePartsNoSelector"), false);

    Copies = readCopies(ini, QStringLiteral("Copies"), 1);
    // Each kind falls back to the general Copies value already read, not to 1; kind 0 reads the
    // key CopiesKind1.
    for (int kind = 0; kind < KindCount; ++kind)
        CopiesPerKind[kind] = readCopies(ini, QStringLiteral("CopiesKind%1").arg(kind + 1), Copies);
    AskForPrinter = ini.readInteger(PrinterSection, QStringLiteral("AskForPrinter"), 1) != 0;
    PrinterName = ini.readString(PrinterSection, QStringLiteral("PrinterName"));
    PaperBin = ini.readInteger(PrinterSection, QStringLiteral("PaperBin"), 0);
    DuplexType = ini.readInteger(PrinterSection, QStringLiteral("DuplexType"), 0);
    PdfFolder = ini.readString(QStringLiteral("PDF"), QStringLiteral("BackupDir"));
    AttachFolder = ini.readString(QStringLiteral("V41"), QStringLiteral("AttachFolder"));
    ArticleFontColorName = ini.readString(QStringLiteral("EF"), QStringLiteral("DefaultArtikelFontcolor"));
    ArticleStockColorName = ini.readString(QStringLiteral("EF"), QStringLiteral("DefaultArtikelLagercolor"));
}

void TUserPrinterDef::saveFolders(const QString &folder) const
{
    // Only the PDF and attachment folders are written back; the other settings that load reads are
    // not saved here.
    IniFile ini(tovikPath(folder));
    ini.writeString(QStringLiteral("PDF"), QStringLiteral("BackupDir"), PdfFolder);
    ini.writeString(QStringLiteral("V41"), QStringLiteral("AttachFolder"), AttachFolder);
    ini.save();
}

} // namespace prov
