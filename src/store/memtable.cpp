// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/memtable.h"

#include "store/filter.h"
#include "store/filterterm.h"
#include "store/memtablerows.h"
#include "util/cp1252.h"
#include "util/error.h"

#include <algorithm>

namespace prov {

// Holds all state behind the d-pointer: the row store, the filter bound to the fields, the
// ordering field, a cached list of visible row ids, the current row id and the buffer of a pending
// edit or insert.
struct MemTable::Private
{
    FieldList fields;
    MemTableRows rows;
    Filter filter;
    // -1 means no ordering field, so rows keep id order, which is the order they were added.
    int orderField = -1;

    std::vector<quint64> view; ///< ids of the visible rows in order
    // Starts true so the first ensureView builds the view; every change to rows, filter, order or
    // the filtered flag sets it again.
    bool viewDirty = true;
    // Row ids start at 1 because MemTableRows::add pre-increments its counter, which leaves 0 free
    // to mean no row.
    quint64 current = 0;       ///< id of the current row, 0 for none

    // A copy of the row under edit, or one NULL per field for an insert; it is read only in Edit
    // or Insert state.
    QVariantList buffer;
    // Tells post() whether the buffer becomes a new row or replaces the current one.
    bool inserting = false;

    // Orders by the ordering field and breaks ties by id, a strict total order, so lower_bound
    // finds one exact place; for example two equal names with ids 3 and 7 give 3 before 7.
    bool lessThan(quint64 left, quint64 right) const
    {
        if (orderField >= 0) {
            const int order = compareFieldValues(fields.at(orderField), rows.at(left).at(orderField), rows.at(right).at(orderField));
            if (order != 0)
                return order < 0;
        }
        // Without an ordering field, id order is also the order rows.all() iterates in.
        return left < right;
    }

    bool visible(quint64 id, bool filtered) const
    {
        // With filtering off or no filter terms, every row is visible.
        if (!filtered || filter.isEmpty())
            return true;
        const QVariantList &values = rows.at(id);
        // The filter reads the row's values by field index through the lambda.
        return filter.matches(fields, [&values](int field) { return values.at(field); });
    }

    // Rebuilds only when dirty; the filtered argument takes effect only on a rebuild, which is why
    // setFiltered marks the view dirty.
    void ensureView(bool filtered)
    {
        if (!viewDirty)
            return;
        view.clear();
        for (const auto &entry : rows.all()) {
            if (visible(entry.first, filtered))
                view.push_back(entry.first);
        }
        // The map yields ascending ids, already in lessThan order, so sorting is needed only with
        // an ordering field; stable_sort keeps equal rows in id order.
        if (orderField >= 0)
            std::stable_sort(view.begin(), view.end(), [this](quint64 a, quint64 b) { return lessThan(a, b); });
        viewDirty = false;
    }

