// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/taxdata.h"

#include "store/connection.h"
#include "store/table.h"
#include "util/dates.h"
#include "util/error.h"

#include <QRegularExpression>

namespace prov {

namespace {

// Field names of the tax data table, shared by reading, writing and the table definition in
// TaxDataFields.
const QString FieldAdressId = QStringLiteral("ADRESS_ID");
const QString FieldSteuernummer = QStringLiteral("STEUERNR");
const QString FieldUStIdNr = QStringLiteral("USTIDNR");
const QString FieldStatus = QStringLiteral("STEUERSTATUS");
const QString FieldAgreement = QStringLiteral("VEREINBARUNG");
const QString FieldCreditor = QStringLiteral("KREDITOR");

// Names in TaxStatus ordinal order. TaxStatusName and TaxStatusFromName translate by position, so
// this list and TaxStatusTexts must keep the enum's order.
const QStringList &statusNames()
{
    static const QStringList names = {QStringLiteral("regular"), QStringLiteral("small-business"),
                                      QStringLiteral("reverse-charge")};
    return names;
}

// Only digits are counted, so separators do not matter: "21/815/08150" counts 2 + 3 + 5 = 10
// digits.
int digitCount(const QString &text)
{
    int count = 0;
    for (const QChar c : text)
        count += c.isDigit() ? 1 : 0;
    return count;
}

// A German tax number has 10 to 13 digits depending on the form; foreign ones are shorter.
QString steuernummerError(const QString &number)
{
    // The number must start with a digit; after that only digits, blanks, slashes and hyphens are
    // allowed, with 8 to 13 digits in all. "21/815/08150" passes with 10 digits, "1234567" fails
    // with 7, and "/123" fails on its first character.
    static const QRegularExpression allowed(QStringLiteral("^[0-9][0-9 /-]*$"));
    const int digits = digitCount(number);
    if (!allowed.match(number).hasMatch() || digits < 8 || digits > 13)
        return QStringLiteral("Die Steuernummer \"%1\" ist keine Steuernummer: 8 bis 13 Ziffern, getrennt durch / oder -.")
            .arg(number);
    return {};
}

QString vatIdError(const QString &vatId)
{
    // The prefix chooses the pattern. A DE ID must be exactly DE plus 9 digits, so "DE12345678"
    // fails with 8. Any other ID needs two capital letters followed by 2 to 12 digits, capital
    // letters, + or *, as in "ATU12345678". Lower-case IDs fail both patterns, so the ID must be
    // normalized first.
    static const QRegularExpression anyCountry(QStringLiteral("^[A-Z]{2}[0-9A-Z+*]{2,12}$"));
    static const QRegularExpression germany(QStringLiteral("^DE[0-9]{9}$"));
    const bool wellFormed = vatId.startsWith(QLatin1String("DE")) ? germany.match(vatId).hasMatch()
                                                                  : anyCountry.match(vatId).hasMatch();
    if (!wellFormed)
        return QStringLiteral("Die USt-IdNr. \"%1\" ist keine Umsatzsteuer-Identifikationsnummer: Länderkennung und "
                              "Nummer, in Deutschland DE und 9 Ziffern.")
            .arg(vatId);
    return {};
}

bool openTable(Table &table, Connection &connection, bool create)
{
    // With create false, a missing table gives false and nothing is made, which suits connections
    // that may only read. With create true, the table is made from TaxDataFields and
    // TaxDataIndexes and then opened.
    if (!connection.schema(QString::fromLatin1(TaxDataTableName))) {
        if (!create)
            return false;
        CreateTableIfMissing(connection, QString::fromLatin1(TaxDataTableName), TaxDataFields(), TaxDataIndexes());
    }
    table.setConnection(&connection);
    table.setTableName(QString::fromLatin1(TaxDataTableName));
    table.open();
    // The ADRESS_ID index lets locate find an address and makes readAll walk by address.
    table.setIndexName(FieldAdressId);
    return true;
}

RepresentativeTaxData readRow(Table &table)
{
    RepresentativeTaxData data;
    data.AdressID = table.fieldByName(FieldAdressId).asInteger();
    data.Steuernummer = table.fieldByName(FieldSteuernummer).asString();
    data.UStIdNr = table.fieldByName(FieldUStIdNr).asString();
    const int status = table.fieldByName(FieldStatus).asInteger();
    // A status this program does not know is treated as the one that shows VAT: never silently none.
    data.Status = status >= 0 && status < int(TaxStatusTexts().size()) ? TaxStatus(status) : TaxStatus::Regular;
    const Field agreement = table.fieldByName(FieldAgreement);
    // A null agreement field becomes an invalid QDate, which gutschriftError reports as a missing
    // agreement.
    data.AgreementDate = agreement.isNull() ? QDate() : toQDate(agreement.asDateTime());
    data.CreditorAccount = table.fieldByName(FieldCreditor).asString();
    return data;
}

} // namespace

const QStringList &TaxStatusTexts()
{
    static const QStringList texts = {QStringLiteral("Regelbesteuerung"), QStringLiteral("Kleinunternehmer (§ 19 UStG)"),
                                      QStringLiteral("EU, Reverse Charge")};
    return texts;
}

QString TaxStatusName(TaxStatus status)
{
    // An ordinal outside the list gives an empty name.
    return statusNames().value(int(status));
}

TaxStatus TaxStatusFromName(const QString &name)
{
    // The lookup ignores letter case and outer blanks, so " Small-Business " gives SmallBusiness.
    // The error lists the accepted names, joined with ", ".
    const qsizetype index = statusNames().indexOf(name.trimmed().toLower());
    if (index < 0)
        throw Error(QStringLiteral("Unbekannter Steuerstatus \"%1\": %2.").arg(name, statusNames().join(QStringLiteral(", "))));
    return TaxStatus(index);
}

QString RepresentativeTaxData::vatCountry() const
{
    // An ID of a single character gives no country.
    return UStIdNr.size() >= 2 ? UStIdNr.left(2) : QString();
}

void RepresentativeTaxData::normalize()
{
    Steuernummer = Steuernummer.trimmed();
    // Upper-casing and then removing blanks turns "de 123 456 789" into "DE123456789".
    UStIdNr = UStIdNr.toUpper().remove(QLatin1Char(' '));
    CreditorAccount = CreditorAccount.trimmed();
}

QString RepresentativeTaxData::validationError() const
{
    // The checks run in a fixed order: address, tax number, VAT ID, reverse charge, creditor. Only
    // the first failure is reported, and empty optional texts skip their check.
    if (AdressID <= 0)
        return QStringLiteral("Steuerdaten gehören zu einer Adresse (ID über 0).");
    if (!Steuernummer.isEmpty()) {
        if (QString error = steuernummerError(Steuernummer); !error.isEmpty())
            return error;
    }
    if (!UStIdNr.isEmpty()) {
        if (QString error = vatIdError(UStIdNr); !error.isEmpty())
            return error;
    }
    // A well-formed "ATU12345678" passes here. "DE123456789", or no VAT ID at all, fails for
    // reverse charge.
    if (Status == TaxStatus::ReverseCharge && (UStIdNr.isEmpty() || vatCountry() == QLatin1String("DE")))
        return QStringLiteral("Reverse Charge braucht die USt-IdNr. des Vertreters aus einem anderen EU-Land.");
    // The creditor account allows no separators: "70001" passes, "7000-1" fails.
    static const QRegularExpression account(QStringLiteral("^[0-9]{1,9}$"));
    if (!CreditorAccount.isEmpty() && !account.match(CreditorAccount).hasMatch())
        return QStringLiteral("Die Kreditorennummer \"%1\" besteht aus 1 bis 9 Ziffern.").arg(CreditorAccount);
    return {};
}

QString RepresentativeTaxData::gutschriftError() const
{
    // Data that cannot be stored cannot be used for a Gutschrift either. On top of that, one of
    // the two tax numbers and a valid agreement date are required.
    if (QString error = validationError(); !error.isEmpty())
        return error;
    if (Steuernummer.isEmpty() && UStIdNr.isEmpty())
        return QStringLiteral("Für die Gutschrift fehlen Steuernummer oder USt-IdNr. des Vertreters.");
    if (!AgreementDate.isValid())
        return QStringLiteral("Für die Gutschrift fehlt das Datum der Vereinbarung mit dem Vertreter.");
    return {};
}

const FieldList &TaxDataFields()
{
    // STEUERSTATUS holds the TaxStatus ordinal, so reordering the enum would change the meaning of
    // rows already stored.
    static const FieldList fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {FieldAdressId, FieldType::Integer, 0},
        {FieldSteuernummer, FieldType::String, 30},
        {FieldUStIdNr, FieldType::String, 20},
        {FieldStatus, FieldType::Integer, 0},
        {FieldAgreement, FieldType::DateTime, 0},
        {FieldCreditor, FieldType::String, 10},
    };
    return fields;
}

