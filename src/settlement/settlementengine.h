// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/adressexinfo.h"
#include "settlement/gridcolumns.h"
#include "settlement/payoutreport.h"
#include "settlement/provisionstempinfo.h"
#include "settlement/settlementtexts.h"
#include "store/memtable.h"
#include "store/table.h"
#include "util/error.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace prov {

class Connection;
class TableAppender;
struct PreparedValues;

/// The four sums of a settlement list.
struct SettlementSums
{
    double paidNet = 0;
    double paidGross = 0;
    double openNet = 0;
    double openGross = 0;
};

/// The settlement without its window: the address list, the choices of period, payout state and
/// invoice state, the run that fills the working table PROVTEMP1, the payout marking and the texts
/// every output shows. The settlement screen owns one, shows workTable() and addressList() in its
/// grids, calls run() for "Weiter" and every filter click and shows progress(); the command-line
/// tool drives it the same way.
///
/// The working table belongs to the engine's connection: one engine per connection (two engines on
/// one connection would share it).
///
/// A run never changes an order; only SetPaidOut writes to orders, and only their commission record.
/// Everything happens on the caller's thread. A run request that arrives while a run is in progress
/// (a click processed from the progress handler) is dropped: run() returns false at once, so a
/// second run never mixes its rows with the first one's.
class SettlementEngine : public QObject, public GridTextLayout
{
    Q_OBJECT
public:
    explicit SettlementEngine(QObject *parent = nullptr);
    /// Drops the working table; the connection given to open() must still exist.
    ~SettlementEngine() override;

    /// The screen is shown: makes the working table ready and empty, opens the order and address
    /// tables and fills the address list. Raises prov::Error when a suite table cannot be opened;
    /// a working table that cannot be made stays closed (the list empty), and workTableError()
    /// says why, for the caller to show.
    void open(Connection &connection);
    /// Why the last open() could not make the working table; empty when it could.
    const std::optional<Error> &workTableError() const { return m_workTableError; }
    Connection *connection() const { return m_connection; }
    /// Raises prov::Error naming the first field of the order table a run reads that is missing
    /// (after open()): without it every order would read as one without commission.
    void requireOrderFields() const;

    /// PROVTEMP1, the list of the last run (its index "ID" unless the screen sorts it otherwise).
    Table &workTable() { return m_workTable.table(); }
    /// Sorts the working table by the field \p field (a title click), building its index when needed.
    void setListOrder(const QString &field) { m_workTable.setListOrder(field); }
    /// KMAdress: ADRESS_ID, INFO, STEUERINDEX; "Alle" (0), "Spezielle Provisionen" (-1), then every
    /// entitled address (PROVITEMS rows with ADRESS_ID > 0, in "INFO" order).
    MemTable &addressList() { return m_addressList; }
    const QList<int> &EntitledAdressIDs() const { return m_entitledAdressIDs; }
    const QList<int> &EntitledTaxIndexes() const { return m_entitledTaxIndexes; }
    /// Moves the address list to the row of \p adressId; false (no move) when there is none.
    bool selectAddress(int adressId);
    int selectedAdressID();
    QString selectedAddressInfo();

    /// The year item ("Ignorieren" or a year); the period item 0..16 (SettlementPeriodTexts()).
    void setYearText(const QString &yearText) { m_yearText = yearText; }
    QString yearText() const { return m_yearText; }
    void setPeriodIndex(int periodIndex) { m_periodIndex = periodIndex; }
    int periodIndex() const { return m_periodIndex; }
    /// "Alles", "Nicht bezahlt" (the start), "Gezahlt".
    void setPayoutFilter(PayoutFilter filter) { m_payoutFilter = filter; }
    PayoutFilter payoutFilter() const { return m_payoutFilter; }
    /// The toggle "Nur bezahlte Aufträge" pressed (up at start).
    void setOnlyPaidInvoices(bool pressed) { m_onlyPaidInvoices = pressed; }
    bool onlyPaidInvoices() const { return m_onlyPaidInvoices; }
    /// The option "Nur bezahlte Rechnungen auszahlen" (ticked at start).
    void setPayOnlyPaidInvoices(bool ticked) { m_payOnlyPaidInvoices = ticked; }
    bool payOnlyPaidInvoices() const { return m_payOnlyPaidInvoices; }

    /// Lists the commissions of the chosen period, address and states into the working table and
    /// computes the sums. Returns false when the request was dropped (a run is in progress).
    /// Raises prov::Error after its end step when something failed; the list, the header and the
    /// sum lines then stay as they were. A cancelled run keeps the rows listed so far.
    bool run();
    bool isRunning() const { return m_runInProgress; }
    /// A close request: the run in progress stops before its next order.
    void requestCancel() { m_cancelRequested = true; }
    bool cancelRequested() const { return m_cancelRequested; }
    /// The last run was stopped before its last order: list, header and sums hold only a part, the
    /// header and the sum lines say so, and no payout is marked on it until a run completes.
    bool lastRunCancelled() const { return m_lastRunCancelled; }

