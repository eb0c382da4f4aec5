// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/ordermodule.h"

#include "calc/adressexinfo.h"
#include "calc/provisionscalcorder.h"
#include "calc/provisionsrulecache.h"
#include "store/connection.h"
#include "store/table.h"
#include "suite/suiteschema.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/error.h"

#include <algorithm>

namespace prov {

namespace {

void findArticleGroup(Table &articles, OrderLine &line)
{
    line.ArticleFound = line.ArticleID > 0 && SeekKey(articles, QString::number(line.ArticleID), true);
    line.GroupNo = line.ArticleFound ? articles.fieldByName(QStringLiteral("GRUP")).asInteger() : 0;
}

/// Opens the order table on the invoice or credit note numbered \p idOrder; other document kinds
/// may carry the same number.
void openOrderNumbered(Table &orders, int idOrder)
{
    orders.setTableName(QString::fromLatin1(AuftraegeTableName));
    orders.open();
    orders.setIndexName(QStringLiteral("ID_ORDER"));
    if (!SeekKey(orders, QString::number(idOrder), true))
        throw Error(QStringLiteral("<B>Der Auftrag %1 ist nicht vorhanden.</B>").arg(idOrder));
    QList<Bookmark> bookable;
    for (; !orders.eof() && orders.fieldByName(QStringLiteral("ID_ORDER")).asInteger() == idOrder; orders.next()) {
        const int pot = orders.fieldByName(QStringLiteral("POT")).asInteger();
        if (pot == PotInvoice || pot == PotCreditNote)
            bookable.append(orders.bookmark());
    }
    if (bookable.isEmpty()) {
        throw Error(QStringLiteral("<B>Der Auftrag %1 wird nicht gebucht:</B><BR>Nur Rechnungen und Gutschriften "
                                   "tragen eine Provision.")
                        .arg(idOrder));
    }
    if (bookable.size() > 1) {
        throw Error(QStringLiteral("<B>Die Nummer %1 tragen mehrere Rechnungen oder Gutschriften;</B><BR>es wird "
                                   "nichts gebucht.")
                        .arg(idOrder));
    }
    orders.gotoBookmark(bookable.first());
}

} // namespace

NumberedLine ReadOrderLineRow(DataSet &positions)
{
    NumberedLine entry;
    entry.position = positions.fieldByName(QStringLiteral("POS")).asInteger();
    OrderLine &line = entry.line;
    line.ArticleID = positions.fieldByName(QStringLiteral("ART_ID")).asInteger();
    line.Quantity = positions.fieldByName(QStringLiteral("MENGE")).asFloat();
    line.Price = positions.fieldByName(QStringLiteral("PREIS")).asFloat();
    line.PurchasePrice = positions.fieldByName(QStringLiteral("EK")).asFloat();
    line.TaxPercent = positions.fieldByName(QStringLiteral("MWST")).asFloat();
    return entry;
}

QList<OrderLine> InLineOrder(QList<NumberedLine> numbered)
{
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const NumberedLine &a, const NumberedLine &b) { return a.position < b.position; });
    QList<OrderLine> lines;
    lines.reserve(numbered.size());
    for (const NumberedLine &entry : std::as_const(numbered))
        lines.append(entry.line);
    return lines;
}

QList<OrderLine> ReadOrderLines(Connection &connection, int orderID)
{
    Table articles(&connection);
    articles.setTableName(QString::fromLatin1(ArtikelMainTableName));
    articles.open();
    articles.setIndexName(QStringLiteral("ID"));

    Table positions(&connection);
    positions.setTableName(QString::fromLatin1(AuftragsPositionenTableName));
    positions.open();
    positions.setIndexName(QStringLiteral("AUFTRAG_ID"));
    QList<NumberedLine> numbered;
    if (SeekKey(positions, QString::number(orderID), true)) {
        for (; !positions.eof() && positions.fieldByName(QStringLiteral("AUFTRAG_ID")).asInteger() == orderID;
             positions.next()) {
            NumberedLine entry = ReadOrderLineRow(positions);
            findArticleGroup(articles, entry.line);
            numbered.append(entry);
        }
    }
    return InLineOrder(std::move(numbered));
}

TAdressExInfo ReadOrderRecord(Connection &connection, int idOrder)
{
    Table orders(&connection);
    openOrderNumbered(orders, idOrder);
    TAdressExInfo info;
    ReadOrderExInfo(orders, info);
    return info;
}

OrderTotals CalculateOrderCommission(ProvisionsRuleSource &rules, TAdressExInfo &info, int pot, bool secondCurrency,
                                     const QList<OrderLine> &lines)
{
    const OrderTotals totals = CalculateOrderTotals(lines);
    OrderPattern pattern{info, pot, secondCurrency, totals.Net};
    TProvisionsCalcOrder calculator(rules, pattern);
    ChargeOrderLines(calculator, pattern, lines);
    return totals;
}

TAdressExInfo bookOrder(Connection &connection, int idOrder, bool force)
{
    // What tells a rule change is installed outside the booking's transaction.
    PrepareRuleCache(connection);
    Transaction transaction(connection);
    Table orders(&connection);
    openOrderNumbered(orders, idOrder);
    RequireFields(orders, {QStringLiteral("EXTB"), QStringLiteral("WW_NETTO"), QStringLiteral("MWST_BETRAG"),
                           QStringLiteral("BRUTTO")});
    const int pot = orders.fieldByName(QStringLiteral("POT")).asInteger();

    TAdressExInfo info;
    if (!ReadOrderExInfo(orders, info) && !force) {
        throw Error(QStringLiteral("<B>Die Provisionsdaten des Auftrags %1 können nicht gelesen werden.</B><BR>Sie sind "
                                   "beschädigt; eine neue Buchung würde sie durch neue ersetzen.")
                        .arg(idOrder));
    }
    const bool paidOut = info.Vertreter_Provision_IsClose;
    if (paidOut && !force) {
        throw Error(QStringLiteral("<B>Die Provision des Auftrags %1 ist bereits ausgezahlt.</B><BR>Eine neue "
                                   "Buchung würde die Auszahlung zurücknehmen.")
                        .arg(idOrder));
    }

    const QList<OrderLine> lines = ReadOrderLines(connection, orders.fieldByName(QStringLiteral("ID")).asInteger());
    const OrderTotals totals = CalculateOrderCommission(*CurrentRules(connection), info, pot,
                                                        orders.fieldByName(QStringLiteral("DataGrid_DM")).asBoolean(), lines);
    // The calculation has taken the payout back; the note says so, as the payout marking would.
    if (paidOut) {
        info.ProvisionsPayInfo =
            DateToDisplayText(toDateTime(Clock::now().date())) + QStringLiteral(" ausgezahlt zurückgenommen");
    }

    orders.edit();
    WriteOrderExInfo(orders, info);
    orders.fieldByName(QStringLiteral("WW_NETTO")).setFloat(totals.Net);
    orders.fieldByName(QStringLiteral("MWST_BETRAG")).setFloat(totals.Tax);
    orders.fieldByName(QStringLiteral("BRUTTO")).setFloat(totals.Gross);
    orders.post();
    transaction.commit();
    return info;
}

} // namespace prov
