// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/blobpacker.h"
#include "store/connection.h"
#include "store/tablechangecounter.h"
#include "store/tableupdater.h"
#include "suite/ordercalculation.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>

namespace prov {

class PreparedStatement;

/// The invoice or credit note a booking works on, as its order row stores it.
struct BookableOrder
{
    int number = 0;           ///< ID_ORDER
    QVariant rowKey;          ///< the row's ID as the engine gives it, bound again by the write
    int id = 0;               ///< ID: the lines' AUFTRAG_ID
    int pot = 0;              ///< POT
    bool secondCurrency = false; ///< DataGrid_DM
    QByteArray storedRecord;  ///< EXTB packed, as stored
    bool recordStored = false; ///< EXTB is not NULL
    std::optional<QVariant> carried; ///< the value of the column the read carried along, if any
    QList<OrderLine> lines;   ///< in line order, with the group of every article found
};

/// The rows a booking reads and writes, each with one statement that is prepared once per
/// connection and bound per booking: a booking costs a few index lookups and a constant number of
/// round trips to the server, and reads no blob but its own order's. One object per connection
/// (of()), gone when the connection closes.
class BookingStatements : public SessionObject
{
public:
    static BookingStatements &of(Connection &connection);

    explicit BookingStatements(Connection &connection);
    ~BookingStatements();
    BookingStatements(const BookingStatements &) = delete;
    BookingStatements &operator=(const BookingStatements &) = delete;

    /// The one invoice or credit note numbered \p idOrder (ID_ORDER; other document kinds may carry
    /// the same number) with its lines, in one statement. Raises prov::Error when there is none, when only other kinds carry the
    /// number, when several invoices or credit notes do, or when the table lacks a field.
    /// \p carry is one more column to read along (a change stamp), saving its own round trip; it is
    /// left out when the engine refuses it outside a transaction.
    BookableOrder readOrder(int idOrder, const TableChangeCounter::Probe &carry = {});
    /// The lines of the document with the identity \p orderID (AUFTRAG_ID) in line order, with the
    /// group of every article found in the article table.
    QList<OrderLine> readLines(int orderID);
    /// Raises "Die Tabelle … hat kein Feld …" when the order table lacks a field writeBooking writes;
    /// prepares the writes once per connection.
    void requireBookingFields();
    /// Stores \p packedRecord in EXTB (left as it is when std::nullopt) and \p totals in WW_NETTO,
    /// MWST_BETRAG and BRUTTO of \p order's row, inside a transaction (joining the caller's), unless
    /// another connection changed its record since readOrder: a payout marked meanwhile is never
    /// overwritten. Raises prov::Error then, when the row is gone, when the table is locked by
    /// another user or when the engine refuses.
    void writeBooking(const BookableOrder &order, const std::optional<QByteArray> &packedRecord,
                      const OrderTotals &totals);

    /// Packs the records this connection writes; kept, since setting zlib up costs more than packing.
    BlobPacker &packer() { return m_packer; }

private:
    struct Reading;
    Reading &reading();
    /// Prepared on first use; a booking runs two or three of them.
    PreparedStatement &statement(const QString &sql);

    Connection &m_connection;
    std::unique_ptr<Reading> m_reading;
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>> m_statements;
    BlobPacker m_packer;
    std::unique_ptr<TableUpdater> m_guardedWriter; ///< a row whose record is stored
    std::unique_ptr<TableUpdater> m_writer;        ///< a row without one
};

} // namespace prov