    /// The header of the last run (mark-up: <B>, </b>, <br>).
    QString headerText() const { return m_headerText; }
    /// The sums box: "Summen" before the first run, then the run's or the payout marking's lines.
    QStringList sumLines() const { return m_sumLines; }
    SettlementSums sums() const { return m_sums; }
    /// Orders of the last run's selection that were passed over because their commission record or
    /// (with a period chosen) their date cannot be read; they are neither listed nor paid out.
    int passedOverOrders() const { return m_passedOverOrders; }
    /// Auftraege.ID of every listed row, in the order the run listed them.
    QList<int> ListedOrderIDs();

    /// The grid's text of a PROVTEMP1 value of the current row (see SettlementDisplayText).
    QString DisplayText(DataSet &row, const QString &field, bool forHint) override;

    /// Marks the current row's order (or, with \p allRows, every listed order) as paid out or takes
    /// the mark back, and recomputes the net sums. It asks nothing: the window asks the user first,
    /// when payoutWouldMark(). With \p allRows and the option "Nur bezahlte Rechnungen auszahlen" ticked, rows whose
    /// invoice is not paid (ORGSTATUS != 4) are skipped, and orders already paid out keep their mark
    /// and note (when they were paid out); the single-row action never consults the option. Each
    /// order is found by its identity (ORGID) and read, changed and written in one transaction.
    /// An order is marked only while the list's selection still finds it holding what its row
    /// lists (representative, commissions, cancelled or not): one changed since is left alone and
    /// reported in payoutReport(). An order
    /// somebody else marked meanwhile keeps that mark and is not counted as this action's.
    /// An error stops the action, keeps what was written, updates the sum lines and is raised with
    /// a message that adds what was marked up to it (payoutReport() holds it as well).
    void SetPaidOut(bool value, bool allRows);
    /// What the last SetPaidOut marked itself (also when it failed part-way).
    const PayoutReport &payoutReport() const { return m_payoutReport; }
    /// True when SetPaidOut would go to work: a complete list with rows. Otherwise it does nothing
    /// or refuses the cancelled run's list, and a question before it would be in vain.
    bool payoutWouldMark();
    /// What the user is asked before every listed order is marked paid out.
    static QString PayAllQuestion() { return QStringLiteral("<B>Wirklich alles auf bezahlt setzen?"); }
    /// A test's view between listing and marking: \p hook runs when SetPaidOut starts marking,
    /// before its first order is read.
    void setBeforeMarkingHook(std::function<void()> hook) { m_beforeMarking = std::move(hook); }
    /// The caption of the single-row payout button for the current row ("Auszahlen" for an empty list).
    QString payoutButtonCaption();

Q_SIGNALS:
    /// Before the first order (position 0) and after every order of a run.
    void progress(int position, int count);
    /// The end of a run, also after an error or a cancel request.
    void runFinished();

private:
    /// The texts of an address, prepared by the working table's appender; null for no address.
    using AddressTexts = std::shared_ptr<const PreparedValues>;
    struct FieldMap;
    void fillAddressList();
    void runOrders(const QString &selectionInfo, int selection);
    /// Orders of the status selection without a readable date that the run would have listed.
    int countUndatedOrders(const std::function<bool(const TAdressExInfo &)> &listed);
    AddressTexts addressTexts(int adressId, const TableAppender &work);
    /// Appends the row of the current order and adds its commission to \p sums.
    void listCurrentOrder(TableAppender &work, int taxIndex, SettlementSums &sums);
    struct PayoutWriters;
    struct PayoutRow;
    struct StoredOrder;
    PayoutRow currentPayoutRow();
    void markAllRows(bool value, PayoutWriters &writers);
    /// \p batch's orders as the list's filter still finds them, by ID.
    QHash<int, StoredOrder> readOrders(const QList<PayoutRow> &batch);
    /// Marks \p row's order, found in \p orders (read again when its write finds it changed), and
    /// tells \p report what came of it.
    void markRow(const PayoutRow &row, bool value, bool allRows, PayoutWriters &writers, QHash<int, StoredOrder> orders,
                 PayoutReport &report);
    SettlementSums recomputeNetSums();

    Connection *m_connection = nullptr;
    TProvisionsTempInfo m_workTable;
    std::optional<Error> m_workTableError;
    Table m_orders;
    Table m_addresses;
    MemTable m_addressList;
    TAdressExInfo m_orderRecord;
    QList<int> m_entitledAdressIDs;
    QList<int> m_entitledTaxIndexes;
    std::unique_ptr<FieldMap> m_fields;
    QHash<int, AddressTexts> m_addressCache; ///< during a run: texts by address ID

    QString m_yearText;
    int m_periodIndex = 0;
    PayoutFilter m_payoutFilter = PayoutFilter::Open;
    bool m_onlyPaidInvoices = false;
    bool m_payOnlyPaidInvoices = true;

    bool m_runInProgress = false;
    bool m_cancelRequested = false;
    bool m_lastRunCancelled = false;
    QString m_headerText;
    QStringList m_sumLines{QStringLiteral("Summen")};
    SettlementSums m_sums;
    int m_passedOverOrders = 0;
    PayoutReport m_payoutReport;
    std::function<void()> m_beforeMarking;
};

} // namespace prov