    /// Where the current row stands in the view, or would stand when it is not visible.
    qsizetype lowerBound() const
    {
        // lessThan reads the row's values, so a missing row (0 or removed) must not reach
        // lower_bound.
        if (!rows.contains(current))
            return 0;
        // The current row need not be in the view: for view [2,5,9] in id order and a hidden
        // current row 6 this gives 2, so next() moves to 9 and prior() to 5.
        return std::lower_bound(view.begin(), view.end(), current, [this](quint64 a, quint64 b) { return lessThan(a, b); })
            - view.begin();
    }
};

MemTable::MemTable(const FieldList &fields, QObject *parent) : DataSet(parent), d(std::make_unique<Private>())
{
    // The field list is fixed for the table's life; loadFromFile reads against it.
    d->fields = fields;
}

MemTable::~MemTable() = default;

void MemTable::open()
{
    // Opening an open table does nothing, keeping its position.
    if (isActive())
        return;
    // The filter term is bound to the fields only here, at open, or in applyFilter.
    d->filter = filterTerm().bind(d->fields);
    d->viewDirty = true;
    m_state = State::Browse;
    m_modified = false;
    resetFieldIndexCache();
    notifyChanged();
    // Moves to the first visible row and sets bof and eof.
    first();
}

void MemTable::close()
{
    if (!isActive())
        return;
    // A pending edit or insert is dropped; the rows stay in memory and show again on reopen.
    cancel();
    m_state = State::Inactive;
    m_eof = m_bof = true;
    notifyChanged();
}

FieldList MemTable::fieldDefinitions() const
{
    return d->fields;
}

namespace {

void requireOpen(const DataSet &dataSet)
{
    if (!dataSet.isActive())
        throw Error(QStringLiteral("Die Speichertabelle ist nicht geöffnet."));
}

} // namespace

void MemTable::first()
{
    requireOpen(*this);
    checkBrowseMode();
    d->ensureView(m_filtered);
    // An empty view leaves no current row and sets both bof and eof.
    d->current = d->view.empty() ? 0 : d->view.front();
    m_bof = true;
    m_eof = d->view.empty();
    notifyScrolled();
}

void MemTable::last()
{
    requireOpen(*this);
    checkBrowseMode();
    d->ensureView(m_filtered);
    d->current = d->view.empty() ? 0 : d->view.back();
    m_eof = true;
    m_bof = d->view.empty();
    notifyScrolled();
}

void MemTable::next()
{
    requireOpen(*this);
    checkBrowseMode();
    d->ensureView(m_filtered);
    // At eof or without a current row, only eof is set and the current row stays.
    if (d->current != 0 && !m_eof) {
        qsizetype position = d->lowerBound();
        // lowerBound points at the current row when it is visible, so step past it; for a hidden
        // row it already points at its follower.
        if (position < qsizetype(d->view.size()) && d->view.at(position) == d->current)
            ++position;
        if (position < qsizetype(d->view.size())) {
            d->current = d->view.at(position);
            m_bof = false;
        } else {
            // Past the last row the current row stays and only eof is set.
            m_eof = true;
        }
    } else {
        m_eof = true;
    }
    notifyScrolled();
}

void MemTable::prior()
{
    requireOpen(*this);
    checkBrowseMode();
    d->ensureView(m_filtered);
    if (d->current != 0 && !m_bof) {
        const qsizetype position = d->lowerBound();
        // Before the first row the current row stays and only bof is set.
        if (position > 0) {
            d->current = d->view.at(position - 1);
            m_eof = false;
        } else {
            m_bof = true;
        }
    } else {
        m_bof = true;
    }
    notifyScrolled();
}

int MemTable::recordCount()
{
    // Counts visible rows only, rebuilding the view if dirty; 0 when closed.
    if (!isActive())
        return 0;
    d->ensureView(m_filtered);
    return int(d->view.size());
}

int MemTable::recordNumber()
{
    // A zero-based position in the view, or -1 while inserting, without a row, or when the current
    // row is hidden; for view [2,5,9] and current row 5 it gives 1.
    if (!isActive() || m_state == State::Insert || d->current == 0)
        return -1;
    d->ensureView(m_filtered);
    const qsizetype position = d->lowerBound();
    return position < qsizetype(d->view.size()) && d->view.at(position) == d->current ? int(position) : -1;
}

bool MemTable::moveToRecord(int number)
{
    requireOpen(*this);
    checkBrowseMode();
    d->ensureView(m_filtered);
    // Numbers are zero-based; an out-of-range number returns false and leaves the position.
    if (number < 0 || number >= qsizetype(d->view.size()))
        return false;
    d->current = d->view.at(number);
    m_eof = m_bof = false;
    notifyScrolled();
    return true;
}

bool MemTable::locate(const QString &field, const QVariant &value, LocateOption option)
{
    requireOpen(*this);
    checkBrowseMode();
    const int index = fieldIndex(field);
    const FieldDefinition &definition = d->fields.at(index);
    d->ensureView(m_filtered);
    const bool text = definition.type == FieldType::String || definition.type == FieldType::Memo;
    // Only text fields match by prefix; for other fields CaseInsensitivePrefix falls back to an
    // exact comparison.
    const bool prefix = option == LocateOption::CaseInsensitivePrefix && text;
    // The sought value is brought to the field's type so compareFieldValues compares like with
    // like.
    const QVariant wanted = prefix ? QVariant(value.toString()) : normalizedValue(definition, value);
    // Searches in view order, so hidden rows are skipped and the first match wins.
    for (quint64 id : d->view) {
        const QVariant &stored = d->rows.at(id).at(index);
        const bool match = prefix ? fieldValueText(definition, stored).startsWith(wanted.toString(), Qt::CaseInsensitive)
                                  : compareFieldValues(definition, stored, wanted) == 0;
        if (match) {
            d->current = id;
            m_eof = m_bof = false;
            notifyScrolled();
            return true;
        }
    }
    // Without a match the position and the bof and eof flags stay as they were.
    return false;
}

void MemTable::setIndexName(const QString &tag)
{
    // An empty tag removes the ordering; the field is looked up before any state changes.
    const int field = tag.isEmpty() ? -1 : fieldIndex(tag);
    if (isActive())
        checkBrowseMode();
    DataSet::setIndexName(tag);
    d->orderField = field;
    // The current row is kept; the view is rebuilt in the new order on the next move.
    d->viewDirty = true;
    if (isActive())
        notifyChanged();
}

void MemTable::applyFilter(const FilterTerm &term, const QString &text)
{
    // Bound before any state changes, so the old filter remains when binding raises.
    Filter filter = term.bind(d->fields);
    if (isActive())
        checkBrowseMode();
    d->filter = filter;
    DataSet::applyFilter(term, text);
    d->viewDirty = true;
    // With filtering off the new filter waits for setFiltered(true) and the position stays.
    if (isActive() && m_filtered) {
        notifyChanged();
        first();
    }
}

void MemTable::setFiltered(bool filtered)
{
    // Setting the same flag again only marks the view dirty, with no notice and no move.
    const bool changed = filtered != m_filtered;
    if (isActive() && changed)
        checkBrowseMode();
    DataSet::setFiltered(filtered);
    d->viewDirty = true;
    if (isActive() && changed) {
        notifyChanged();
        first();
    }
}

void MemTable::insert()
{
    requireOpen(*this);
    checkBrowseMode();
    // One NULL per field; the current row id stays so that cancel returns to it.
    d->buffer = QVariantList(d->fields.size());
    d->inserting = true;
    m_state = State::Insert;
    m_modified = false;
    // value() now reads the blank buffer, so listeners see a different row.
    notifyScrolled();
}

void MemTable::append()
{
    // The new row's place follows from the ordering field and its id, not from the call.
    insert();
}

void MemTable::edit()
{
    requireOpen(*this);
    // A second call keeps the changes already in the buffer.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // With no row to edit, editing starts an insert instead.
    if (d->current == 0) {
        insert();
        return;
    }
    d->buffer = d->rows.at(d->current);
    d->inserting = false;
    m_state = State::Edit;
    m_modified = false;
}

void MemTable::post()
{
    requireEditState();
    if (d->inserting) {
        // An AutoInc field left NULL gets one more than its largest value over all rows, hidden
        // ones too: values 3 and 7 give 8.
        for (int i = 0; i < d->fields.size(); ++i) {
            if (d->fields.at(i).type == FieldType::AutoInc && d->buffer.at(i).isNull())
                d->buffer[i] = d->rows.nextAutoInc(i);
        }
        // The new row becomes current even when the filter hides it; recordNumber then gives -1.
        d->current = d->rows.add(d->buffer);
    } else {
        d->rows.replace(d->current, d->buffer);
    }
    d->buffer.clear();
    d->inserting = false;
    // New or changed values may move or hide the row, so the view is rebuilt on next use.
    d->viewDirty = true;
    m_state = State::Browse;
    m_modified = false;
    m_eof = m_bof = false;
    notifyChanged();
}

void MemTable::cancel()
{
    // Outside Edit and Insert there is nothing to cancel.
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = d->inserting;
    d->buffer.clear();
    d->inserting = false;
    m_state = State::Browse;
    m_modified = false;
    // Only after an insert was a different row on show, so only then a scroll notice.
    if (inserting)
        notifyScrolled();
}

void MemTable::remove()
{
    requireOpen(*this);
    // During an insert, removing only drops the unsaved row.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped before the row goes.
    cancel();
    if (d->current == 0)
        throw Error(QStringLiteral("Die Speichertabelle enthält keinen Datensatz zum Löschen."));
    d->ensureView(m_filtered);
    // Taken before removal because lessThan reads the row's values.
    const qsizetype position = d->lowerBound();
    const bool wasVisible = position < qsizetype(d->view.size()) && d->view.at(position) == d->current;
    d->rows.remove(d->current);
    // A visible row is erased in place, keeping the view valid; a hidden one forces a rebuild.
    if (wasVisible)
        d->view.erase(d->view.begin() + position);
    else
        d->viewDirty = true;
    d->ensureView(m_filtered);
    if (d->view.empty())
        d->current = 0;
    else
        d->current = d->view.at(qMin(position, qsizetype(d->view.size()) - 1));
    // Both flags are true only when no visible row is left.
    m_eof = m_bof = d->current == 0;
    notifyChanged();
    notifyScrolled();
}

void MemTable::emptyTable()
{
    cancel();
    // The row counter is not reset, so new rows get new ids and old bookmarks match none of them.
    d->rows.clear();
    d->view.clear();
    // An empty view is already correct, so no rebuild is needed.
    d->viewDirty = false;
    d->current = 0;
    m_eof = m_bof = true;
    notifyChanged();
    if (isActive())
        notifyScrolled();
}

QVariant MemTable::value(int field) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return d->buffer.value(field);
    // The row may have gone through remove or loadFromFile; then the value is invalid.
    if (d->current == 0 || !d->rows.contains(d->current))
        return QVariant();
    return d->rows.at(d->current).value(field);
}

