// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/table.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/fieldvalues.h"
#include "store/filter.h"
#include "store/filterterm.h"
#include "store/tablecursor.h"
#include "store/tablewriter.h"
#include "util/error.h"

#include <algorithm>
#include <cmath>

namespace prov {

using Direction = TableCursor::Direction;

// These are the state of an open table. The cursor and writer exist only between open() and
// close(). The buffer holds the field values while editing or inserting, changed marks which
// fields setValue() touched, and locked records whether this table holds its table lock.
struct Table::Private
{
    Connection *connection = nullptr;
    QString tableName;
    TableSchema schema;
    const Dialect *dialect = nullptr;
    std::unique_ptr<TableCursor> cursor;
    std::unique_ptr<TableWriter> writer;
    Filter filter;
    QVariantList buffer;
    QList<bool> changed;
    bool locked = false;

    QList<int> orderOf(const QString &tag) const;
    void applyFilter(bool filtered);
};

QList<int> Table::Private::orderOf(const QString &tag) const
{
    // An empty tag means no order. A tag that names an index gives that index's fields in order.
    // Otherwise the tag must name a single field, or an Error is raised.
    QList<int> fields;
    if (tag.isEmpty())
        return fields;
    if (const IndexInfo *index = schema.index(tag)) {
        for (const QString &name : index->fields)
            fields.append(schema.fieldIndex(name));
        return fields;
    }
    const int field = schema.fieldIndex(tag);
    if (field < 0)
        throw Error(QStringLiteral("Index '%1' der Tabelle %2 nicht gefunden.").arg(tag, schema.name));
    fields.append(field);
    return fields;
}

void Table::Private::applyFilter(bool filtered)
{
    // The filter SQL is built against the cursor's column names. When the table is unfiltered or
    // the filter is empty, the default Filter::Sql() is passed instead.
    cursor->setFilter(filtered && !filter.isEmpty() ? filter.toSql(*dialect, schema.fields, cursor->columns()) : Filter::Sql());
}

Table::Table(Connection *connection, QObject *parent) : DataSet(parent), d(std::make_unique<Private>())
{
    d->connection = connection;
}

Table::~Table()
{
    try {
        close();
    } catch (...) {
        // A table going away must not throw; its lock ends with the connection at the latest.
    }
}

namespace {

void requireClosed(const DataSet &dataSet)
{
    if (dataSet.isActive())
        throw Error(QStringLiteral("Diese Operation ist bei einer geöffneten Tabelle nicht möglich."));
}

} // namespace

void Table::setConnection(Connection *connection)
{
    // The schema, cursor and writer are taken from the connection and table name at open(), so
    // these may change only while the table is closed.
    requireClosed(*this);
    d->connection = connection;
}

Connection *Table::connection() const
{
    return d->connection;
}

void Table::setTableName(const QString &name)
{
    requireClosed(*this);
    d->tableName = name;
}

QString Table::tableName() const
{
    return d->tableName;
}

void Table::open()
{
    if (isActive())
        return;
    if (!d->connection || !d->connection->isConnected())
        throw Error(QStringLiteral("Tabelle %1 kann nicht geöffnet werden: keine Verbindung zur Datenbank.").arg(d->tableName));
    const TableSchema *schema = d->connection->schema(d->tableName);
    if (!schema)
        throw Error(QStringLiteral("Die Tabelle %1 ist nicht vorhanden.").arg(bareTableName(d->tableName)));
    // The schema is copied into d, because the cursor and writer are built on this copy.
    d->schema = *schema;
    d->dialect = &d->connection->dialect();
    auto cursor = std::make_unique<TableCursor>(*d->connection, d->schema);
    cursor->setOrder(d->orderOf(m_indexName));
    d->filter = filterTerm().bind(d->schema.fields);
    d->cursor = std::move(cursor);
    // The writer is given the cursor, so the cursor must exist first.
    d->writer = std::make_unique<TableWriter>(*d->connection, d->schema, *d->cursor);
    d->applyFilter(m_filtered);
    resetFieldIndexCache();
    // first() requires an active table in browse mode, so the state is set before first() is
    // called.
    m_state = State::Browse;
    m_modified = false;
    notifyChanged();
    first();
}

void Table::close()
{
    if (!isActive())
        return;
    // The lock is released while the schema and connection are still known. The writer is reset
    // before the cursor it refers to.
    unlockTable();
    d->writer.reset();
    d->cursor.reset();
    d->buffer.clear();
    d->changed.clear();
    m_state = State::Inactive;
    m_modified = false;
    m_eof = m_bof = true;
    resetFieldIndexCache();
    notifyChanged();
}

FieldList Table::fieldDefinitions() const
{
    if (isActive())
        return d->schema.fields;
    // A closed table still reports the connection's schema for its name when connected, and an
    // empty list otherwise.
    if (d->connection && d->connection->isConnected()) {
        if (const TableSchema *schema = d->connection->schema(d->tableName))
            return schema->fields;
    }
    return {};
}

namespace {

void requireActive(const DataSet &dataSet, const QString &name)
{
    if (!dataSet.isActive())
        throw Error(QStringLiteral("Die Tabelle %1 ist nicht geöffnet.").arg(name));
}

} // namespace

void Table::first()
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    const bool found = d->cursor->open(Direction::Forward);
    // BOF is always set. EOF is set only when the table has no row to show.
    m_bof = true;
    m_eof = !found;
    notifyScrolled();
}

