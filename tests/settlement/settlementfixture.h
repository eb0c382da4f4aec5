// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/adressexinfo.h"
#include "common/testdatabase.h"
#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "settlement/settlementengine.h"
#include "store/adressexobject.h"
#include "store/blob.h"
#include "store/connection.h"
#include "store/settings.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "util/country.h"
#include "util/cp1252.h"
#include "util/dates.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <optional>

namespace prov::test {

/// The choices of one settlement list; what is not set stays as the opened settlement starts.
struct ListChoice
{
    std::optional<int> address;
    std::optional<QString> year;
    std::optional<int> period;
    std::optional<PayoutFilter> payout;
    std::optional<bool> onlyPaidInvoices;
};

/// A small suite data directory: addresses, entitled addresses in PROVITEMS and orders whose
/// commission records are written as the order module writes them.
class SettlementFixture
{
public:
    /// Without a database (PROV_REQUIRE_DATABASE skips the test) nothing is set up.
    SettlementFixture() : connection(database.isAvailable() ? database.connect() : nullptr)
    {
        if (!connection)
            return;
        createSuiteTables(*connection);
        CreateProvItemsTable(*connection);
        countrySettings() = CountrySettings();
        ReleaseGlobalSettings();
        GlobalSettings().TaxRate1 = 19;
        GlobalSettings().TaxRate2 = 7;
    }
    ~SettlementFixture() { ReleaseGlobalSettings(); }

    /// An address; returns its ID. \p extraTexts (up to 20) go into the memo with the marker line.
    int addAddress(const QString &firstName, const QString &lastName, const QString &company = {},
                   const QStringList &extraTexts = {})
    {
        Table table(connection.get());
        table.setTableName(QStringLiteral("Adressen"));
        table.open();
        table.append();
        table.fieldByName(QStringLiteral("VName")).setString(firstName);
        table.fieldByName(QStringLiteral("NName")).setString(lastName);
        table.fieldByName(QStringLiteral("Abt")).setString(company);
        table.fieldByName(QStringLiteral("Anrede")).setString(QStringLiteral("Herr"));
        table.fieldByName(QStringLiteral("Anrede2")).setString(QStringLiteral("Sehr geehrter Herr"));
        table.fieldByName(QStringLiteral("Strasse")).setString(QStringLiteral("Hauptstr. 1"));
        table.fieldByName(QStringLiteral("adr_42_")).setString(QStringLiteral("12345"));
        table.fieldByName(QStringLiteral("Ort")).setString(QStringLiteral("Musterstadt"));
        table.fieldByName(QStringLiteral("KNR")).setString(QStringLiteral("K-") + lastName);
        if (!extraTexts.isEmpty()) {
            const QString memo = (QStringList{TAdressExObject::MarkerLine()} + extraTexts).join(QStringLiteral("\r\n"));
            WriteCompressedBlob(table, toCp1252(memo), QStringLiteral("Memo"));
        }
        table.post();
        return table.fieldByName(QStringLiteral("ID")).asInteger();
    }

    /// A PROVITEMS entry for \p adressId with tax index \p taxIndex, \p method and \p value.
    void addEntitled(int adressId, const QString &info, TSteuerIndex taxIndex, TProvisionsMethode method = prvm_fromSales,
                     double value = 5)
    {
        Table table(connection.get());
        table.setTableName(QStringLiteral("PROVITEMS"));
        table.open();
        table.append();
        TProvisionsAdressInfo settings;
        settings.ProvisionsMethode = method;
        settings.VorsteuerIndex = taxIndex;
        settings.Adress_ID = adressId;
        settings.Provision = value;
        WriteProvItemsRow(table, settings);
        table.fieldByName(QStringLiteral("ADRESS_ID")).setInteger(adressId);
        table.fieldByName(QStringLiteral("INFO")).setString(info);
        table.post();
    }

    struct Order
    {
        int number = 0;
        QDate date;
        int pot = PotInvoice;
        int status = StatusUnpaid;
        int customerId = 0;
        QString customerName;
        int vertreterId = 0;
        QString vertreter;
        double provision = 0;
        double directProvision = 0;
        bool paidOut = false;
        bool alternateCurrency = false;
        QStringList info;
        QString payInfo;
    };

