// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/loadsettings.h"
#include "cli/plainline.h"
#include "store/connection.h"
#include "store/settings.h"
#include "util/error.h"
#include "util/numberformat.h"

#include <QTextStream>

namespace prov::cli {

namespace {

// Implements the "settings" command, which opens the data directory read-only, loads the suite
// settings into a local TSettings rather than GlobalSettings(), and prints them as labelled lines.
// yesNo turns each flag into "ja" or "nein", and every stored text goes through plainLine before
// it is printed. Exactly one argument, the directory, is accepted. Any other count prints the
// usage line and returns 2 without throwing, which is the same status main gives a WrongCall.
QString yesNo(bool value)
{
    return value ? QStringLiteral("ja") : QStringLiteral("nein");
}

// Numbers go through FloatToText, and the two tax rates get " %" appended. Address kinds and
// article groups print one per line, indented by two spaces, with the group number and name
// separated by a tab. An empty list leaves only its heading.
void printSettings(QTextStream &out, const TSettings &settings)
{
    const TAlterCurrencyInfo &currency = settings.AlternateCurrency;
    out << "Datenbank-Identität: " << plainLine(settings.DatabaseIdentity) << '\n'
        << "Steuersatz 1: " << FloatToText(settings.TaxRate1) << " %\n"
        << "Steuersatz 2: " << FloatToText(settings.TaxRate2) << " %\n"
        << "Zweitwährung: " << yesNo(currency.Enabled) << '\n'
        << "  Kurs: " << FloatToText(currency.Rate) << '\n'
        << "  Name: \"" << plainLine(currency.Name) << "\"\n"
        << "  Rundung auf 0,05: " << yesNo(currency.RoundToFiveCents) << '\n'
        << "  Einzelpreise ungerundet: " << yesNo(currency.SinglePricesUnrounded) << '\n'
        << "Adressarten:\n";
    for (const QString &kind : settings.AddressKinds)
        out << "  " << plainLine(kind) << '\n';
    out << "Artikelgruppen:\n";
    for (const TPartGroup &group : settings.ArticleGroups)
        out << "  " << group.Number << '\t' << plainLine(group.Name) << '\n';
    out << "Suchtext groß beginnen: " << yesNo(settings.CapitalizeSearchText) << '\n';
    const TUserPrinterDef &printer = settings.PrinterDefaults;
    out << "Adressgruppen-Auswahl: " << yesNo(printer.IncludeAdressGroupSelector) << '\n'
        << "Nummern-Auswahl: " << yesNo(printer.IncludeNumberSelector) << '\n'
        << "Artikelnummern-Auswahl: " << yesNo(printer.IncludePartsNoSelector) << '\n';
    const TCompanyInfo &company = settings.Company;
    // Country code and postal code are joined with '-', so "DE", "12345" and "Berlin" print as
    // "DE-12345 Berlin".
    out << "Firma: " << plainLine(company.Name) << '\n'
        << "  Anschrift: " << plainLine(company.Street) << ", " << plainLine(company.CountryCode) << '-'
        << plainLine(company.PostalCode) << ' ' << plainLine(company.Town) << '\n'
        << "  Steuernummer: " << plainLine(company.TaxNumber) << '\n'
        << "  USt-IdNr.: " << plainLine(company.VatId) << '\n'
        << "  Ansprechpartner: " << plainLine(company.ContactName) << ", " << plainLine(company.ContactPhone) << ", "
        << plainLine(company.ContactEmail) << '\n'
        << "  Bank: " << plainLine(company.BankName) << ", IBAN " << plainLine(company.Iban) << ", BIC "
        << plainLine(company.Bic) << '\n';
}

int runSettings(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        QTextStream(stderr) << "Aufruf: provisions-cli settings DIR\n";
        return 2;
    }
    const std::unique_ptr<Connection> connection = Connection::openLocation(arguments.first(), Access::ReadOnly);
    TSettings settings;
    // Parts of the settings that cannot be read are reported on standard error and the load goes
    // on, so the settings still print with whatever was read.
    loadSettings(*connection, settings);
    QTextStream out(stdout);
    printSettings(out, settings);
    return 0;
}

const bool registered = registerCommand({QStringLiteral("settings"), QStringLiteral("DIR   zeigt die Einstellungen der Suite"),
                                         runSettings});

} // namespace

} // namespace prov::cli