void Table::last()
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    const bool found = d->cursor->open(Direction::Backward);
    m_eof = true;
    m_bof = !found;
    notifyScrolled();
}

void Table::next()
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    TableCursor &cursor = *d->cursor;
    if (!m_eof && cursor.hasRow()) {
        bool moved;
        // A live cursor that already walks forward simply steps to the next row. Any other cursor
        // is reopened forward from the key of the current row.
        if (cursor.isLive() && cursor.direction() == Direction::Forward) {
            moved = cursor.next();
        } else {
            const TableCursor::Key key = cursor.currentKey();
            moved = cursor.open(Direction::Forward, &key);
        }
        if (moved) {
            m_bof = false;
        } else {
            m_eof = true;
            // The walk went past the last row: that one stays current.
            if (!cursor.hasRow() && cursor.open(Direction::Backward))
                cursor.release();
        }
    } else {
        m_eof = true;
    }
    // Having no row at all means an empty table or filter result, so both ends are set.
    if (!cursor.hasRow())
        m_bof = true;
    notifyScrolled();
}

void Table::prior()
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    TableCursor &cursor = *d->cursor;
    if (!m_bof && cursor.hasRow()) {
        bool moved;
        // This mirrors next(): a live cursor walking backward steps on, and any other cursor
        // reopens backward from the current key.
        if (cursor.isLive() && cursor.direction() == Direction::Backward) {
            moved = cursor.next();
        } else {
            const TableCursor::Key key = cursor.currentKey();
            moved = cursor.open(Direction::Backward, &key);
        }
        if (moved) {
            m_eof = false;
        } else {
            m_bof = true;
            if (!cursor.hasRow() && cursor.open(Direction::Forward))
                cursor.release();
        }
    } else {
        m_bof = true;
    }
    if (!cursor.hasRow())
        m_eof = true;
    notifyScrolled();
}

int Table::recordCount()
{
    requireActive(*this, d->tableName);
    return d->cursor->count();
}

int Table::recordNumber()
{
    // A record being inserted has no position yet.
    if (!isActive() || m_state == State::Insert)
        return -1;
    return d->cursor->position();
}

bool Table::moveToRecord(int number)
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    if (!d->cursor->openAt(number))
        return false;
    m_eof = m_bof = false;
    notifyScrolled();
    return true;
}

