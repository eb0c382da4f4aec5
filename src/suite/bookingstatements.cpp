// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/bookingstatements.h"

#include "store/connection.h"
#include "store/fieldvalues.h"
#include "store/dialect.h"
#include "suite/ordermodule.h"
#include "suite/suiteschema.h"
#include "util/error.h"

namespace prov {

namespace {

const QString SessionKey = QStringLiteral("prov.bookingstatements");

/// A table as the catalog has it, with the fields a statement names looked up there: names in
/// SQL come from the catalog only.
class CatalogTable
{
public:
    CatalogTable(Connection &connection, const char *name) : m_name(QString::fromLatin1(name)), m_dialect(connection.dialect())
    {
        m_schema = connection.schema(m_name);
        if (!m_schema)
            throw Error(QStringLiteral("Die Tabelle %1 ist nicht vorhanden.").arg(m_name));
    }

    const FieldDefinition &field(const char *name) const
    {
        const int index = m_schema->fieldIndex(QString::fromLatin1(name));
        if (index < 0)
            throw Error(QStringLiteral("Die Tabelle %1 hat kein Feld %2.").arg(m_name, QString::fromLatin1(name)));
        return m_schema->fields.at(index);
    }
    QString column(const char *name) const { return m_dialect.quoteName(field(name).name); }
    QString selected(const char *name) const { return m_dialect.selectExpression(field(name)); }
    QString table() const { return m_dialect.quoteName(m_schema->name); }
    const QString &storedName() const { return m_schema->name; }

