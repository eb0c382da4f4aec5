// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "util/moneysettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace prov {

class Connection;
class DataSet;

/// One article group of the suite.
struct TPartGroup
{
    qint16 Number = 0;  ///< line of the group in the suite's list, from 0; the articles' GRUP
    QString Name;       ///< shown to the user (a "#<digits>" sort prefix removed)
    QString SortText;   ///< the name as stored
    QString KindText;   ///< line of setup row 651
    QString ExtraText;  ///< line of setup row 660
    QStringList Lines;  ///< line of setup row 663, split at tab characters
};

/// The article groups in display order.
using TPartsGroup = QList<TPartGroup>;

/// The workstation's options from the suite's TOVIK.INI in the program folder.
struct TUserPrinterDef
{
    static constexpr int KindCount = 14; ///< the suite's document kinds

    bool IncludeAdressGroupSelector = true; ///< [InCludeAdressGroupSelector] Value
    bool IncludeNumberSelector = true;      ///< [InCludeNumbernSelector] Value
    bool IncludePartsNoSelector = false;    ///< [InCludePartsNoSelector] Value

    // Print settings passed through to the print engine ([PRINTER] section).
    int Copies = 1;
    QList<int> CopiesPerKind = QList<int>(KindCount, 1);
    bool AskForPrinter = true;
    QString PrinterName;
    int PaperBin = 0;
    int DuplexType = 0;
    QString PdfFolder;    ///< [PDF] BackupDir
    QString AttachFolder; ///< [V41] AttachFolder

    // Article colours of the finders ([EF]); raw colour names, empty when missing.
    QString ArticleFontColorName;  ///< DefaultArtikelFontcolor
    QString ArticleStockColorName; ///< DefaultArtikelLagercolor

    /// Reads TOVIK.INI in \p folder (the program folder when empty); a missing file gives the defaults.
    void load(const QString &folder = {});
    /// Writes PdfFolder and AttachFolder back to TOVIK.INI; raises prov::Error when it cannot be written.
    void saveFolders(const QString &folder = {}) const;
};

/// The company's own data as a self-billed invoice (Gutschrift) names its recipient, from the
/// setup rows 30101 to 30114 (SetupIdent below); empty texts where a row is missing.
struct TCompanyInfo
{
    QString Name;         ///< 30101
    QString Street;       ///< 30102
    QString PostalCode;   ///< 30103
    QString Town;         ///< 30104
    QString CountryCode = QStringLiteral("DE"); ///< 30105, ISO 3166 two letters; "DE" when missing
    QString TaxNumber;    ///< 30106, Steuernummer
    QString VatId;        ///< 30107, USt-IdNr.
    QString ContactName;  ///< 30108
    QString ContactPhone; ///< 30109
    QString ContactEmail; ///< 30110
    QString BankName;     ///< 30111
    QString Iban;         ///< 30112
    QString Bic;          ///< 30113
    QString Country;      ///< 30114, the country's name as printed; empty for Germany
};

/// Setup rows of the company's data (the stand-in suite's own numbers).
enum CompanySetupIdent {
    SetupCompanyName = 30101,
    SetupCompanyStreet = 30102,
    SetupCompanyPostalCode = 30103,
    SetupCompanyTown = 30104,
    SetupCompanyCountryCode = 30105,
    SetupCompanyTaxNumber = 30106,
    SetupCompanyVatId = 30107,
    SetupCompanyContactName = 30108,
    SetupCompanyContactPhone = 30109,
    SetupCompanyContactEmail = 30110,
    SetupCompanyBankName = 30111,
    SetupCompanyIban = 30112,
    SetupCompanyBic = 30113,
    SetupCompanyCountry = 30114,
};

/// The suite's settings record: tax rates and second currency (in the base), and what else the
/// module reads of the setup table.
struct TSettings : MoneySettings
{
    QString DatabaseIdentity;   ///< setup row 1
    QStringList AddressKinds;   ///< row 1506, sorted without regard to case
    TPartsGroup ArticleGroups;  ///< rows 650, 651, 660, 663
    bool CapitalizeSearchText = false; ///< row 4000 = 1
    TUserPrinterDef PrinterDefaults;
    TCompanyInfo Company;
};

/// The process-wide settings; created with defaults on first use and registered as the current
/// money settings.
TSettings &GlobalSettings();
/// The process-wide settings when they were created, else nullptr.
TSettings *GlobalSettingsIfCreated();
/// Releases the process-wide settings (program end, tests).
void ReleaseGlobalSettings();

/// Fills \p settings from the open setup table (see the rules in settings.cpp); never raises and
/// shows nothing. What could not be read comes back as the message for the caller to show (a setup
/// table that cannot be prepared: "<B>Einstellungen Zugriffsfehler.</B><BR>...", a damaged database:
/// "<B>Möglicher Fehler in der Datenbank:<BR></B>..."); empty when everything was read.
/// \p programFolder locates TOVIK.INI (the program folder when empty).
QString LoadSettings(TSettings &settings, DataSet &setupTable, const QString &programFolder = {});

/// Seeks \p ident on the index "Ident" (selected when another one is active).
/// The row's stringItem in \p value and true; \p defaultValue and false when the row is missing.
bool ReadSettingString(DataSet &setupTable, int ident, QString &value, const QString &defaultValue = {});
/// The row's MemoItem (unpacked when stored compressed, Windows-1252) as lines and true; false when
/// the row is missing, \p lines then cleared when \p clearWhenMissing.
bool ReadSettingLines(DataSet &setupTable, int ident, QStringList &lines, bool clearWhenMissing);
/// stringItem of row 1; empty when missing.
QString ReadDatabaseIdentity(DataSet &setupTable);

/// Opens "setup.ADT" on \p connection, loads \p settings and their DatabaseIdentity, closes it.
/// Raises prov::Error when the setup table cannot be opened; returns what LoadSettings returns.
QString loadSettingsFromConnection(Connection &connection, TSettings &settings);
/// The same into GlobalSettings().
QString loadSettingsFromConnection(Connection &connection);

} // namespace prov
