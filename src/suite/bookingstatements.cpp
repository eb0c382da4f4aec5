// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "suite/bookingstatements.h"

#include "store/connection.h"
#include "store/fieldvalues.h"
#include "store/dialect.h"
#include "store/preparedstatement.h"
#include "suite/ordermodule.h"
#include "suite/suiteschema.h"
#include "util/error.h"

namespace prov {

namespace {

/// A table as the catalog has it, with the fields a statement names looked up there: names in
/// SQL come from the catalog only. Keeps its own copy of the table's definition.
class CatalogTable
{
public:
    /// \p alias qualifies the columns, for statements that join tables.
    CatalogTable(Connection &connection, const char *name, QString alias)
        : m_name(QString::fromLatin1(name)), m_alias(std::move(alias)), m_dialect(connection.dialect())
    {
        const TableSchema *schema = connection.schema(m_name);
        if (!schema)
            throw Error(QStringLiteral("Die Tabelle %1 ist nicht vorhanden.").arg(m_name));
        m_schema = *schema;
    }

    const FieldDefinition &field(const char *name) const
    {
        const int index = m_schema.fieldIndex(QString::fromLatin1(name));
        if (index < 0)
            throw Error(QStringLiteral("Die Tabelle %1 hat kein Feld %2.").arg(m_name, QString::fromLatin1(name)));
        return m_schema.fields.at(index);
    }
    QString column(const char *name) const { return m_dialect.qualifiedName(field(name), m_alias); }
    QString selected(const char *name) const { return m_dialect.selectExpression(field(name), m_alias); }
    /// The table with its alias, for a FROM clause.
    QString table() const { return m_dialect.quoteName(m_schema.name) + QLatin1Char(' ') + m_alias; }
    const Dialect &dialect() const { return m_dialect; }

private:
    QString m_name;
    QString m_alias;
    const Dialect &m_dialect;
    TableSchema m_schema;
};

/// A field of a catalog table, as statements bind it and as the dataset interface gives it.
class CatalogField
{
public:
    CatalogField(const CatalogTable &table, const char *name) : m_field(table.field(name)), m_dialect(table.dialect()) {}

    QVariant value(const PreparedStatement &row, int column) const { return m_dialect.fromEngineValue(m_field, row.value(column)); }
    int integer(const PreparedStatement &row, int column) const { return integerOfValue(m_field, value(row, column)); }
    double number(const PreparedStatement &row, int column) const { return floatOfValue(m_field, value(row, column)); }
    bool boolean(const PreparedStatement &row, int column) const { return booleanOfValue(m_field, value(row, column)); }
    QByteArray bytes(const QVariant &value) const { return bytesOfValue(m_field, value); }
    QVariant bound(const QVariant &value) const { return m_dialect.toEngineValue(m_field, value); }

private:
    FieldDefinition m_field;
    const Dialect &m_dialect;
};

/// The columns of an order line (the line's ID, NULL where a row holds none, then its fields and
/// its article's ID and group, both NULL when the article is missing), as the lines read alone and
/// the order read that brings its lines along select and read them.
class LineColumns
{
public:
    explicit LineColumns(Connection &connection)
        : m_positions(connection, AuftragsPositionenTableName, QStringLiteral("p")),
          m_articles(connection, ArtikelMainTableName, QStringLiteral("a")), m_position(m_positions, "POS"),
          m_article(m_positions, "ART_ID"), m_quantity(m_positions, "MENGE"), m_price(m_positions, "PREIS"),
          m_purchasePrice(m_positions, "EK"), m_tax(m_positions, "MWST"), m_group(m_articles, "GRUP"),
          m_order(m_positions, "AUFTRAG_ID")
    {
    }

    const CatalogTable &positions() const { return m_positions; }
    const CatalogField &order() const { return m_order; }