void MemTable::setValue(int field, const QVariant &value)
{
    requireEditState();
    if (field < 0 || field >= d->fields.size())
        throw Error(QStringLiteral("Feld Nummer %1 ist in der Speichertabelle nicht vorhanden.").arg(field));
    // The value is stored already brought to the field's type.
    d->buffer[field] = normalizedValue(d->fields.at(field), value);
    m_modified = true;
}

Bookmark MemTable::bookmark() const
{
    if (d->current == 0)
        return {};
    // The row id, which stays valid through reordering and filtering until the row is removed.
    return {QVariant::fromValue(d->current)};
}

void MemTable::gotoBookmark(const Bookmark &bookmark)
{
    requireOpen(*this);
    checkBrowseMode();
    const quint64 id = bookmark.key.toULongLong();
    // An invalid bookmark converts to id 0, which no row has; the row need not be visible.
    if (!bookmark.isValid() || !d->rows.contains(id))
        throw Error(QStringLiteral("Der gemerkte Datensatz ist in der Speichertabelle nicht mehr vorhanden."));
    d->current = id;
    m_eof = m_bof = false;
    notifyScrolled();
}

QList<QVariantList> MemTable::fetchRows(int first, int count)
{
    QList<QVariantList> rows;
    if (!isActive() || first < 0 || count <= 0)
        return rows;
    d->ensureView(m_filtered);
    // Positions are zero-based in the view and clipped at its end: first 8 and count 5 on 10 rows
    // give rows 8 and 9.
    for (qsizetype i = first; i < qsizetype(d->view.size()) && i < qsizetype(first) + count; ++i)
        rows.append(d->rows.at(d->view.at(i)));
    return rows;
}

void MemTable::saveToFile(const QString &path) const
{
    // All rows, hidden ones too, in id order; a pending edit is not written.
    writeMemTableFile(path, d->fields, d->rows);
}

void MemTable::loadFromFile(const QString &path)
{
    // Read before anything changes, so a failing read leaves rows and position as they were.
    MemTableRows loaded = readMemTableFile(path, d->fields);
    cancel();
    d->rows = std::move(loaded);
    d->viewDirty = true;
    // The loaded rows carry fresh ids, so the old current id is dropped.
    d->current = 0;
    notifyChanged();
    if (isActive())
        first();
}

} // namespace prov
