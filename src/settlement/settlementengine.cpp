// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settlement/settlementengine.h"

#include "rules/provisionsadressinfo.h"
#include "rules/provitems.h"
#include "settlement/commissionamount.h"
#include "settlement/settlementfieldmap.h"
#include "settlement/settlementperiod.h"
#include "store/adressexobject.h"
#include "store/connection.h"
#include "store/fieldvalues.h"
#include "store/recordcount.h"
#include "store/tableappender.h"
#include "util/amounts.h"
#include "util/error.h"
#include "util/textcut.h"

#include <QHash>

namespace prov {

namespace {

// Addresses are few; the bound only protects against a table of customers that is not.
constexpr int AddressCacheLimit = 4096;

// The ten adressen fields whose texts fill XAdress_0..XAdress_9 of a listed row, position for
// position; open() looks up their positions once into FieldMap::addressFields, and "VName" stands
// at positions 3 and 8, so both of those columns get the same text.
const char *const XAdressSourceFields[10] = {"Abt", "Anrede", "Anrede2", "VName", "NName",
                                             "Strasse", "ADR_42_", "Ort", "VName", "KNR"};

// The columns are used by position elsewhere: 0 is ADRESS_ID, 1 is INFO (cut to 50 whole
// characters by fillAddressList), and 2 is STEUERINDEX; selectedAdressID and selectedAddressInfo
// read columns 0 and 1.
FieldList addressListFields()
{
    return {{.name = QStringLiteral("ADRESS_ID"), .type = FieldType::Integer, .size = 0},
            {.name = QStringLiteral("INFO"), .type = FieldType::String, .size = 50},
            {.name = QStringLiteral("STEUERINDEX"), .type = FieldType::Integer, .size = 0}};
}

} // namespace

SettlementEngine::SettlementEngine(QObject *parent)
    : QObject(parent), m_addressList(addressListFields()), m_yearText(IgnoreYearText())
{
}

// Only the order and address tables are closed here; the working table member is destroyed after
// this body and drops PROVTEMP1 through the connection that open() gave it.
SettlementEngine::~SettlementEngine()
{
    m_orders.close();
    m_addresses.close();
}

void SettlementEngine::open(Connection &connection)
{
    // The map is cleared first, so run() refuses to start (it returns false on a null map) when
    // anything below raises before the new map is stored at the end.
    m_fields.reset();
    m_connection = &connection;
    m_workTableError.reset();
    // A working-table failure is kept instead of raised, so the order and address tables still
    // open and the address list still fills; the caller learns of it through workTableError().
    try {
        m_workTable.Open(connection);
    } catch (const Error &error) {
        m_workTableError = error;
    }
    // Each table is closed before its connection and name are set, so a second open() with another
    // connection rebinds it.
    m_orders.close();
    m_orders.setConnection(&connection);
    m_orders.setTableName(QStringLiteral("Auftraege.adt"));
    m_orders.open();
    m_addresses.close();
    m_addresses.setConnection(&connection);
    m_addresses.setTableName(QStringLiteral("adressen.adt"));
    m_addresses.open();
    // SeekKey in addressTexts searches this index with an address ID.
    m_addresses.setIndexName(QStringLiteral("ID"));

    auto fields = std::make_unique<FieldMap>();
    fields->orderId = m_orders.fieldIndex(QStringLiteral("ID"));
    fields->orderNumber = m_orders.fieldIndex(QStringLiteral("ID_ORDER"));
    fields->orderDate = m_orders.fieldIndex(QStringLiteral("DATE"));
    fields->orderStatus = m_orders.fieldIndex(QStringLiteral("STATUS"));
    fields->orderAddressId = m_orders.fieldIndex(QStringLiteral("ADRESSID"));
    fields->orderAddressName = m_orders.fieldIndex(QStringLiteral("Adressname"));
    fields->orderAlternateCurrency = m_orders.fieldIndex(QStringLiteral("DataGrid_DM"));
    for (int i = 0; i < 10; ++i)
        fields->addressFields[i] = m_addresses.fieldIndex(QString::fromLatin1(XAdressSourceFields[i]));
    // PROVTEMP1 positions are filled only while the working table is open; otherwise they keep the
    // -1 defaults of FieldMap.
    Table &work = workTable();
    if (work.isActive()) {
        auto field = [&work](const char *name) { return work.fieldIndex(QString::fromLatin1(name)); };
        fields->id = field("ID");
        fields->orgId = field("ORGID");
        fields->idOrder = field("ID_ORDER");
        fields->adressId = field("ADRESSID");
        fields->vertreterId = field("VertreterID");
        fields->vertreter = field("Vertreter");
        fields->orderAdress = field("OrderAdress");
        fields->date = field("DATE");
        fields->directProvision = field("Vertreter_DirectProvsion");
        fields->provision = field("Vertreter_Provision");
        fields->isClose = field("Vertreter_Provision_IsClose");
        fields->orgStatus = field("ORGSTATUS");
        fields->payInfo = field("ProvisionsPayInfo");
        fields->steuerIndex = field("STEUERINDEX");
        fields->provisionsInfo = field("ProvisionsInfo");
        for (int i = 0; i < 20; ++i)
            fields->adress[i] = work.fieldIndex(QStringLiteral("Adress_%1").arg(i));
        for (int i = 0; i < 10; ++i)
            fields->xadress[i] = work.fieldIndex(QStringLiteral("XAdress_%1").arg(i));
    }
    m_fields = std::move(fields);

    // fillAddressList reads PROVITEMS through m_connection, so it must run after the connection is
    // stored above.
    fillAddressList();
}

void SettlementEngine::requireOrderFields() const
{
    // The fields are checked in this order, and the first missing one raises, so the message names
    // only that one.
    for (const char *name : {"ID", "ID_ORDER", "DATE", "POT", "STATUS", "DataGrid_DM", "EXTB"}) {
        if (!m_orders.hasField(QString::fromLatin1(name)))
            throw Error(QStringLiteral("Die Tabelle Auftraege hat kein Feld %1.").arg(QString::fromLatin1(name)));
    }
}

void SettlementEngine::fillAddressList()
{
    // Both lists are cleared here and appended together below, so entry i of one always belongs to
    // entry i of the other; runOrders pairs them by index.
    m_entitledAdressIDs.clear();
    m_entitledTaxIndexes.clear();
    m_addressList.close();
    m_addressList.open();
    m_addressList.emptyTable();
    auto appendRow = [this](int adressId, const QString &info, int taxIndex) {
        m_addressList.append();
        m_addressList.setValue(0, adressId);
        m_addressList.setValue(1, LeftWholeCharacters(info, 50));
        m_addressList.setValue(2, taxIndex);
        m_addressList.post();
    };
    appendRow(0, QStringLiteral("Alle"), st_none);
    appendRow(-1, QStringLiteral("Spezielle Provisionen"), st_none);

    // Reading the list must not create PROVITEMS: without it there is simply no entitled address.
    if (m_connection->schema(QString::fromLatin1(ProvItemsTableName))) {
        Table provItems(m_connection);
        provItems.setTableName(QString::fromLatin1(ProvItemsTableName));
        provItems.open();
        provItems.setIndexName(QStringLiteral("INFO"));
        const int adressIdField = provItems.fieldIndex(QStringLiteral("ADRESS_ID"));
        TProvisionsAdressInfo settings;
        for (provItems.first(); !provItems.eof(); provItems.next()) {
            const int adressId = provItems.value(adressIdField).toInt();
            // Rows with ADRESS_ID 0 or less are skipped, so they never collide with the fixed rows
            // 0 ("Alle") and -1.
            if (adressId <= 0)
                continue;
            // A fresh object per row: a row with empty settings must not inherit the tax index of
            // the row before it.
            settings.Clear();
            ReadProvItemsRow(provItems, settings);
            appendRow(adressId, settings.Info, settings.VorsteuerIndex);
            m_entitledAdressIDs.append(adressId);
            m_entitledTaxIndexes.append(settings.VorsteuerIndex);
        }
    }
    // The list starts on "Alle", so selectedAdressID() gives 0 after open() until selectAddress
    // moves it.
    m_addressList.first();
}

bool SettlementEngine::selectAddress(int adressId)
{
    return m_addressList.locate(QStringLiteral("ADRESS_ID"), adressId, DataSet::LocateOption::Exact);
}

int SettlementEngine::selectedAdressID()
{
    // An inactive or empty list gives 0, the same as "Alle", so a run then lists every
    // representative.
    return m_addressList.isActive() && !m_addressList.isEmpty() ? m_addressList.value(0).toInt() : 0;
}

QString SettlementEngine::selectedAddressInfo()
{
    return m_addressList.isActive() && !m_addressList.isEmpty() ? m_addressList.value(1).toString() : QString();
}

bool SettlementEngine::run()
{
    // m_fields is null before the first open() or after one that raised; a call made from a
    // progress handler during a run finds m_runInProgress set and is dropped.
    if (m_runInProgress || !m_fields)
        return false;
    m_runInProgress = true;
    m_cancelRequested = false;
    // The destructor runs both on return and when runOrders raises, so the cache is emptied, the
    // flag cleared and runFinished emitted in every case; it is declared before the two
    // ControlsDisabler objects, so those are destroyed first, before runFinished is emitted.
    struct EndOfRun
    {
        SettlementEngine &engine;
        ~EndOfRun()
        {
            engine.m_addressCache.clear();
            engine.m_runInProgress = false;
            Q_EMIT engine.runFinished();
        }
    } endOfRun{*this};
    ControlsDisabler workTableDisplay(workTable());
    ControlsDisabler addressListDisplay(m_addressList);
    // The selection is read once, here, so moving the address list during the run does not change
    // what this run lists.
    runOrders(selectedAddressInfo(), selectedAdressID());
    return true;
}

void SettlementEngine::runOrders(const QString &selectionInfo, int selection)
{
    const SettlementPeriod period = SettlementPeriodBounds(m_yearText, m_periodIndex);
    // Ordered first, so that the filter's own positioning runs the same statement as the walk.
    m_orders.setIndexName(QStringLiteral("DATE"));
    try {
        m_orders.setFilter(SettlementOrderTerm(m_onlyPaidInvoices, period));
        m_orders.setFiltered(true);
    } catch (const Error &) {
        // The previous filter stays in force.
    }
    // At least 1, so a filter that finds no order still reports a usable count: with 0 orders the
    // run emits progress(0, 1) and nothing more.
    const int count = std::max(1, m_orders.recordCount());
    Q_EMIT progress(0, count);

    SettlementSums sums;

    // Walking from the end means the earliest entry wins for an address listed twice: for IDs {5,
    // 5} with tax indexes {1, 2}, the insert of index 1 comes last and 5 maps to 1.
    QHash<int, int> taxIndexOf;
    for (qsizetype i = m_entitledAdressIDs.size() - 1; i >= 0; --i)
        taxIndexOf.insert(m_entitledAdressIDs.at(i), m_entitledTaxIndexes.value(i, st_none));
    m_addressCache.clear();

    const auto listed = [&](const TAdressExInfo &record) {
        const int v = record.VertreterID;
        // A representative ID of 0 or less is never listed. Selection 0 takes every other one, and
        // -1 takes only those that are not entitled addresses. Any other value takes just that ID.
        // With entitled {7, 12} and selection -1, ID 9 is listed and 7 is not.
        const bool qualifies = v > 0 && ((selection == -1 && !taxIndexOf.contains(v)) || selection == 0 || selection == v);
        return qualifies
            && (m_payoutFilter == PayoutFilter::All
                || (m_payoutFilter == PayoutFilter::Open && !record.Vertreter_Provision_IsClose)
                || (m_payoutFilter == PayoutFilter::Paid && record.Vertreter_Provision_IsClose));
    };
    // position counts every order walked, unread and unlisted ones too, so progress reaches count
    // only on a complete walk.
    int position = 0;
    int passedOver = 0;
    bool cancelled = false;
    m_workTable.refill([&](TableAppender &appender) {
        for (m_orders.first(); !m_orders.eof(); m_orders.next()) {
            // The check comes before the order is read, so a cancel set from a progress handler
            // stops the walk before the next order; the rows appended so far stay in the table.
            if (m_cancelRequested) {
                cancelled = true;
                break;
            }
            // Whose record cannot be read cannot be told apart from an order without commission:
            // it is counted, so that the sums are not taken for complete.
            if (!ReadOrderExInfo(m_orders, m_orderRecord))
                ++passedOver;
            else if (listed(m_orderRecord))
                listCurrentOrder(appender, taxIndexOf.value(m_orderRecord.VertreterID, st_none), sums);
            Q_EMIT progress(++position, count);
        }
    });
    // With a period chosen, the date filter leaves out orders without a readable date, so those
    // that would have been listed are counted here.
    if (!period.ignored)
        passedOver += countUndatedOrders(listed);
    // Only a complete run changes what is shown: a failed one leaves list, header and sums as they were.
    m_headerText = SettlementHeaderText(selectionInfo, m_onlyPaidInvoices, SettlementPeriodText(period), m_payoutFilter);
    m_sums = sums;
    m_sumLines = SettlementSumLines(sums.paidNet, sums.paidGross, sums.openNet, sums.openGross);
    m_passedOverOrders = passedOver;
    m_lastRunCancelled = cancelled;
    if (cancelled) {
        // Sums of a part must not pass for those of the period.
        m_headerText += QStringLiteral("<br><B>") + CancelledRunText() + QStringLiteral("</b>");
        m_sumLines.prepend(CancelledRunText());
    }
}

int SettlementEngine::countUndatedOrders(const std::function<bool(const TAdressExInfo &)> &listed)
{
    // No date, or a stored text that is none (it sorts before the first or after the last day).
    const QString tableName = QStringLiteral("Auftraege");
    const QString date = QStringLiteral("DATE");
    // The status term of the run combined with: no date, or a date before 1 January of year 1, or
    // one on or after 1 January of the year following LastListableYear.
    const FilterTerm filter = SettlementStatusTerm(m_onlyPaidInvoices)
        && (FilterTerm::isNull(date) || FilterTerm::compare(date, FilterNode::Op::Less, QDate(1, 1, 1))
            || FilterTerm::compare(date, FilterNode::Op::GreaterEqual, QDate(LastListableYear + 1, 1, 1)));
    // Counted first, which the date index answers at once: there are usually none, and a table
    // positioned on such a filter reads every order to find that out.
    if (CountFilteredRecords(*m_connection, tableName, filter) == 0)
        return 0;
    // A table of its own, so m_orders keeps its filter and position.
    Table undated(m_connection);
    undated.setTableName(tableName);
    undated.open();
    undated.setFilter(filter);
    undated.setFiltered(true);
    int count = 0;
    TAdressExInfo record;
    for (undated.first(); !undated.eof(); undated.next()) {
        // An unreadable record is counted as well, since it cannot be told whether it would have
        // been listed.
        if (!ReadOrderExInfo(undated, record) || listed(record))
            ++count;
    }
    return count;
}

// Kept as values the working table's appender has prepared: a list repeats its customers many
// times, and their texts are most of a row.
SettlementEngine::AddressTexts SettlementEngine::addressTexts(int adressId, const TableAppender &work)
{
    auto &cache = m_addressCache;
    const auto cached = cache.constFind(adressId);
    if (cached != cache.constEnd())
        return *cached;
    // When full, the whole cache is emptied, not one entry: the 4097th distinct address starts a
    // new cache.
    if (cache.size() >= AddressCacheLimit)
        cache.clear();
    AddressTexts texts;
    // When the address is not found, texts stays null and that null is cached too, so the run does
    // not search for the same missing address again.
    if (SeekKey(m_addresses, QString::number(adressId), true)) {
        const FieldMap &f = *m_fields;
        QList<int> fields;
        QVariantList values;
        // The ten XAdress positions come first and then the twenty Adress positions; fields and
        // values stay paired by index for prepareValues.
        for (int i = 0; i < 10; ++i) {
            fields.append(f.xadress[i]);
            values.append(m_addresses.value(f.addressFields[i]).toString());
        }
        TAdressExObject extra;
        extra.read(m_addresses);
        for (int i = 0; i < 20; ++i) {
            fields.append(f.adress[i]);
            values.append(extra.text(i));
        }
        texts = work.prepareValues(fields, values);
    }
    cache.insert(adressId, texts);
    return texts;
}

void SettlementEngine::listCurrentOrder(TableAppender &work, int taxIndex, SettlementSums &sums)
{
    const FieldMap &f = *m_fields;
    const int status = m_orders.value(f.orderStatus).toInt();
    const int orderAddressId = m_orders.value(f.orderAddressId).toInt();
    const bool alternateCurrency = m_orders.value(f.orderAlternateCurrency).toBool();
    // The amounts converted by ListedAmount are the ones both written to the row and added to the
    // sums.
    const double provision = ListedAmount(m_orderRecord.Vertreter_Provision, alternateCurrency);
    const double directProvision = ListedAmount(m_orderRecord.Vertreter_DirectProvsion, alternateCurrency);

    // The prepared address texts are set first; the order's own fields follow, and append() stores
    // the row only after all of them are set.
    work.setPreparedValues(addressTexts(orderAddressId, work));
    work.setValue(f.payInfo, m_orderRecord.ProvisionsPayInfo);
    work.setValue(f.orgStatus, status);
    work.setValue(f.orderAdress, m_orders.value(f.orderAddressName));
    work.setValue(f.orgId, m_orders.value(f.orderId));
    work.setValue(f.idOrder, m_orders.value(f.orderNumber));
    work.setValue(f.adressId, orderAddressId);
    work.setValue(f.date, m_orders.value(f.orderDate));
    work.setValue(f.provisionsInfo, textOfLines(m_orderRecord.ProvisionsInfo));
    work.setValue(f.isClose, m_orderRecord.Vertreter_Provision_IsClose);
    work.setValue(f.provision, provision);
    work.setValue(f.directProvision, directProvision);
    work.setValue(f.vertreterId, m_orderRecord.VertreterID);
    work.setValue(f.vertreter, m_orderRecord.Vertreter);
    work.setValue(f.steuerIndex, taxIndex);
    work.append();

    // Only Vertreter_Provision enters the sums, not the direct commission; the paid-out mark
    // decides whether it counts as paid or open.
    const CommissionAmount amount = OrderCommissionAmount(provision, status, taxIndex);
    if (m_orderRecord.Vertreter_Provision_IsClose) {
        sums.paidNet += amount.net;
        sums.paidGross += amount.gross;
    } else {
        sums.openNet += amount.net;
        sums.openGross += amount.gross;
    }
}

QList<int> SettlementEngine::ListedOrderIDs()
{
    QList<int> ids;
    // Without a connection or an open working table the list is empty.
    if (!m_connection || !workTable().isActive())
        return ids;
    // A cursor of its own, so the grid keeps its row and its order.
    Table rows(m_connection);
    rows.setTableName(QString::fromLatin1(TProvisionsTempInfo::TableName));
    rows.open();
    rows.setIndexName(QStringLiteral("ID"));
    const int orgId = rows.fieldIndex(QStringLiteral("ORGID"));
    for (rows.first(); !rows.eof(); rows.next())
        ids.append(rows.value(orgId).toInt());
    return ids;
}

QString SettlementEngine::DisplayText(DataSet &row, const QString &field, bool forHint)
{
    const QVariant value = row.value(row.fieldIndex(field));
    double directProvision = 0;
    // Only the field Vertreter_Provision (in any letter case) also needs the row's direct
    // commission; for every other field 0 is passed.
    if (field.compare(QLatin1String("Vertreter_Provision"), Qt::CaseInsensitive) == 0)
        directProvision = row.value(row.fieldIndex(QStringLiteral("Vertreter_DirectProvsion"))).toDouble();
    return SettlementDisplayText(field, value, directProvision, forHint);
}

} // namespace prov