    /// An order with its commission record; returns its ID.
    int addOrder(const Order &order)
    {
        Table table(connection.get());
        table.setTableName(QStringLiteral("Auftraege"));
        table.open();
        table.append();
        table.fieldByName(QStringLiteral("ID_ORDER")).setInteger(order.number);
        table.fieldByName(QStringLiteral("DATE")).setDateTime(toDateTime(order.date));
        table.fieldByName(QStringLiteral("POT")).setInteger(order.pot);
        table.fieldByName(QStringLiteral("STATUS")).setInteger(order.status);
        table.fieldByName(QStringLiteral("AdressID")).setInteger(order.customerId);
        table.fieldByName(QStringLiteral("Adressname")).setString(order.customerName);
        table.fieldByName(QStringLiteral("DataGrid_DM")).setBoolean(order.alternateCurrency);
        table.fieldByName(QStringLiteral("PrintName")).setString(order.pot == PotCreditNote ? QStringLiteral("Gutschrift")
                                                                                              : QStringLiteral("Rechnung"));
        TAdressExInfo record;
        record.VertreterID = order.vertreterId;
        record.Vertreter = order.vertreter;
        record.Vertreter_Provision = order.provision;
        record.Vertreter_DirectProvsion = order.directProvision;
        record.Vertreter_Provision_IsClose = order.paidOut;
        record.ProvisionsInfo = order.info;
        record.ProvisionsPayInfo = order.payInfo;
        record.Default_Worker = QStringLiteral("Suite-Bearbeiter");
        WriteOrderExInfo(table, record);
        table.post();
        return table.fieldByName(QStringLiteral("ID")).asInteger();
    }

    /// The commission record of order \p orderId as stored.
    TAdressExInfo orderRecord(int orderId)
    {
        Table table(connection.get());
        table.setTableName(QStringLiteral("Auftraege"));
        table.open();
        table.setIndexName(QStringLiteral("ID"));
        TAdressExInfo record;
        if (SeekKey(table, QString::number(orderId), true))
            ReadOrderExInfo(table, record);
        return record;
    }

    /// Replaces the stored EXTB of order \p orderId by \p stored as it is.
    void storeRawRecord(int orderId, const QByteArray &stored)
    {
        Table table(connection.get());
        table.setTableName(QStringLiteral("Auftraege"));
        table.open();
        table.setIndexName(QStringLiteral("ID"));
        QVERIFY(SeekKey(table, QString::number(orderId), true));
        table.edit();
        table.fieldByName(QStringLiteral("EXTB")).setBytes(stored);
        table.post();
    }

    /// The packed EXTB bytes of every order, by ID.
    QMap<int, QByteArray> storedRecords()
    {
        Table table(connection.get());
        table.setTableName(QStringLiteral("Auftraege"));
        table.open();
        QMap<int, QByteArray> records;
        for (table.first(); !table.eof(); table.next())
            records.insert(table.fieldByName(QStringLiteral("ID")).asInteger(),
                           table.fieldByName(QStringLiteral("EXTB")).asBytes());
        return records;
    }

    /// Opens \p engine on the fixture's data and applies \p choice; false when its address is
    /// not selectable.
    bool openSettlement(SettlementEngine &engine, const ListChoice &choice = {})
    {
        engine.open(*connection);
        if (choice.year)
            engine.setYearText(*choice.year);
        if (choice.period)
            engine.setPeriodIndex(*choice.period);
        if (choice.payout)
            engine.setPayoutFilter(*choice.payout);
        if (choice.onlyPaidInvoices)
            engine.setOnlyPaidInvoices(*choice.onlyPaidInvoices);
        return !choice.address || engine.selectAddress(*choice.address);
    }

    /// openSettlement() and a run; false when either fails.
    bool runSettlement(SettlementEngine &engine, const ListChoice &choice = {})
    {
        return openSettlement(engine, choice) && engine.run();
    }

    TestDatabase database;
    std::unique_ptr<Connection> connection;
};

} // namespace prov::test
