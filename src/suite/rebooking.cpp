// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/rebooking.h"

#include "calc/adressexinfo.h"
#include "calc/commissionjournal.h"
#include "calc/provisionsrulecache.h"
#include "store/connection.h"
#include "store/filterterm.h"
#include "store/table.h"
#include "suite/bookingstatements.h"
#include "suite/ordermodule.h"
#include "suite/suiteschema.h"
#include "util/amounts.h"

#include <QHash>
#include <optional>

namespace prov {

namespace {

// Documents read, computed and written together in one transaction, so that other writers wait
// at most for one such group.
constexpr int ChunkSize = 500;

// One document of a chunk: its identity and kind for writing, the totals as stored for comparing,
// the decoded stored record and its lines.
struct Document
{
    BookableOrder order;
    // as stored
    OrderTotals totals; ///< as stored
    TAdressExInfo record;
    QList<OrderLine> lines;
};

// Reads the whole article table once into a map from ID to GRUP; RebookPeriod calls it once per
// run, so group changes made during the run are not seen.
QHash<int, int> articleGroups(Connection &connection)
{
    QHash<int, int> groups;
    Table articles(&connection);
    articles.setTableName(QString::fromLatin1(ArtikelMainTableName));
    articles.open();
    const int id = articles.fieldIndex(QStringLiteral("ID"));
    const int group = articles.fieldIndex(QStringLiteral("GRUP"));
    for (articles.first(); !articles.eof(); articles.next())
        groups.insert(articles.value(id).toInt(), articles.value(group).toInt());
    return groups;
}

/// The lines of the documents (sorted by ID) in line order, read in one walk over their ID range.
void readLines(Table &positions, const QHash<int, int> &groups, QList<Document> &documents)
{
    // An empty chunk leaves the filter of the positions table as it was.
    if (documents.isEmpty())
        return;
    // Pointers into documents stay valid because the list is not resized in this function.
    QHash<int, Document *> byId;
    for (Document &document : documents)
        byId.insert(document.order.id, &document);
    QHash<int, QList<NumberedLine>> lines;
    const QString order = QStringLiteral("AUFTRAG_ID");
    // One filtered range from the first to the last ID relies on documents being in ascending ID
    // order, as the orders table is walked by its ID index. The range can hold documents not in
    // the chunk (skipped, paid out, another representative); the byId check passes them over.
    positions.setFilter(FilterTerm::compare(order, FilterNode::Op::GreaterEqual, documents.first().order.id)
                        && FilterTerm::compare(order, FilterNode::Op::LessEqual, documents.last().order.id));
    positions.setFiltered(true);
    const int orderField = positions.fieldIndex(QStringLiteral("AUFTRAG_ID"));
    for (positions.first(); !positions.eof(); positions.next()) {
        const int orderId = positions.value(orderField).toInt();
        if (!byId.contains(orderId))
            continue;
        NumberedLine entry = ReadOrderLineRow(positions);
        OrderLine &line = entry.line;
        const auto group = groups.constFind(line.ArticleID);
        // Only a positive article ID present in the map counts as found; otherwise the group is 0.
        line.ArticleFound = line.ArticleID > 0 && group != groups.constEnd();
        line.GroupNo = line.ArticleFound ? *group : 0;
        lines[orderId].append(entry);
    }
    // Documents without any line keep an empty list.
    for (auto it = lines.begin(); it != lines.end(); ++it)
        byId.value(it.key())->lines = InLineOrder(std::move(*it));
}

double mainCurrency(double amount, bool secondCurrency)
{
    // Amounts of documents in the second currency are converted so that every sum is in the main
    // currency.
    return secondCurrency ? FromAlternateCurrency(amount) : amount;
}

} // namespace

RebookSummary RebookPeriod(Connection &connection, const RebookSelection &selection,
                           const std::function<void(int, int)> &progress)
{
    // A dry run leaves the database exactly as it is: it installs no change triggers either.
    if (!selection.dryRun)
        PrepareRuleCache(connection);
    // Article groups are read once for the whole run.
    const QHash<int, int> groups = articleGroups(connection);

    Table orders(&connection);
    orders.setTableName(QString::fromLatin1(AuftraegeTableName));
    orders.open();
    orders.setIndexName(QStringLiteral("ID"));
    // Only the document kinds and statuses listed here, with a settlement date in the selected
    // period, are taken.
    orders.setFilter(FilterTerm::anyOf(QStringLiteral("POT"), {5, 1}) && FilterTerm::anyOf(QStringLiteral("STATUS"), {2, 4, 6})
                     && SettlementDateTerm(selection.period));
    orders.setFiltered(true);
    // Counted once before the loop; progress reports done against this total.
    const int total = orders.recordCount();
    const int idField = orders.fieldIndex(QStringLiteral("ID"));
    const int numberField = orders.fieldIndex(QStringLiteral("ID_ORDER"));
    const int recordField = orders.fieldIndex(QStringLiteral("EXTB"));
    const int potField = orders.fieldIndex(QStringLiteral("POT"));
    const int currencyField = orders.fieldIndex(QStringLiteral("DataGrid_DM"));
    const int netField = orders.fieldIndex(QStringLiteral("WW_NETTO"));
    const int taxField = orders.fieldIndex(QStringLiteral("MWST_BETRAG"));
    const int grossField = orders.fieldIndex(QStringLiteral("BRUTTO"));

    Table positions(&connection);
    positions.setTableName(QString::fromLatin1(AuftragsPositionenTableName));
    positions.open();
    positions.setIndexName(QStringLiteral("AUFTRAG_ID"));
    BookingStatements &statements = BookingStatements::of(connection);
    if (!selection.dryRun)
        statements.requireBookingFields();

    RebookSummary summary;
    int done = 0;
    if (progress)
        progress(0, total);
    orders.first();
    while (!orders.eof()) {
        // Read, computed and written in one transaction; a document paid out meanwhile is not overwritten.
        // A dry run writes nothing and takes no write lock: it works on a read-only connection.
        std::optional<Transaction> transaction;
        // One transaction per chunk: a failure loses at most the current chunk, and earlier chunks
        // stay committed.
        if (!selection.dryRun)
            transaction.emplace(connection);
        QList<Document> documents;
        for (int n = 0; n < ChunkSize && !orders.eof(); ++n, orders.next()) {
            // Counts every document looked at, including those skipped below, so done reaches
            // total.
            ++done;
            Document document;
            BookableOrder &order = document.order;
            const QVariant record = orders.value(recordField);
            // A null EXTB is told apart from stored bytes.
            order.recordStored = !record.isNull();
            order.storedRecord = orders.fieldByName(QStringLiteral("EXTB")).asBytes();
            // Whose record cannot be read cannot be told apart from a document without commission.
            if (!ReadStoredOrderExInfo(order.storedRecord, document.record)) {
                ++summary.passedOver;
                continue;
            }
            const int representative = document.record.VertreterID;
            // Documents without a representative, or of another one when one is selected, are
            // skipped without being counted.
            if (representative <= 0 || (selection.adressId != 0 && representative != selection.adressId))
                continue;
            // Checked inside the chunk's transaction, so a payout committed before it is seen and
            // not overwritten.
            if (document.record.Vertreter_Provision_IsClose) {
                ++summary.skippedPaidOut;
                continue;
            }
            order.number = orders.value(numberField).toInt();
            order.id = orders.value(idField).toInt();
            order.pot = orders.value(potField).toInt();
            order.secondCurrency = orders.value(currencyField).toBool();
            order.rowKey = orders.bookmark().key;
            document.totals = {orders.value(netField).toDouble(), orders.value(taxField).toDouble(),
                               orders.value(grossField).toDouble()};
            documents.append(std::move(document));
        }
        readLines(positions, groups, documents);
        // A dry run reads the rules through its own cache; otherwise the current shared rules of
        // the connection are taken. Both are taken anew for each chunk.
        const std::shared_ptr<ProvisionsRuleSource> rules = selection.dryRun
            ? std::make_shared<ProvisionsRuleCache>(connection)
            : CurrentRules(connection);
        QList<JournalChange> journalled;
        for (Document &document : documents) {
            // Computed on a copy so the stored record stays for comparing and for the journal.
            TAdressExInfo recomputed = document.record;
            const OrderTotals totals = CalculateOrderCommission(*rules, recomputed, document.order.pot, document.order.secondCurrency,
                                                                document.lines);
            // Before and after sums cover every recomputed document, unchanged ones too.
            RebookSums &sums = summary.byRepresentative[document.record.VertreterID];
            sums.name = document.record.Vertreter;
            sums.before += mainCurrency(document.record.Vertreter_Provision, document.order.secondCurrency);
            sums.after += mainCurrency(recomputed.Vertreter_Provision, document.order.secondCurrency);
            ++summary.recomputed;
            // Exact comparison of commission, commission info and all three totals; any difference
            // counts as changed and is written.
            const bool same = recomputed.Vertreter_Provision == document.record.Vertreter_Provision
                && recomputed.ProvisionsInfo == document.record.ProvisionsInfo && totals.Net == document.totals.Net
                && totals.Tax == document.totals.Tax && totals.Gross == document.totals.Gross;
            if (same) {
                ++summary.unchanged;
                continue;
            }
            ++summary.changed;
            // A dry run counts changes but writes nothing.
            if (selection.dryRun)
                continue;
            statements.writeBooking(document.order, PackOrderExInfo(recomputed, statements.packer()), totals);
            // Only a change of the commission amount is journalled; a document whose info or
            // totals alone changed is rewritten without a journal entry.
            if (recomputed.Vertreter_Provision != document.record.Vertreter_Provision)
                journalled.append(orderCommissionChange(JournalAction::Rebooked, document.order.number, document.record, recomputed));
        }
        summary.problems += rules->problems();
        // The journal entries are written in the same transaction as the bookings, before the
        // commit.
        appendToJournal(connection, journalled);
        if (transaction)
            transaction->commit();
        if (progress)
            progress(done, total);
    }
    return summary;
}

} // namespace prov
