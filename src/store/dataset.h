// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/fielddefs.h"
#include "util/dates.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace prov {

class FilterTerm;

class DataSet;

/// A field of the current record, read and written as the dataset's typed value.
class Field
{
public:
    Field(DataSet *dataSet, int index) : m_dataSet(dataSet), m_index(index) {}
    QString name() const;
    FieldType type() const;
    bool isNull() const;
    QVariant value() const;
    QString asString() const;   ///< the field's own text; dates as "DD.MM.YYYY", numbers as FloatToText
    int asInteger() const;
    double asFloat() const;
    DateTime asDateTime() const;
    bool asBoolean() const;
    QStringList asLines() const; ///< memo text split into lines
    QByteArray asBytes() const;  ///< blob stream contents (memo: Windows-1252 bytes)

    void setValue(const QVariant &value);
    void setString(const QString &value);
    void setInteger(int value);
    void setFloat(double value);
    void setDateTime(DateTime value);
    void setBoolean(bool value);
    void setLines(const QStringList &lines);
    void setBytes(const QByteArray &bytes);
    void clear();

private:
    DataSet *m_dataSet;
    int m_index;
};

/// Where a dataset was; valid for the dataset that made it.
struct Bookmark
{
    QVariant key;
    bool isValid() const { return key.isValid(); }
};

/// The dataset interface shared by database tables and in-memory tables, so that a grid, a search
/// rule or a run can work on either. Navigation follows the active index; a filter narrows the set.
/// Values are QVariants: integers int, texts QString, floats double, Booleans bool,
/// date-times DateTime (double day numbers), blobs QByteArray; an invalid QVariant is NULL.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class LocateOption { Exact, CaseInsensitivePrefix };

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    virtual void open() = 0;
    virtual void close() = 0;
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    virtual FieldList fieldDefinitions() const = 0;
    /// Without regard to case; raises prov::Error naming the field when it is missing.
    int fieldIndex(const QString &name) const;
    /// Without regard to case; -1 when missing.
    int findField(const QString &name) const;
    bool hasField(const QString &name) const;
    Field fieldByName(const QString &name) { return Field(this, fieldIndex(name)); }

    // Navigation in the order of the active index; every move emits afterScroll().
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual void last() = 0;
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() { return recordCount() == 0; }
    virtual int recordCount() = 0; ///< respects the filter
    /// Moves to the first record (in index order) whose field equals \p value; the current record
    /// stays when none is found.
    virtual bool locate(const QString &field, const QVariant &value, LocateOption option) = 0;
    /// Position of the current record in the current order and filter, from 0 (the row a grid
    /// shows it in); -1 without a current record, while inserting, or when the filter hides it.
    virtual int recordNumber() = 0;
    /// Makes the record at \p number of the current order and filter current (a pending insert or
    /// edit is ended first); false, and the current record stays, when there is none.
    virtual bool moveToRecord(int number) = 0;

    virtual void setIndexName(const QString &tag);
    QString indexName() const { return m_indexName; }
    /// The key seek of SeekKey, which ends a pending insert or edit first. This one locates the
    /// field named by the index name (exact: whole and case-sensitive, else case-insensitive
    /// prefix); an empty index name gives false. A table seeks on its index instead.
    virtual bool seekKey(const QString &keyText, bool exact);
    /// A filter text that does not parse raises prov::Error and leaves the previous filter in force.
    void setFilter(const QString &expression);
    /// A filter that code makes; filter() is then empty. One that does not fit the fields raises
    /// prov::Error and leaves the previous filter in force.
    void setFilter(const FilterTerm &term);
    QString filter() const { return m_filter; }
    /// The filter in force: the text's or the one made by code.
    const FilterTerm &filterTerm() const;
    virtual void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    // Record changes; an AutoInc field is assigned on post.
    virtual void insert() = 0;
    virtual void append() = 0;
    virtual void edit() = 0;
    virtual void post() = 0;
    virtual void cancel() = 0;
    /// Deletes the current record; the next one becomes current (or the new last one).
    virtual void remove() = 0;
    /// Deletes every record of the dataset at once (a database table: all rows of the table).
    virtual void emptyTable() = 0;

    virtual QVariant value(int field) const = 0;
    virtual void setValue(int field, const QVariant &value) = 0;
    /// True in insert or edit state after a value was set.
    bool isModified() const { return m_modified; }
    /// Ends a pending insert or edit: posted when changed, else cancelled.
    void checkBrowseMode();

    virtual Bookmark bookmark() const = 0;
    virtual void gotoBookmark(const Bookmark &bookmark) = 0;

    /// Up to \p count records from position \p first of the current order, without moving the
    /// current record: what a lazy grid model fetches.
    virtual QList<QVariantList> fetchRows(int first, int count) = 0;

    /// Visits, in the current order and filter, at least every record one of whose
    /// \p searchedFields contains one of \p texts without regard to case (every record when
    /// \p texts is empty), with the values of \p readFields followed by those of \p searchedFields;
    /// \p visit returns false to stop. The caller checks each record itself: a database table lets
    /// the engine pre-select and reads only these fields. The current record may move.
    virtual void scanContaining(const QStringList &readFields, const QStringList &searchedFields, const QStringList &texts,
                                const std::function<bool(const QVariantList &values)> &visit);

    /// Suspends change notifications to views; nested calls count. Prefer ControlsDisabler.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

Q_SIGNALS:
    /// After every move of the current record (also while controls are disabled).
    void afterScroll();
    /// Records were added, removed or changed, or the order or filter changed. While controls are
    /// disabled it is held back and sent once by the last enableControls().
    void dataSetChanged();
    /// Sent by the last enableControls(), after a held-back dataSetChanged(): views may read again.
    void controlsEnabled();

protected:
    void notifyScrolled();
    void notifyChanged();
    /// To be called when the field list changes (open, close).
    void resetFieldIndexCache();
    /// A value set through the dataset interface, checked and typed for \p field; texts cut to size.
    static QVariant normalizedValue(const FieldDefinition &field, const QVariant &value);
    void requireEditState() const;
    /// Puts \p term in force, \p text being its text (empty for one made by code); a subclass
    /// binds it to its fields first.
    virtual void applyFilter(const FilterTerm &term, const QString &text);

    State m_state = State::Inactive;
    bool m_eof = true;
    bool m_bof = true;
    QString m_indexName;
    QString m_filter;
    std::shared_ptr<const FilterTerm> m_filterTerm;
    bool m_filtered = false;
    bool m_modified = false;

private:
    int m_disableCount = 0;
    bool m_changePending = false;
    mutable QHash<QString, int> m_fieldIndexCache;
};

/// Suspends a dataset's notifications for a scope; always resumes.
class ControlsDisabler
{
public:
    explicit ControlsDisabler(DataSet &dataSet) : m_dataSet(dataSet) { m_dataSet.disableControls(); }
    ~ControlsDisabler() { m_dataSet.enableControls(); }
    ControlsDisabler(const ControlsDisabler &) = delete;
    ControlsDisabler &operator=(const ControlsDisabler &) = delete;

private:
    DataSet &m_dataSet;
};

/// The field's value as Field::asString() shows it.
QString fieldValueText(const FieldDefinition &field, const QVariant &value);

/// Exact or soft key seek on the active index. A pending insert or edit is ended first.
/// Exact: true when an equal key was found, and that record is current. Soft: positioned on the
/// first key not below the text. An integer index compares the key as a number. How a data set
/// seeks is its own (DataSet::seekKey).
bool SeekKey(DataSet &dataSet, const QString &keyText, bool exact);

} // namespace prov
