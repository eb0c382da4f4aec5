// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datev/datevsettings.h"

#include "store/connection.h"
#include "store/table.h"
#include "util/error.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSqlQuery>

namespace prov::datev {

namespace {

// Holds one row per setting: NAME is the stored name from DatevSettingFields(), WERT the value as
// text, in the form DatevSettingValue() writes and SetDatevSettingValue() reads back.
const QString TableName = QStringLiteral("PROVDATEV");

// These names are both the stored NAME values and the command-line option names. A row is loaded
// only when its name appears in DatevSettingFields(), and both the getter and the setter reject
// any other name.
const QString Berater = QStringLiteral("beraternummer");
const QString Mandant = QStringLiteral("mandantennummer");
const QString FiscalStart = QStringLiteral("wj-beginn");
const QString AccountLength = QStringLiteral("sachkontenlaenge");
const QString ChartName = QStringLiteral("kontenrahmen");
const QString CommissionAccount = QStringLiteral("provisionskonto");
const QString Collective = QStringLiteral("sammelkreditor");
const QString KeyHigh = QStringLiteral("bu-steuersatz1");
const QString KeyLow = QStringLiteral("bu-steuersatz2");
const QString KeyReverse = QStringLiteral("bu-reverse-charge");

// The NAME width of 40 and WERT width of 100 are the limits for the stored name and text. The
// longest value written is a nine-digit collective creditor.
const FieldList &Fields()
{
    static const FieldList fields = {
        {QStringLiteral("ID"), FieldType::AutoInc, 0},
        {QStringLiteral("NAME"), FieldType::String, 40},
        {QStringLiteral("WERT"), FieldType::String, 100},
    };
    return fields;
}

const IndexList &Indexes()
{
    static const IndexList indexes = {
        {QStringLiteral("ID"), QStringLiteral("ID"), true},
        {QStringLiteral("NAME"), QStringLiteral("NAME"), true},
    };
    return indexes;
}

// Gives the field's caption for error messages. Throwing on an unknown name is also how
// DatevSettingValue() and SetDatevSettingValue() reject names they do not handle.
QString captionOf(const QString &name)
{
    for (const DatevSettingField &field : DatevSettingFields()) {
        if (field.name == name)
            return field.caption;
    }
    throw Error(QStringLiteral("Unbekannte DATEV-Einstellung \"%1\".").arg(name));
}

// Surrounding spaces are ignored, and the bounds are inclusive. For example, "7" with 1..12 gives
// 7, while "13", "" and "7a" all throw with the field's caption and the allowed range.
qint64 numberIn(const QString &name, const QString &text, qint64 lowest, qint64 highest)
{
    bool isNumber = false;
    const qint64 value = text.trimmed().toLongLong(&isNumber);
    if (!isNumber || value < lowest || value > highest)
        throw Error(QStringLiteral("%1: \"%2\" ist keine Zahl von %3 bis %4.").arg(captionOf(name), text).arg(lowest).arg(highest));
    return value;
}

// Accepts zero to four digits, so an empty key passes. bookingLine() then leaves the BU field
// empty. "12345" or "9a" throw.
QString taxKey(const QString &name, const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{0,4}$"));
    const QString key = text.trimmed();
    if (!digits.match(key).hasMatch())
        throw Error(QStringLiteral("%1: \"%2\" ist kein BU-Schlüssel (bis zu vier Ziffern).").arg(captionOf(name), text));
    return key;
}

// Counts the decimal digits of a positive number, for example 70000 gives 5. Zero and negative
// numbers give 0, so they never match a positive account length.
int digitCount(qint64 number)
{
    return number > 0 ? int(QString::number(number).size()) : 0;
}

// What a stored or edited set must hold whether or not the numbers are set yet.
void checkAccounts(const DatevSettings &s)
{
    // With the defaults, the commission account 4760 has 4 digits, which equals accountLength 4.
    if (digitCount(s.commissionAccount) != s.accountLength)
        throw Error(QStringLiteral("Das Provisionskonto %1 hat nicht die Sachkontenlänge %2.").arg(s.commissionAccount).arg(s.accountLength));
    // The collective creditor is a personal account, so it needs one digit more than the ledger
    // accounts. The default 70000 has 5 digits = 4 + 1.
    if (digitCount(s.collectiveCreditor) != s.accountLength + 1)
        throw Error(QStringLiteral("Das Sammelkreditorenkonto %1 muss %2 Stellen haben (Sachkontenlänge + 1).")
                        .arg(s.collectiveCreditor)
                        .arg(s.accountLength + 1));
}

} // namespace

qint64 DefaultCommissionAccount(Chart chart)
{
    return chart == Chart::SKR04 ? 6770 : 4760;
}

QString ChartText(Chart chart)
{
    return chart == Chart::SKR04 ? QStringLiteral("04") : QStringLiteral("03");
}

// Built once. This order is the order SaveDatevSettings() inserts rows in and the order callers
// list the fields in.
const QList<DatevSettingField> &DatevSettingFields()
{
    static const QList<DatevSettingField> fields = {
        {Berater, QStringLiteral("Beraternummer"), QStringLiteral("Berater-Nr.")},
        {Mandant, QStringLiteral("Mandantennummer"), QStringLiteral("Mandant-Nr.")},
        {FiscalStart, QStringLiteral("Beginn des Wirtschaftsjahres (Monat)"), QStringLiteral("WJ-Beginn")},
        {AccountLength, QStringLiteral("Sachkontenlänge"), QStringLiteral("Kontenlänge")},
        {ChartName, QStringLiteral("Kontenrahmen"), QStringLiteral("Rahmen")},
        {CommissionAccount, QStringLiteral("Provisionskonto"), QStringLiteral("Prov.-Konto")},
        {Collective, QStringLiteral("Sammelkreditor"), QStringLiteral("Kreditor")},
        {KeyHigh, QStringLiteral("BU-Schlüssel Steuersatz 1"), QStringLiteral("BU Satz 1")},
        {KeyLow, QStringLiteral("BU-Schlüssel Steuersatz 2"), QStringLiteral("BU Satz 2")},
        {KeyReverse, QStringLiteral("BU-Schlüssel Reverse-Charge"), QStringLiteral("BU Rev.-Ch.")},
    };
    return fields;
}

// An unset Beraternummer or Mandantennummer is written as empty text, which SetDatevSettingValue()
// reads back as 0. The chart is written as "SKR03" or "SKR04", which the setter accepts, so each
// value round-trips.
QString DatevSettingValue(const DatevSettings &s, const QString &name)
{
    if (name == Berater)
        return s.beraternummer ? QString::number(s.beraternummer) : QString();
    if (name == Mandant)
        return s.mandantennummer ? QString::number(s.mandantennummer) : QString();
    if (name == FiscalStart)
        return QString::number(s.fiscalYearStartMonth);
    if (name == AccountLength)
        return QString::number(s.accountLength);
    if (name == ChartName)
        return QStringLiteral("SKR") + ChartText(s.chart);
    if (name == CommissionAccount)
        return QString::number(s.commissionAccount);
    if (name == Collective)
        return QString::number(s.collectiveCreditor);
    if (name == KeyHigh)
        return s.keyHighRate;
    if (name == KeyLow)
        return s.keyLowRate;
    if (name == KeyReverse)
        return s.keyReverseCharge;
    // For any name not handled above, captionOf() throws, so the empty return is not reached.
    captionOf(name);
    return {};
}

void SetDatevSettingValue(DatevSettings &s, const QString &name, const QString &text)
{
    // Only Beraternummer and Mandantennummer accept empty text, which means 0 (not set). For every
    // other numeric field, numberIn() rejects empty text.
    const QString value = text.trimmed();
    // The setter checks each value on its own. Account lengths are not cross-checked here, so
    // changing accountLength alone can leave the accounts mismatched until CheckDatevSettings() or
    // SaveDatevSettings() runs.
    if (name == Berater)
        s.beraternummer = value.isEmpty() ? 0 : int(numberIn(name, value, 1001, 9999999));
    else if (name == Mandant)
        s.mandantennummer = value.isEmpty() ? 0 : int(numberIn(name, value, 1, 99999));
    else if (name == FiscalStart)
        s.fiscalYearStartMonth = int(numberIn(name, value, 1, 12));
    else if (name == AccountLength)
        s.accountLength = int(numberIn(name, value, 4, 8));
    else if (name == ChartName) {
        // The comparison ignores case and accepts either form: "skr04" and "04" both give SKR04.
        const QString upper = value.toUpper();
        if (upper == QLatin1String("SKR03") || upper == QLatin1String("03"))
            s.chart = Chart::SKR03;
        else if (upper == QLatin1String("SKR04") || upper == QLatin1String("04"))
            s.chart = Chart::SKR04;
        else
            throw Error(QStringLiteral("Kontenrahmen: \"%1\" ist weder SKR03 noch SKR04.").arg(text));
    } else if (name == CommissionAccount)
        s.commissionAccount = numberIn(name, value, 1, 99999999);
    else if (name == Collective)
        s.collectiveCreditor = numberIn(name, value, 1, 999999999);
    else if (name == KeyHigh)
        s.keyHighRate = taxKey(name, value);
    else if (name == KeyLow)
        s.keyLowRate = taxKey(name, value);
    else if (name == KeyReverse)
        s.keyReverseCharge = taxKey(name, value);
    else
        captionOf(name);
}

// Missing numbers are reported first, so the account-length checks run only once both numbers are
// set.
void CheckDatevSettings(const DatevSettings &settings)
{
    if (settings.beraternummer == 0 || settings.mandantennummer == 0)
        throw Error(QStringLiteral("Für den DATEV-Export fehlen Beraternummer und Mandantennummer. Sie werden unter "
                                   "\"Vorgaben\" in der Gruppe \"DATEV\" eingetragen oder mit \"provisions-cli "
                                   "datev-settings DIR --beraternummer N --mandantennummer N\" gesetzt."));
    checkAccounts(settings);
}

DatevSettings LoadDatevSettings(Connection &connection)
{
    DatevSettings settings;
    // When there is no table yet, the defaults are returned and nothing is created.
    if (!connection.schema(TableName))
        return settings;
    QSqlQuery query = connection.execute(QStringLiteral("SELECT NAME, WERT FROM PROVDATEV"));
    while (query.next()) {
        const QString name = query.value(0).toString();
        // A value a later version stores is left to that version.
        const bool known = std::any_of(DatevSettingFields().cbegin(), DatevSettingFields().cend(),
                                       [&name](const DatevSettingField &field) { return field.name == name; });
        // A row whose name is unknown to this build is skipped rather than rejected.
        if (!known)
            continue;
        // Rows are applied one at a time through the same setter. Since the setter does no
        // cross-field checks, row order does not matter, and account lengths are not checked on
        // load.
        try {
            SetDatevSettingValue(settings, name, query.value(1).toString());
        } catch (const Error &error) {
            // The setter's message already names the field. Wrapping it adds where to correct the
            // value.
            throw Error(QStringLiteral("Die gespeicherten DATEV-Einstellungen sind ungültig (%1); bitte unter \"Vorgaben\" "
                                       "neu eintragen.")
                            .arg(error.message()));
        }
    }
    return settings;
}

void SaveDatevSettings(Connection &connection, const DatevSettings &settings)
{
    // The accounts are checked before the table is created, so a rejected set changes nothing.
    // Missing Beraternummer and Mandantennummer are allowed here, so a partly filled set can be
    // stored.
    checkAccounts(settings);
    CreateTableIfMissing(connection, TableName, Fields(), Indexes());
    // The delete and every insert take effect together at commit(). An exception before that line
    // leaves them uncommitted.
    Transaction transaction(connection);
    // Every row is removed, including rows of names this build does not know, and then each known
    // field is written fresh.
    connection.execute(QStringLiteral("DELETE FROM PROVDATEV"));
    for (const DatevSettingField &field : DatevSettingFields())
        connection.execute(QStringLiteral("INSERT INTO PROVDATEV (NAME, WERT) VALUES (?, ?)"),
                           {field.name, DatevSettingValue(settings, field.name)});
    transaction.commit();
}

// Only the two numbers are set. Chart, accounts, lengths and keys keep the struct defaults (SKR03,
// 4760, 70000, length 4).
DatevSettings DemoDatevSettings()
{
    DatevSettings settings;
    settings.beraternummer = 29098;
    settings.mandantennummer = 55003;
    return settings;
}

} // namespace prov::datev