    /// The value of the column \p column of \p query as the dataset interface gives field \p name.
    QVariant value(const QSqlQuery &query, int column, const char *name) const
    {
        return m_dialect.fromEngineValue(field(name), query.value(column));
    }
    int integer(const QSqlQuery &query, int column, const char *name) const
    {
        return integerOfValue(field(name), value(query, column, name));
    }
    double number(const QSqlQuery &query, int column, const char *name) const
    {
        return floatOfValue(field(name), value(query, column, name));
    }
    QVariant bound(const char *name, const QVariant &value) const { return m_dialect.toEngineValue(field(name), value); }

private:
    QString m_name;
    const Dialect &m_dialect;
    const TableSchema *m_schema = nullptr;
};

/// Ends the statement's result on every way out: SQLite holds a read snapshot while one is open.
class FinishedAfterUse
{
public:
    explicit FinishedAfterUse(QSqlQuery &query) : m_query(query) {}
    ~FinishedAfterUse() { m_query.finish(); }
    FinishedAfterUse(const FinishedAfterUse &) = delete;
    FinishedAfterUse &operator=(const FinishedAfterUse &) = delete;

private:
    QSqlQuery &m_query;
};

} // namespace

BookingStatements &BookingStatements::of(Connection &connection)
{
    auto statements = std::static_pointer_cast<BookingStatements>(connection.sessionObject(SessionKey));
    if (!statements) {
        statements = std::make_shared<BookingStatements>(connection);
        connection.setSessionObject(SessionKey, statements);
    }
    return *statements;
}

BookingStatements::BookingStatements(Connection &connection) : m_connection(connection) {}

BookableOrder BookingStatements::readOrder(int idOrder, const TableChangeCounter::Probe &carry)
{
    const CatalogTable orders(m_connection, AuftraegeTableName);
    const bool carrying = !carry.expression.isEmpty();
    // Only an invoice's or credit note's record is read: other kinds may carry large ones.
    const QString sql = QStringLiteral("SELECT %1, %2, %3, CASE WHEN %4 = ? OR %4 = ? THEN %5 END%6 FROM %7 WHERE %8 = ? ORDER BY %9")
                            .arg(orders.selected("ID"), orders.selected("POT"), orders.selected("DataGrid_DM"),
                                 orders.column("POT"), orders.selected("EXTB"),
                                 carrying ? QStringLiteral(", ") + carry.expression : QString(), orders.table(),
                                 orders.column("ID_ORDER"), orders.column("ID"));
    QSqlQuery &query = m_statements.prepared(m_connection.database(), sql, true);
    const FinishedAfterUse finished(query);
    const QVariantList values = QVariantList{orders.bound("POT", PotInvoice), orders.bound("POT", PotCreditNote)}
        + carry.values + QVariantList{orders.bound("ID_ORDER", idOrder)};
    try {
        runPrepared(query, values);
    } catch (const Error &) {
        // What the carried column reads may be gone; the order is read without it then, where a
        // failed statement has not spoilt a transaction.
        if (!carrying || m_connection.inTransaction())
            throw;
        return readOrder(idOrder);
    }
    bool numbered = false;
    QList<BookableOrder> bookable;
    while (query.next()) {
        numbered = true;
        const int pot = orders.integer(query, 1, "POT");
        if (pot != PotInvoice && pot != PotCreditNote)
            continue;
        BookableOrder order;
        order.number = idOrder;
        order.rowKey = query.value(0);
        order.id = orders.integer(query, 0, "ID");
        order.pot = pot;
        order.secondCurrency = booleanOfValue(orders.field("DataGrid_DM"), orders.value(query, 2, "DataGrid_DM"));
        const QVariant record = orders.value(query, 3, "EXTB");
        order.storedRecord = bytesOfValue(orders.field("EXTB"), record);
        order.recordStored = !record.isNull();
        if (carrying)
            order.carried = query.value(4);
        bookable.append(order);
    }
    if (!numbered)
        throw Error(QStringLiteral("<B>Der Auftrag %1 ist nicht vorhanden.</B>").arg(idOrder));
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
    return bookable.first();
}

QList<OrderLine> BookingStatements::readLines(int orderID)
{
    const CatalogTable positions(m_connection, AuftragsPositionenTableName);
    const CatalogTable articles(m_connection, ArtikelMainTableName);
    // The article's ID tells that it exists, also when its group is empty.
    const QString article = QStringLiteral("(SELECT a.%1 FROM %2 a WHERE a.%3 = p.%4 LIMIT 1)");
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 p WHERE p.%10 = ? ORDER BY p.%11")
                            .arg(positions.selected("POS"), positions.selected("ART_ID"), positions.selected("MENGE"),
                                 positions.selected("PREIS"), positions.selected("EK"), positions.selected("MWST"),
                                 article.arg(articles.column("ID"), articles.table(), articles.column("ID"), positions.column("ART_ID")),
                                 article.arg(articles.selected("GRUP"), articles.table(), articles.column("ID"), positions.column("ART_ID")),
                                 positions.table())
                            .arg(positions.column("AUFTRAG_ID"), positions.column("ID"));
    QSqlQuery &query = m_statements.prepared(m_connection.database(), sql, true);
    const FinishedAfterUse finished(query);
    runPrepared(query, {positions.bound("AUFTRAG_ID", orderID)});
    QList<NumberedLine> numbered;
    while (query.next()) {
        NumberedLine entry;
        entry.position = positions.integer(query, 0, "POS");
        OrderLine &line = entry.line;
        line.ArticleID = positions.integer(query, 1, "ART_ID");
        line.Quantity = positions.number(query, 2, "MENGE");
        line.Price = positions.number(query, 3, "PREIS");
        line.PurchasePrice = positions.number(query, 4, "EK");
        line.TaxPercent = positions.number(query, 5, "MWST");
        line.ArticleFound = line.ArticleID > 0 && !query.value(6).isNull();
        line.GroupNo = line.ArticleFound ? articles.integer(query, 7, "GRUP") : 0;
        numbered.append(entry);
    }
    return InLineOrder(std::move(numbered));
}

void BookingStatements::requireBookingFields()
{
    if (m_writer)
        return;
    const QStringList fields{QStringLiteral("EXTB"), QStringLiteral("WW_NETTO"), QStringLiteral("MWST_BETRAG"), QStringLiteral("BRUTTO")};
    const QString table = QString::fromLatin1(AuftraegeTableName);
    m_guardedWriter = std::make_unique<TableUpdater>(m_connection, table, fields, QStringLiteral("EXTB"));
    m_writer = std::make_unique<TableUpdater>(m_connection, table, fields);
}

void BookingStatements::writeBooking(const BookableOrder &order, const std::optional<QByteArray> &packedRecord,
                                     const OrderTotals &totals)
{
    requireBookingFields();
    // A record that cannot be packed stays as it is.
    const QVariantList values{packedRecord ? *packedRecord : order.storedRecord, totals.Net, totals.Tax, totals.Gross};
    const bool written = order.recordStored ? m_guardedWriter->update(order.rowKey, values, order.storedRecord)
                                            : m_writer->update(order.rowKey, values);
    if (!written) {
        throw Error(QStringLiteral("<B>Der Auftrag %1 wurde inzwischen von einem anderen Benutzer geändert oder gelöscht."
                                   "</B><BR>Es wurde nichts gebucht; bitte buchen Sie ihn erneut.")
                        .arg(order.number));
    }
}

} // namespace prov
