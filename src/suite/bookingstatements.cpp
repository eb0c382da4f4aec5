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
    /// \p alias qualifies the columns, for statements that join tables.
    CatalogTable(Connection &connection, const char *name, QString alias)
        : m_name(QString::fromLatin1(name)), m_alias(std::move(alias)), m_dialect(connection.dialect())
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
    QString column(const char *name) const { return m_dialect.qualifiedName(field(name), m_alias); }
    QString selected(const char *name) const { return m_dialect.selectExpression(field(name), m_alias); }
    /// The table with its alias, for a FROM clause.
    QString table() const { return m_dialect.quoteName(m_schema->name) + QLatin1Char(' ') + m_alias; }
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
    QString m_alias;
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

/// The columns of an order line (the line's ID, NULL where a row holds none, then its fields and
/// its article's ID and group, both NULL when the article is missing), as the lines read alone and
/// the order read that brings its lines along select and read them.
class LineColumns
{
public:
    explicit LineColumns(Connection &connection)
        : m_positions(connection, AuftragsPositionenTableName, QStringLiteral("p")),
          m_articles(connection, ArtikelMainTableName, QStringLiteral("a"))
    {
    }

    const CatalogTable &positions() const { return m_positions; }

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
    std::optional<NumberedLine> read(const QSqlQuery &query, int first) const
    {
        if (query.value(first).isNull())
            return std::nullopt;
        NumberedLine entry;
        entry.position = m_positions.integer(query, first + 1, "POS");
        OrderLine &line = entry.line;
        line.ArticleID = m_positions.integer(query, first + 2, "ART_ID");
        line.Quantity = m_positions.number(query, first + 3, "MENGE");
        line.Price = m_positions.number(query, first + 4, "PREIS");
        line.PurchasePrice = m_positions.number(query, first + 5, "EK");
        line.TaxPercent = m_positions.number(query, first + 6, "MWST");
        line.ArticleFound = line.ArticleID > 0 && !query.value(first + 7).isNull();
        line.GroupNo = line.ArticleFound ? m_articles.integer(query, first + 8, "GRUP") : 0;
        return entry;
    }

private:
    CatalogTable m_positions;
    CatalogTable m_articles;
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
    const CatalogTable orders(m_connection, AuftraegeTableName, QStringLiteral("o"));
    const LineColumns lines(m_connection);
    const bool carrying = !carry.expression.isEmpty();
    const int firstLineColumn = carrying ? 5 : 4;
    const CatalogTable first(m_connection, AuftraegeTableName, QStringLiteral("b"));
    // One statement brings the lines along: those of the first invoice or credit note of the
    // number, found by their own index whatever plan the engine makes. Only an invoice's or credit
    // note's record is read (other kinds may carry large ones), and only in its first row.
    const QString bookable = QStringLiteral("(%1 = ? OR %1 = ?)");
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, CASE WHEN %4 AND ROW_NUMBER() OVER (PARTITION BY %5 ORDER BY %6) = 1 THEN %7 END%8, %9 "
                       "FROM %10 LEFT JOIN %11 ON %12 = %5 AND %12 = (SELECT MIN(%13) FROM %14 WHERE %15 = ? AND %16) "
                       "WHERE %17 = ? ORDER BY %5, %6")
            .arg(orders.selected("ID"), orders.selected("POT"), orders.selected("DataGrid_DM"), bookable.arg(orders.column("POT")),
                 orders.column("ID"), lines.positions().column("ID"), orders.selected("EXTB"),
                 carrying ? QStringLiteral(", ") + carry.expression : QString(), lines.selected())
            .arg(orders.table(), lines.positions().table(), lines.positions().column("AUFTRAG_ID"), first.column("ID"),
                 first.table(), first.column("ID_ORDER"), bookable.arg(first.column("POT")), orders.column("ID_ORDER"));
    QSqlQuery &query = m_statements.prepared(m_connection.database(), sql, true);
    const FinishedAfterUse finished(query);
    const QVariant invoice = orders.bound("POT", PotInvoice);
    const QVariant creditNote = orders.bound("POT", PotCreditNote);
    const QVariant number = orders.bound("ID_ORDER", idOrder);
    const QVariantList values = QVariantList{invoice, creditNote} + carry.values + QVariantList{number, invoice, creditNote, number};
    try {
        runPrepared(query, values);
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
        const int pot = orders.integer(query, 1, "POT");
        if (pot != PotInvoice && pot != PotCreditNote)
            continue;
        const QVariant rowKey = query.value(0);
        if (found.isEmpty() || found.last().rowKey != rowKey) {
            BookableOrder order;
            order.number = idOrder;
            order.rowKey = rowKey;
            order.id = orders.integer(query, 0, "ID");
            order.pot = pot;
            order.secondCurrency = booleanOfValue(orders.field("DataGrid_DM"), orders.value(query, 2, "DataGrid_DM"));
            const QVariant record = orders.value(query, 3, "EXTB");
            order.storedRecord = bytesOfValue(orders.field("EXTB"), record);
            order.recordStored = !record.isNull();
            if (carrying)
                order.carried = query.value(4);
            found.append(order);
            foundLines.append(QList<NumberedLine>());
        }
        if (std::optional<NumberedLine> line = lines.read(query, firstLineColumn))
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
    const LineColumns lines(m_connection);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                            .arg(lines.selected(), lines.positions().table(), lines.positions().column("AUFTRAG_ID"),
                                 lines.positions().column("ID"));
    QSqlQuery &query = m_statements.prepared(m_connection.database(), sql, true);
    const FinishedAfterUse finished(query);
    runPrepared(query, {lines.positions().bound("AUFTRAG_ID", orderID)});
    QList<NumberedLine> numbered;
    while (query.next()) {
        if (std::optional<NumberedLine> line = lines.read(query, 0))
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