const IndexList &TaxDataIndexes()
{
    static const IndexList indexes = {
        {FieldAdressId, FieldAdressId, true},
        {QStringLiteral("ID"), QStringLiteral("ID"), true},
    };
    return indexes;
}

std::optional<RepresentativeTaxData> TaxDataStore::read(int adressId)
{
    Table table;
    // A missing table and a missing row both give nothing, and reading never creates the table.
    if (!openTable(table, m_connection, false) || !table.locate(FieldAdressId, adressId, DataSet::LocateOption::Exact))
        return std::nullopt;
    return readRow(table);
}

QList<RepresentativeTaxData> TaxDataStore::readAll()
{
    QList<RepresentativeTaxData> rows;
    Table table;
    if (!openTable(table, m_connection, false))
        return rows;
    for (table.first(); !table.eof(); table.next())
        rows.append(readRow(table));
    return rows;
}

void TaxDataStore::write(RepresentativeTaxData data)
{
    // Normalizing comes before validating, so "de 123456789" is checked and stored as
    // "DE123456789". Invalid data raise before any transaction or table is opened.
    data.normalize();
    if (const QString error = data.validationError(); !error.isEmpty())
        throw Error(error);
    Transaction transaction(m_connection);
    Table table;
    // The table is created here if it is missing, inside the transaction, because a write passes
    // create = true.
    openTable(table, m_connection, true);
    // An existing row of the address is edited, otherwise one is appended, which keeps at most one
    // row per address.
    if (table.locate(FieldAdressId, data.AdressID, DataSet::LocateOption::Exact))
        table.edit();
    else
        table.append();
    table.fieldByName(FieldAdressId).setInteger(data.AdressID);
    table.fieldByName(FieldSteuernummer).setString(data.Steuernummer);
    table.fieldByName(FieldUStIdNr).setString(data.UStIdNr);
    table.fieldByName(FieldStatus).setInteger(int(data.Status));
    // An invalid date clears the field, so a later read gives an invalid QDate again.
    if (data.AgreementDate.isValid())
        table.fieldByName(FieldAgreement).setDateTime(toDateTime(data.AgreementDate));
    else
        table.fieldByName(FieldAgreement).clear();
    table.fieldByName(FieldCreditor).setString(data.CreditorAccount);
    table.post();
    table.close();
    transaction.commit();
}

void TaxDataStore::remove(int adressId)
{
    Transaction transaction(m_connection);
    Table table;
    // A missing table or row leaves nothing to delete; the transaction is still committed and no
    // error is raised.
    if (openTable(table, m_connection, false) && table.locate(FieldAdressId, adressId, DataSet::LocateOption::Exact))
        table.remove();
    table.close();
    transaction.commit();
}

} // namespace prov