bool Table::locate(const QString &field, const QVariant &value, LocateOption option)
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    const int index = fieldIndex(field);
    const FieldDefinition &definition = d->schema.fields.at(index);
    const QString &column = d->cursor->columns().at(index);
    const QVariant typed = normalizedValue(definition, value);
    bool found;
    const bool text = definition.type == FieldType::String || definition.type == FieldType::Memo;
    // Case-insensitive prefix search applies only to String and Memo fields. For other field types
    // that option falls through to exact equality.
    if (option == LocateOption::CaseInsensitivePrefix && text) {
        found = d->cursor->openPrefix(index, typed.toString());
    } else if (typed.isNull()) {
        // A null value is matched with IS NULL, because "= ?" with a NULL parameter matches no row
        // in SQL.
        found = d->cursor->openWhere(column + QLatin1String(" IS NULL"), {});
    } else {
        found = d->cursor->openWhere(column + QLatin1String(" = ?"), {d->dialect->toEngineValue(definition, typed)});
    }
    if (!found)
        return false;
    m_eof = m_bof = false;
    notifyScrolled();
    return true;
}

bool Table::seekKey(const QString &keyText, bool exact)
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    // Without an index the ID field is searched. Only the first field of the order is used, and
    // the key text is read as a value of that field.
    QList<int> order = d->orderOf(m_indexName);
    if (order.isEmpty()) {
        const int id = d->schema.fieldIndex(QStringLiteral("ID"));
        if (id < 0)
            return false;
        order.append(id);
    }
    const int index = order.first();
    const FieldDefinition &definition = d->schema.fields.at(index);
    const QString &column = d->cursor->columns().at(index);
    QVariant key;
    try {
        key = valueFromText(definition, keyText);
    } catch (const Error &) {
        return false; // a text that cannot be a key of this index finds nothing
    }
    if (key.isNull())
        return false;
    bool found;
    if (definition.type == FieldType::DateTime) {
        // A date key searches the whole day. For example, 45000.75 becomes day 45000, and an exact
        // search matches from the boundary of day 45000 up to before the boundary of day 45001.
        const double day = std::floor(key.toDouble());
        found = exact ? d->cursor->openWhere(QStringLiteral("%1 >= ? AND %1 < ?").arg(column),
                                             {d->dialect->dayBoundary(day), d->dialect->dayBoundary(day + 1)})
                      : d->cursor->openWhere(column + QLatin1String(" >= ?"), {d->dialect->dayBoundary(day)});
    } else {
        found = d->cursor->openWhere(column + (exact ? QLatin1String(" = ?") : QLatin1String(" >= ?")),
                                     {d->dialect->toEngineValue(definition, key)});
    }
    if (!found) {
        // A non-exact search that finds nothing leaves the table at its end.
        if (!exact)
            m_eof = true;
        return false;
    }
    m_eof = m_bof = false;
    notifyScrolled();
    if (exact)
        return true;
    // A non-exact search reports whether the row it landed on equals the key. Dates compare by day
    // and texts as strings. Other values compare as variants or as doubles, so 5 and 5.0 count as
    // equal.
    const QVariant current = value(index);
    if (definition.type == FieldType::DateTime)
        return std::floor(current.toDouble()) == std::floor(key.toDouble());
    if (definition.type == FieldType::String || definition.type == FieldType::Memo)
        return current.toString() == key.toString();
    return current == key || current.toDouble() == key.toDouble();
}

void Table::setIndexName(const QString &tag)
{
    if (isActive()) {
        // The tag is resolved first, so an unknown tag raises an Error before the cursor or the
        // stored index name changes.
        const QList<int> order = d->orderOf(tag);
        checkBrowseMode();
        // The current record stays; the next move continues from it in the new order.
        d->cursor->setOrder(order);
    }
    DataSet::setIndexName(tag);
    if (isActive())
        notifyChanged();
}

