// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace prov {
class Connection;
}

namespace prov::datev {

enum class Chart { SKR03, SKR04 };

/// The company's DATEV settings, kept in the database (table PROVDATEV, one row per value), so
/// that every workstation exports the same.
struct DatevSettings
{
    int beraternummer = 0;      ///< 0: not set
    int mandantennummer = 0;    ///< 0: not set
    int fiscalYearStartMonth = 1;
    int accountLength = 4;
    Chart chart = Chart::SKR03;
    qint64 commissionAccount = 4760;
    qint64 collectiveCreditor = 70000;
    QString keyHighRate = QStringLiteral("9");        ///< input tax at the first tax rate
    QString keyLowRate = QStringLiteral("8");         ///< input tax at the second tax rate
    QString keyReverseCharge = QStringLiteral("46");  ///< service of an EU entrepreneur, tax owed by the recipient

    bool operator==(const DatevSettings &) const = default;
};

/// "Verkaufsprovisionen" of the chart: 4760 in SKR03, 6770 in SKR04.
qint64 DefaultCommissionAccount(Chart chart);
QString ChartText(Chart chart); ///< "03" or "04"

/// One value as the command line and the table name it.
struct DatevSettingField
{
    QString name;    ///< stored name and command-line option without "--"
    QString caption; ///< German caption for listings, tool tips and screen readers
    QString label;   ///< the short label of the defaults screen
};
const QList<DatevSettingField> &DatevSettingFields();

/// The value of field \p name as text; \p setValue parses and checks one, raising prov::Error
/// with a message that names the field.
QString DatevSettingValue(const DatevSettings &settings, const QString &name);
void SetDatevSettingValue(DatevSettings &settings, const QString &name, const QString &text);

/// Raises prov::Error when the settings cannot make a booking batch: Beraternummer and
/// Mandantennummer missing (the message says where to set them), accounts of the wrong length.
void CheckDatevSettings(const DatevSettings &settings);

/// The stored settings; the defaults for values never stored. Creates nothing.
DatevSettings LoadDatevSettings(Connection &connection);
/// Stores every value in one transaction; raises prov::Error for values CheckDatevSettings()
/// refuses apart from the missing numbers.
void SaveDatevSettings(Connection &connection, const DatevSettings &settings);

/// The settings the demo data directory gets: a tax adviser's and client's number and SKR03.
DatevSettings DemoDatevSettings();

} // namespace prov::datev
