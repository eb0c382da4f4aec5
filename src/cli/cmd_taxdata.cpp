// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command.h"
#include "cli/plainline.h"
#include "cli/settlementoptions.h"
#include "rules/taxdata.h"
#include "store/connection.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "util/dates.h"
#include "util/error.h"

#include <QTextStream>

namespace prov::cli {

namespace {

// Implements "taxdata", which lists the tax data of all representatives, shows the tax data of one
// address, or changes or deletes it. All options are taken first, and any change without --address
// is refused before the database is opened. A change starts from the stored record, or from a
// default one when none exists, overwrites only the fields given, writes the record back and then
// prints what is stored. --delete may not be combined with any other change option.
QString usage()
{
    return QStringLiteral("provisions-cli taxdata DIR [--address ID [--steuernummer NR] [--ustid NR] "
                          "[--status regular|small-business|reverse-charge] [--vereinbarung TT.MM.JJJJ] "
                          "[--kreditor NR] [--delete]]");
}

// Each optional stays empty when its option is absent, which is how apply leaves the fields that
// were not given untouched.
struct TaxDataChanges
{
    std::optional<QString> steuernummer;
    std::optional<QString> ustIdNr;
    std::optional<QString> status;
    std::optional<QString> agreement;
    std::optional<QString> creditor;
    bool remove = false;

    // Decides both whether --address is required and whether the connection opens read-write.
    bool any() const { return steuernummer || ustIdNr || status || agreement || creditor || remove; }
};

TaxDataChanges takeChanges(QStringList &arguments)
{
    TaxDataChanges changes;
    changes.steuernummer = takeOption(arguments, QStringLiteral("--steuernummer"));
    changes.ustIdNr = takeOption(arguments, QStringLiteral("--ustid"));
    changes.status = takeOption(arguments, QStringLiteral("--status"));
    changes.agreement = takeOption(arguments, QStringLiteral("--vereinbarung"));
    changes.creditor = takeOption(arguments, QStringLiteral("--kreditor"));
    changes.remove = takeFlag(arguments, QStringLiteral("--delete"));
    // This conflict throws Error rather than WrongCall, so the exit status is 1, not 2.
    if (changes.remove && (changes.steuernummer || changes.ustIdNr || changes.status || changes.agreement || changes.creditor))
        throw Error(QStringLiteral("--delete verträgt sich mit keiner anderen Angabe.\nAufruf: %1").arg(usage()));
    return changes;
}

void apply(const TaxDataChanges &changes, RepresentativeTaxData &data)
{
    if (changes.steuernummer)
        data.Steuernummer = *changes.steuernummer;
    if (changes.ustIdNr)
        data.UStIdNr = *changes.ustIdNr;
    if (changes.status)
        data.Status = TaxStatusFromName(*changes.status);
    // The status name goes through TaxStatusFromName and the date text through dayFromOption
    // before being stored.
    if (changes.agreement)
        data.AgreementDate = dayFromOption(*changes.agreement);
    if (changes.creditor)
        data.CreditorAccount = *changes.creditor;
}

// An id of zero or below is refused before the table is searched; otherwise the address table is
// opened and an exact match on ID is looked for.
void requireAddress(Connection &connection, int adressId)
{
    Table addresses(&connection);
    addresses.setTableName(QString::fromLatin1(AdressenTableName));
    addresses.open();
    if (adressId <= 0 || !addresses.locate(QStringLiteral("ID"), adressId, DataSet::LocateOption::Exact))
        throw Error(QStringLiteral("Die Adresse %1 gibt es nicht.").arg(adressId));
}

void printTaxData(QTextStream &out, const RepresentativeTaxData &data)
{
    out << "Adresse: " << data.AdressID << '\n'
        << "  Steuernummer: " << plainLine(data.Steuernummer) << '\n'
        << "  USt-IdNr.: " << plainLine(data.UStIdNr) << '\n'
        << "  Steuerstatus: " << TaxStatusName(data.Status) << " (" << TaxStatusTexts().value(int(data.Status)) << ")\n"
        << "  Gutschriftvereinbarung: " << data.AgreementDate.toString(QStringLiteral("dd.MM.yyyy")) << '\n'
        << "  Kreditorennummer: " << plainLine(data.CreditorAccount) << '\n';
}

int runTaxData(const QStringList &commandArguments)
{
    QStringList arguments = commandArguments;
    const std::optional<QString> addressOption = takeOption(arguments, QStringLiteral("--address"));
    const TaxDataChanges changes = takeChanges(arguments);
    const QString location = takeLocation(arguments, usage());
    if (changes.any() && !addressOption)
        throw Error(QStringLiteral("Zum Ändern fehlt --address.\nAufruf: %1").arg(usage()));

    QTextStream out(stdout);
    // Without --address every stored record is listed read-only; an empty store prints nothing and
    // still returns 0.
    if (!addressOption) {
        const std::unique_ptr<Connection> connection = Connection::openLocation(location, Access::ReadOnly);
        for (const RepresentativeTaxData &data : TaxDataStore(*connection).readAll())
            printTaxData(out, data);
        return 0;
    }
    bool isNumber = false;
    // The id is trimmed before conversion, so " 7 " gives 7, while "7x" throws Error.
    const int adressId = addressOption->trimmed().toInt(&isNumber);
    if (!isNumber)
        throw Error(QStringLiteral("Die Adresse \"%1\" ist keine Zahl.").arg(*addressOption));

    const std::unique_ptr<Connection> connection =
        Connection::openLocation(location, changes.any() ? Access::ReadWrite : Access::ReadOnly);
    TaxDataStore store(*connection);
    // Deletion neither checks that the address exists nor whether it had tax data, and the
    // confirmation is printed either way.
    if (changes.remove) {
        store.remove(adressId);
        out << "Steuerdaten der Adresse " << adressId << " gelöscht.\n";
        return 0;
    }
    if (changes.any()) {
        // The address must exist before tax data is written for it, but not before deletion.
        requireAddress(*connection, adressId);
        RepresentativeTaxData data = store.read(adressId).value_or(RepresentativeTaxData());
        // Setting the id after value_or makes a fresh default record belong to this address.
        data.AdressID = adressId;
        apply(changes, data);
        store.write(data);
    }
    // The record is read back after writing, so the output shows what the store holds.
    const std::optional<RepresentativeTaxData> stored = store.read(adressId);
    if (!stored) {
        out << "Für die Adresse " << adressId << " sind keine Steuerdaten eingetragen.\n";
        return 0;
    }
    printTaxData(out, *stored);
    return 0;
}

const bool registered = registerCommand(
    {QStringLiteral("taxdata"),
     QStringLiteral("DIR [--address ID [--steuernummer NR] [--ustid NR] [--status regular|small-business|reverse-charge] "
                    "[--vereinbarung TT.MM.JJJJ] [--kreditor NR] [--delete]]   Steuerdaten der Vertreter zeigen oder ändern"),
     runTaxData});

} // namespace

} // namespace prov::cli
