// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/demodocuments.h"

#include "calc/adressexinfo.h"
#include "calc/provisionscalcorder.h"
#include "store/blobpacker.h"
#include "suite/bulkwriter.h"
#include "suite/demomasterdata.h"
#include "suite/demorandom.h"
#include "suite/demovocabulary.h"
#include "suite/ordercalculation.h"
#include "suite/suiteschema.h"
#include "util/amounts.h"
#include "util/dates.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <vector>

namespace prov::demo {

namespace {

// Document index i gets the order number FirstOrderNumber + i and the row ID i + 1.
constexpr int FirstOrderNumber = 10001;
// A run is both the unit of work made on a worker thread and the unit of the per-run random
// stream.
constexpr int DocumentsPerRun = 2000;
constexpr int DaysOfHistory = 3 * 365;

// Rounds to whole cents: 7.4925 becomes 749.25 cents, which rounds to 749 and gives 7.49.
double toCents(double amount)
{
    return std::round(amount * 100) / 100;
}

struct DocumentLine
{
    OrderLine line;
    QString text;
};

/// The lines of one document, prices in the document's currency.
QList<DocumentLine> randomLines(DemoRandom &random, const Catalog &catalog, bool secondCurrency)
{
    QList<DocumentLine> lines;
    const int count = 1 + random.below(6);
    for (int i = 0; i < count; ++i) {
        DocumentLine entry;
        OrderLine &line = entry.line;
        const double roll = random.unit();
        // About 2% of lines are a shipping flat rate with no article, and about 0.5% name the
        // deleted article; neither case sets ArticleFound or GroupNo.
        if (roll < 0.02) {
            entry.text = QStringLiteral("Versandkostenpauschale");
            line.Quantity = 1;
            line.Price = 6.90;
            line.TaxPercent = 19;
        } else if (roll < 0.025) {
            entry.text = QStringLiteral("Restposten (Artikel ausgelistet)");
            line.ArticleID = catalog.deletedArticleId;
            line.Quantity = random.between(1, 5);
            line.Price = 9.90;
            line.PurchasePrice = 4.95;
            line.TaxPercent = 19;
        } else {
            const Article &article = random.pick(catalog.articles);
            entry.text = article.shortText;
            line.ArticleID = article.id;
            line.ArticleFound = true;
            line.GroupNo = article.group;
            // An article with no purchase price that sells above 15 is billed in half hours: a
            // draw of 7 becomes 3.5.
            if (article.purchasePrice == 0 && article.salesPrice > 15)
                line.Quantity = random.between(1, 16) / 2.0; // hours
            else if (article.salesPrice < 5)
                line.Quantity = random.between(5, 100);
            else
                line.Quantity = random.between(1, 12);
            // About 20% of lines get 10% off, and about 20% of the others get 5% off.
            const double discount = random.chance(0.2) ? 0.9 : random.chance(0.2) ? 0.95 : 1.0;
            line.Price = article.salesPrice * discount;
            // Clearance sales below the purchase price happen now and then.
            if (article.purchasePrice > 0 && random.chance(0.015))
                line.Price = article.purchasePrice * 0.85;
            line.PurchasePrice = article.purchasePrice;
            line.TaxPercent = article.taxRate;
        }
        // The currency rate is applied after the discount and rounding comes last, so the stored
        // price is already in cents of the document's currency.
        line.Price = toCents(secondCurrency ? line.Price * SecondCurrencyRate : line.Price);
        lines.append(entry);
    }
    return lines;
}

int randomStatus(DemoRandom &random, int age)
{
    const double roll = random.unit();
    // Documents older than 60 days are mostly settled (90% paid), while newer ones are mostly
    // still unpaid (65%).
    if (age > 60)
        return roll < 0.90 ? StatusPaid : roll < 0.94 ? StatusUnpaid : StatusCancelled;
    return roll < 0.65 ? StatusUnpaid : roll < 0.95 ? StatusPaid : StatusCancelled;
}

QDate quarterStart(const QDate &date)
{
    // For August (month 8), (8 - 1) / 3 * 3 + 1 gives 7, so the quarter starts on 1 July.
    return QDate(date.year(), (date.month() - 1) / 3 * 3 + 1, 1);
}

/// The order module's own part of the record.
void fillOrderPart(DemoRandom &random, TAdressExInfo &info, const Customer &customer, int pot)
{
    // -1 appears three times, so it is drawn about 3 times in 8.
    static const QList<int> conditions = {-1, -1, -1, 0, 1, 2, 3, 7};
    info.ZZDays = random.chance(0.7) ? 30 : 14;
    if (random.chance(0.3)) {
        info.SkontoProz = 2;
        info.SkontoDay = 10;
    }
    info.Default_Worker = random.pick(officeWorkers());
    info.SuperLayoutname = pot == PotCreditNote ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung Standard");
    info.ZConditionIndex = random.pick(conditions);
    if (random.chance(0.3))
        info.ForeDoc = QStringLiteral("Lieferschein %1").arg(random.between(1000, 99999));
    if (random.chance(0.05)) {
        info.Lieferanschrift.Lines[0] = customer.name;
        info.Lieferanschrift.Lines[1] = QStringLiteral("Warenannahme Tor %1").arg(random.between(1, 4));
        info.Lieferanschrift.Lines[2] = random.pick(streets()) + QStringLiteral(" 2");
        info.Lieferanschrift.Country = customer.swiss ? QStringLiteral("SCHWEIZ") : QStringLiteral("DEUTSCHLAND");
    }
}

/// The rows of a run of consecutive documents, ready to be written.
struct DocumentRows
{
    QList<QVariantList> orders;
    QList<QVariantList> lines;
};

/// Makes runs of documents: the calculation, the record and its packing. It does not touch the
/// database, so runs are made on other threads while the last one is written. Every run draws from
/// its own stream of chance, so the documents do not depend on which thread made them when.
class DocumentFactory
{
public:
    DocumentFactory(DemoRandom &random, const Catalog &catalog, ProvisionsRuleSource &rules, const QDate &today,
                    int count)
        : m_catalog(catalog), m_rules(rules), m_today(today), m_currentQuarter(quarterStart(today))
    {
        m_ages.resize(size_t(qMax(count, 0)));
        for (int &age : m_ages)
            age = random.below(DaysOfHistory);
        // Sorting the ages in descending order makes the dates rise with the index: index 0 is the
        // oldest document and gets the lowest order number.
        std::sort(m_ages.begin(), m_ages.end(), std::greater<int>());
        // The run seed is drawn only after all the ages, so the caller's stream is used on this
        // thread alone, before any run starts.
        m_runSeed = random.next();
    }