void Table::applyFilter(const FilterTerm &term, const QString &text)
{
    if (isActive()) {
        // The term is bound to the fields before anything changes. While the table is unfiltered,
        // the new filter is only stored, and setFiltered(true) applies it later.
        Filter filter = term.bind(d->schema.fields);
        checkBrowseMode();
        d->filter = filter;
        DataSet::applyFilter(term, text);
        if (m_filtered) {
            d->applyFilter(true);
            notifyChanged();
            first();
        }
        return;
    }
    DataSet::applyFilter(term, text);
}

void Table::setFiltered(bool filtered)
{
    // This is computed before DataSet::setFiltered() updates m_filtered.
    const bool changed = filtered != m_filtered;
    DataSet::setFiltered(filtered);
    if (!isActive() || !changed)
        return;
    checkBrowseMode();
    d->applyFilter(filtered);
    notifyChanged();
    first();
}

void Table::insert()
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    d->cursor->release();
    // Each field starts as an invalid QVariant, and no field is marked changed, so the writer is
    // told nothing was set.
    d->buffer = QVariantList(d->schema.fields.size());
    d->changed = QList<bool>(d->schema.fields.size(), false);
    m_state = State::Insert;
    m_modified = false;
    notifyScrolled();
}

void Table::append()
{
    insert();
}

void Table::edit()
{
    requireActive(*this, d->tableName);
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (!d->cursor->hasRow()) {
        insert();
        return;
    }
    d->cursor->release();
    // The current values are copied while the state is still Browse: once the state is Edit,
    // value() reads the buffer instead of the cursor.
    d->buffer.clear();
    for (int i = 0; i < d->schema.fields.size(); ++i)
        d->buffer.append(value(i));
    d->changed = QList<bool>(d->schema.fields.size(), false);
    m_state = State::Edit;
    m_modified = false;
}

void Table::post()
{
    requireEditState();
    // The writer receives the changed flags alongside the buffer.
    if (m_state == State::Insert)
        d->writer->insert(d->buffer, d->changed);
    else
        d->writer->update(d->buffer, d->changed);
    d->buffer.clear();
    d->changed.clear();
    m_state = State::Browse;
    m_modified = false;
    m_eof = m_bof = false;
    notifyChanged();
}

void Table::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    d->buffer.clear();
    d->changed.clear();
    m_state = State::Browse;
    m_modified = false;
    // After an insert, the shown record changes from the buffer back to the cursor's row.
    if (inserting)
        notifyScrolled();
}

void Table::remove()
{
    requireActive(*this, d->tableName);
    // Deleting a record that is still being inserted only discards it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    TableCursor &cursor = *d->cursor;
    if (!cursor.hasRow())
        throw Error(QStringLiteral("Die Tabelle %1 enthält keinen Datensatz zum Löschen.").arg(d->schema.name));
    // The key is taken before the delete, so the cursor can reopen forward from where the deleted
    // row was.
    const TableCursor::Key key = cursor.currentKey();
    d->writer->remove(cursor.rowKey());
    cursor.clearRow();
    // The next record becomes current, else the new last one.
    if (!cursor.open(Direction::Forward, &key) && cursor.open(Direction::Backward))
        cursor.release();
    m_eof = m_bof = !cursor.hasRow();
    notifyChanged();
    notifyScrolled();
}

void Table::emptyTable()
{
    requireActive(*this, d->tableName);
    cancel();
    d->writer->removeAll();
    d->cursor->clearRow();
    m_eof = m_bof = true;
    notifyChanged();
    notifyScrolled();
}

QVariant Table::value(int field) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return d->buffer.value(field);
    if (m_state == State::Inactive || !d->cursor->hasRow() || field < 0 || field >= d->schema.fields.size())
        return QVariant();
    return d->dialect->fromEngineValue(d->schema.fields.at(field), d->cursor->raw(field));
}

void Table::setValue(int field, const QVariant &value)
{
    requireEditState();
    if (field < 0 || field >= d->schema.fields.size())
        throw Error(QStringLiteral("Feld Nummer %1 ist in Tabelle %2 nicht vorhanden.").arg(field).arg(d->schema.name));
    // The value is normalized for its field's type, and the field is marked so the writer stores
    // it.
    d->buffer[field] = normalizedValue(d->schema.fields.at(field), value);
    d->changed[field] = true;
    m_modified = true;
}