    QString selected() const
    {
        // The article's ID tells that it exists, also when its group is empty.
        const QString article = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = %4 LIMIT 1)");
        return QStringList{m_positions.selected("ID"), m_positions.selected("POS"), m_positions.selected("ART_ID"),
                           m_positions.selected("MENGE"), m_positions.selected("PREIS"), m_positions.selected("EK"),
                           m_positions.selected("MWST"),
                           article.arg(m_articles.column("ID"), m_articles.table(), m_articles.column("ID"), m_positions.column("ART_ID")),
                           article.arg(m_articles.selected("GRUP"), m_articles.table(), m_articles.column("ID"), m_positions.column("ART_ID"))}
            .join(QLatin1String(", "));
    }

    /// The line in the columns from \p first on; std::nullopt where the row holds none.
    std::optional<NumberedLine> read(const PreparedStatement &row, int first) const
    {
        if (row.value(first).isNull())
            return std::nullopt;
        NumberedLine entry;
        entry.position = m_position.integer(row, first + 1);
        OrderLine &line = entry.line;
        line.ArticleID = m_article.integer(row, first + 2);
        line.Quantity = m_quantity.number(row, first + 3);
        line.Price = m_price.number(row, first + 4);
        line.PurchasePrice = m_purchasePrice.number(row, first + 5);
        line.TaxPercent = m_tax.number(row, first + 6);
        line.ArticleFound = line.ArticleID > 0 && !row.value(first + 7).isNull();
        line.GroupNo = line.ArticleFound ? m_group.integer(row, first + 8) : 0;
        return entry;
    }

private:
    CatalogTable m_positions;
    CatalogTable m_articles;
    CatalogField m_position, m_article, m_quantity, m_price, m_purchasePrice, m_tax, m_group, m_order;
};

} // namespace

BookingStatements &BookingStatements::of(Connection &connection)
{
    return connection.sessionObject<BookingStatements>();
}

/// What the reads of a connection select and how they read it, looked up in the catalog once.
struct BookingStatements::Reading
{
    explicit Reading(Connection &connection)
        : orders(connection, AuftraegeTableName, QStringLiteral("o")),
          first(connection, AuftraegeTableName, QStringLiteral("b")), lines(connection), id(orders, "ID"),
          pot(orders, "POT"), secondCurrency(orders, "DataGrid_DM"), record(orders, "EXTB"), number(orders, "ID_ORDER")
    {
        linesSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                       .arg(lines.selected(), lines.positions().table(), lines.positions().column("AUFTRAG_ID"),
                            lines.positions().column("ID"));
    }

    /// The order read, with \p carried as one more column where it is not empty.
    const QString &orderSql(const QString &carried)
    {
        QString &sql = orderSqlCarrying[carried];
        if (!sql.isEmpty())
            return sql;
        // One statement brings the lines along: those of the first invoice or credit note of the
        // number, found by their own index whatever plan the engine makes. Only an invoice's or
        // credit note's record is read (other kinds may carry large ones), and only in its first row.
        const QString bookable = QStringLiteral("(%1 = ? OR %1 = ?)");
        sql = QStringLiteral("SELECT %1, %2, %3, CASE WHEN %4 AND ROW_NUMBER() OVER (PARTITION BY %5 ORDER BY %6) = 1 THEN %7 END%8, %9 "
                             "FROM %10 LEFT JOIN %11 ON %12 = %5 AND %12 = (SELECT MIN(%13) FROM %14 WHERE %15 = ? AND %16) "
                             "WHERE %17 = ? ORDER BY %5, %6")
                  .arg(orders.selected("ID"), orders.selected("POT"), orders.selected("DataGrid_DM"), bookable.arg(orders.column("POT")),
                       orders.column("ID"), lines.positions().column("ID"), orders.selected("EXTB"),
                       carried.isEmpty() ? QString() : QStringLiteral(", ") + carried, lines.selected())
                  .arg(orders.table(), lines.positions().table(), lines.positions().column("AUFTRAG_ID"), first.column("ID"),
                       first.table(), first.column("ID_ORDER"), bookable.arg(first.column("POT")), orders.column("ID_ORDER"));
        return sql;
    }