    /// Documents \p first .. \p first + \p count - 1; \p first is a multiple of DocumentsPerRun.
    DocumentRows make(int first, int count) const
    {
        // Each run's stream depends only on the seed and the run number, so a run yields the same
        // documents on any thread and in any order; that is why first must be a multiple of
        // DocumentsPerRun.
        RunState state(m_runSeed, std::uint32_t(first / DocumentsPerRun));
        DocumentRows rows;
        rows.orders.reserve(count);
        for (int i = first; i < first + count; ++i)
            makeDocument(i, state, rows);
        return rows;
    }

private:
    struct RunState
    {
        // The record and the packer are reused for every document of the run and are never shared
        // with another run's thread.
        RunState(std::uint32_t seed, std::uint32_t run) : random(seed, run) {}
        DemoRandom random;
        TAdressExInfo info;
        BlobPacker packer;
    };

    void makeDocument(int index, RunState &state, DocumentRows &rows) const
    {
        DemoRandom &random = state.random;
        const int age = m_ages[size_t(index)];
        const QDate date = m_today.addDays(-age);
        const Customer &customer = random.pick(m_catalog.customers);
        const int pot = random.chance(0.08) ? PotCreditNote : PotInvoice;
        const bool secondCurrency = customer.swiss;

        TAdressExInfo &info = state.info;
        // The reused record is cleared so that no field carries over from the previous document.
        info.Clear();
        fillOrderPart(random, info, customer, pot);
        // About 4% of documents have no representative (-1), which leaves Vertreter and
        // VertreterID unset.
        const int representative = random.chance(0.04) ? -1 : customer.representative;
        if (representative >= 0) {
            const Representative &agent = m_catalog.representatives.at(representative);
            info.Vertreter = agent.name;
            info.VertreterID = agent.addressId;
            // The former representative without rules is paid by fixed order commissions.
            const bool withoutRules = representative == m_catalog.representatives.size() - 1;
            // Documents of the last representative get a fixed commission half the time, and those
            // of any other about 3% of the time.
            if (random.chance(withoutRules ? 0.5 : 0.03))
                info.Vertreter_DirectProvsion = random.amount(20, 150);
        }

        const QList<DocumentLine> documentLines = randomLines(random, m_catalog, secondCurrency);
        QList<OrderLine> lines;
        lines.reserve(documentLines.size());
        for (const DocumentLine &entry : documentLines)
            lines.append(entry.line);
        const OrderTotals totals = CalculateOrderTotals(lines);
        OrderPattern pattern{info, pot, secondCurrency, totals.Net};
        {
            TProvisionsCalcOrder calculator(m_rules, pattern);
            ChargeOrderLines(calculator, pattern, lines);
        }

        const int status = randomStatus(random, age);
        // Only paid documents with a representative, dated before the current quarter, are marked
        // as paid out.
        if (info.VertreterID > 0 && status == StatusPaid && date < m_currentQuarter)
            markPaidOut(random, info, date);

        const int id = index + 1;
        // The values follow the column list of the orders writer in writeDocuments, one for one.
        rows.orders.append({id, FirstOrderNumber + index, toDateTime(date), pot, status, customer.id, customer.name,
                            secondCurrency, state.packer.pack(info.SaveToStream(true)),
                            pot == PotCreditNote ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung"),
                            totals.Net, totals.Tax, totals.Gross});
        for (int position = 0; position < documentLines.size(); ++position) {
            const DocumentLine &entry = documentLines.at(position);
            // POS counts from 1 in the order the lines were drawn, and AUFTRAG_ID is the order's
            // row ID.
            rows.lines.append({id, position + 1, entry.line.ArticleID, entry.text, entry.line.Quantity,
                               entry.line.Price, entry.line.PurchasePrice, entry.line.TaxPercent});
        }
    }