Bookmark Table::bookmark() const
{
    if (!isActive() || !d->cursor->hasRow())
        return {};
    // The bookmark holds the row key, which gotoBookmark() opens again. A table with no current
    // row gives an empty bookmark.
    return {d->cursor->rowKey()};
}

void Table::gotoBookmark(const Bookmark &bookmark)
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    if (!bookmark.isValid() || !d->cursor->openByRowKey(bookmark.key))
        throw Error(QStringLiteral("Der gemerkte Datensatz ist in Tabelle %1 nicht mehr vorhanden.").arg(d->schema.name));
    m_eof = m_bof = false;
    notifyScrolled();
}

QList<QVariantList> Table::fetchRows(int first, int count)
{
    requireActive(*this, d->tableName);
    QList<QVariantList> rows = d->cursor->fetch(first, count);
    const int fieldCount = int(d->schema.fields.size());
    for (QVariantList &row : rows) {
        // Each row is sized to the field count, then converted from its engine values.
        row.resize(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            row[i] = d->dialect->fromEngineValue(d->schema.fields.at(i), row.at(i));
    }
    return rows;
}

void Table::scanContaining(const QStringList &readFields, const QStringList &searchedFields, const QStringList &texts,
                           const std::function<bool(const QVariantList &values)> &visit)
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    QList<int> indexes;
    for (const QString &name : readFields)
        indexes.append(fieldIndex(name));
    // Read fields come first in indexes, and searched fields follow from firstSearched. For
    // example, two read fields and one searched field give indexes of size 3 with firstSearched 2.
    const qsizetype firstSearched = indexes.size();
    bool allTexts = true;
    for (const QString &name : searchedFields) {
        const int field = fieldIndex(name);
        indexes.append(field);
        allTexts = allTexts && d->schema.fields.at(field).type == FieldType::String;
    }
    // The engine pre-selects by text columns only; otherwise every record is visited.
    QStringList needles;
    if (allTexts && std::none_of(texts.cbegin(), texts.cend(), [](const QString &text) { return text.isEmpty(); }))
        needles = texts;
    // One list is reused for every visited row. Each engine value is converted for its field
    // before visit() is called, and visit()'s result is returned to the cursor.
    QVariantList values(indexes.size());
    d->cursor->scanContaining(indexes, firstSearched, needles, [&](const QVariantList &raw) {
        for (int i = 0; i < indexes.size(); ++i)
            values[i] = d->dialect->fromEngineValue(d->schema.fields.at(indexes.at(i)), raw.at(i));
        return visit(values);
    });
}

bool Table::lockTable()
{
    requireActive(*this, d->tableName);
    checkBrowseMode();
    // Locking again while the lock is held succeeds without asking the connection.
    if (d->locked)
        return true;
    // A temporary table is private to its connection anyway.
    d->locked = d->schema.temporary || d->connection->tryLockTable(d->schema.name);
    return d->locked;
}

void Table::unlockTable()
{
    if (!d->locked)
        return;
    // The flag is cleared before the connection is called. A lost connection is not asked to
    // unlock.
    d->locked = false;
    if (!d->schema.temporary && d->connection->isConnected())
        d->connection->unlockTable(d->schema.name);
}

bool Table::isLocked() const
{
    return d->locked;
}

bool LockTable(Table &table)
{
    return table.lockTable();
}

void UnlockTable(Table &table)
{
    table.unlockTable();
}

bool IsTableLocked(const Table &table)
{
    return table.isLocked();
}

void RequireFields(const Table &table, const QStringList &fields)
{
    // The first missing field raises an Error naming the table and that field.
    for (const QString &field : fields) {
        if (!table.hasField(field))
            throw Error(QStringLiteral("Die Tabelle %1 hat kein Feld %2.").arg(table.tableName(), field));
    }
}

} // namespace prov