    CatalogTable orders;
    CatalogTable first;
    LineColumns lines;
    CatalogField id, pot, secondCurrency, record, number;
    QString linesSql;
    QHash<QString, QString> orderSqlCarrying;
};

BookingStatements::BookingStatements(Connection &connection) : m_connection(connection) {}

BookingStatements::~BookingStatements() = default;

BookingStatements::Reading &BookingStatements::reading()
{
    if (!m_reading)
        m_reading = std::make_unique<Reading>(m_connection);
    return *m_reading;
}

PreparedStatement &BookingStatements::statement(const QString &sql)
{
    std::unique_ptr<PreparedStatement> &prepared = m_statements[sql];
    if (!prepared)
        prepared = PreparedStatement::prepare(m_connection, sql);
    return *prepared;
}

BookableOrder BookingStatements::readOrder(int idOrder, const TableChangeCounter::Probe &carry)
{
    Reading &reading = this->reading();
    const bool carrying = !carry.expression.isEmpty();
    const int firstLineColumn = carrying ? 5 : 4;
    PreparedStatement &query = statement(reading.orderSql(carry.expression));
    const FinishedAfterUse finished(query);
    const QVariant invoice = reading.pot.bound(PotInvoice);
    const QVariant creditNote = reading.pot.bound(PotCreditNote);
    const QVariant number = reading.number.bound(idOrder);
    const QVariantList values = QVariantList{invoice, creditNote} + carry.values + QVariantList{number, invoice, creditNote, number};
    try {
        query.run(values);
    } catch (const Error &) {
        // What the carried column reads may be gone; the order is read without it then, where a
        // failed statement has not spoilt a transaction.
        if (!carrying || (m_connection.inTransaction() && m_connection.dialect().failedStatementSpoilsTransaction()))
            throw;
        return readOrder(idOrder);
    }
    bool numbered = false;
    QList<BookableOrder> found;
    QList<QList<NumberedLine>> foundLines;
    while (query.next()) {
        numbered = true;
        const int pot = reading.pot.integer(query, 1);
        if (pot != PotInvoice && pot != PotCreditNote)
            continue;
        const QVariant rowKey = query.value(0);
        if (found.isEmpty() || found.last().rowKey != rowKey) {
            BookableOrder order;
            order.number = idOrder;
            order.rowKey = rowKey;
            order.id = reading.id.integer(query, 0);
            order.pot = pot;
            order.secondCurrency = reading.secondCurrency.boolean(query, 2);
            const QVariant record = reading.record.value(query, 3);
            order.storedRecord = reading.record.bytes(record);
            order.recordStored = !record.isNull();
            if (carrying)
                order.carried = query.value(4);
            found.append(order);
            foundLines.append(QList<NumberedLine>());
        }
        if (std::optional<NumberedLine> line = reading.lines.read(query, firstLineColumn))
            foundLines.last().append(*line);
    }
    if (!numbered)
        throw Error(QStringLiteral("<B>Der Auftrag %1 ist nicht vorhanden.</B>").arg(idOrder));
    if (found.isEmpty()) {
        throw Error(QStringLiteral("<B>Der Auftrag %1 wird nicht gebucht:</B><BR>Nur Rechnungen und Gutschriften "
                                   "tragen eine Provision.")
                        .arg(idOrder));
    }
    if (found.size() > 1) {
        throw Error(QStringLiteral("<B>Die Nummer %1 tragen mehrere Rechnungen oder Gutschriften;</B><BR>es wird "
                                   "nichts gebucht.")
                        .arg(idOrder));
    }
    found.first().lines = InLineOrder(std::move(foundLines.first()));
    return found.first();
}

QList<OrderLine> BookingStatements::readLines(int orderID)
{
    Reading &reading = this->reading();
    PreparedStatement &query = statement(reading.linesSql);
    const FinishedAfterUse finished(query);
    query.run({reading.lines.order().bound(orderID)});
    QList<NumberedLine> numbered;
    while (query.next()) {
        if (std::optional<NumberedLine> line = reading.lines.read(query, 0))
            numbered.append(*line);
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