    /// As the payout marking of the settlement after the quarter of \p date.
    void markPaidOut(DemoRandom &random, TAdressExInfo &info, const QDate &date) const
    {
        // The payout falls on the tenth day after the document's quarter ends, but never after
        // today: a February date gives 1 January plus three months plus nine days, that is 10
        // April.
        const QDate payday = std::min(quarterStart(date).addMonths(3).addDays(9), m_today);
        info.Vertreter_Provision_IsClose = true;
        info.ProvisionsPayInfo = DateToDisplayText(toDateTime(payday)) + QStringLiteral(" ausgezahlt");
        // About 2% of payouts are withdrawn five days later (again never after today), which
        // leaves the commission open.
        if (random.chance(0.02)) {
            info.Vertreter_Provision_IsClose = false;
            info.ProvisionsPayInfo = DateToDisplayText(toDateTime(std::min(payday.addDays(5), m_today)))
                + QStringLiteral(" ausgezahlt zurückgenommen");
        }
    }

    const Catalog &m_catalog;
    ProvisionsRuleSource &m_rules; ///< only read, from several threads
    QDate m_today;
    QDate m_currentQuarter;
    std::vector<int> m_ages;
    std::uint32_t m_runSeed = 0;
};

} // namespace

qint64 writeDocuments(Connection &connection, DemoRandom &random, const Catalog &catalog, ProvisionsRuleSource &rules,
                      int count, const QDate &today, const std::function<void(int)> &progress)
{
    DocumentFactory factory(random, catalog, rules, today, count);
    BulkWriter orders(connection, QString::fromLatin1(AuftraegeTableName),
                      {QStringLiteral("ID"), QStringLiteral("ID_ORDER"), QStringLiteral("DATE"), QStringLiteral("POT"),
                       QStringLiteral("STATUS"), QStringLiteral("AdressID"), QStringLiteral("Adressname"),
                       QStringLiteral("DataGrid_DM"), QStringLiteral("EXTB"), QStringLiteral("PrintName"),
                       QStringLiteral("WW_NETTO"), QStringLiteral("MWST_BETRAG"), QStringLiteral("BRUTTO")});
    BulkWriter lines(connection, QString::fromLatin1(AuftragsPositionenTableName),
                     {QStringLiteral("AUFTRAG_ID"), QStringLiteral("POS"), QStringLiteral("ART_ID"), QStringLiteral("BZ"),
                      QStringLiteral("MENGE"), QStringLiteral("PREIS"), QStringLiteral("EK"), QStringLiteral("MWST")});

    // The database connection belongs to this thread; the next runs are made on two others
    // meanwhile, and written in their order.
    constexpr int RunsAhead = 2;
    // Futures are waited on in the order they were started, so runs are written in document order
    // whichever thread finishes first.
    std::deque<std::future<DocumentRows>> pending;
    int nextRun = 0;
    // Runs start at multiples of DocumentsPerRun, and the last one takes what is left: a count of
    // 4500 gives runs at 0, 2000 and 4000 with 2000, 2000 and 500 documents.
    const auto startRun = [&] {
        if (nextRun >= count)
            return;
        const int first = nextRun;
        nextRun += DocumentsPerRun;
        // The factory is captured by reference; it outlives pending, which is declared after it
        // and so destroyed first, and a future from std::async waits for its task when destroyed.
        pending.push_back(std::async(std::launch::async, [&factory, first, count] {
            return factory.make(first, std::min(DocumentsPerRun, count - first));
        }));
    };
    for (int run = 0; run < RunsAhead; ++run)
        startRun();
    qint64 lineCount = 0;
    int written = 0;
    while (!pending.empty()) {
        // Taking the oldest run before starting the next keeps at most RunsAhead runs being made
        // while this thread writes.
        const DocumentRows rows = pending.front().get();
        pending.pop_front();
        startRun();
        // Each run's orders are passed before its lines; the two writers buffer and flush on their
        // own.
        for (const QVariantList &row : rows.orders)
            orders.addRow(row);
        for (const QVariantList &row : rows.lines)
            lines.addRow(row);
        lineCount += rows.lines.size();
        written += int(rows.orders.size());
        if (progress)
            progress(written);
    }
    // finish() writes what is still buffered and lets the engine's automatic values follow the
    // explicitly written IDs.
    orders.finish();
    lines.finish();
    return lineCount;
}

} // namespace prov::demo
