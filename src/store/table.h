// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/dataset.h"

#include <memory>

namespace prov {

class Connection;

/// A table of the database, opened by name (without regard to case; ".ADT" ignored).
/// Its fields and indexes come from the engine's catalog. An index tag selects the engine index
/// "<table>_<tag>"; a tag without such an index that names a field orders by that field.
/// Post writes only the fields that changed.
class Table : public DataSet
{
    Q_OBJECT
public:
    explicit Table(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Table() override;

    void setConnection(Connection *connection);
    Connection *connection() const;
    void setTableName(const QString &name);
    QString tableName() const;

    /// Raises prov::Error with the engine's message when the table is missing or cannot be read.
    void open() override;
    void close() override; ///< also ends this table's lock

    FieldList fieldDefinitions() const override;
    void first() override;
    void next() override;
    void prior() override;
    void last() override;
    int recordCount() override;
    bool locate(const QString &field, const QVariant &value, LocateOption option) override;
    int recordNumber() override;
    bool moveToRecord(int number) override;
    void setIndexName(const QString &tag) override;
    void setFiltered(bool filtered) override;
    void insert() override;
    void append() override;
    void edit() override;
    void post() override;
    void cancel() override;
    void remove() override;
    void emptyTable() override;
    QVariant value(int field) const override;
    void setValue(int field, const QVariant &value) override;
    Bookmark bookmark() const override;
    void gotoBookmark(const Bookmark &bookmark) override;
    QList<QVariantList> fetchRows(int first, int count) override;

    /// Reads only \p fields, and a pre-selection by the engine; see DataSet.
    void scanContaining(const QStringList &readFields, const QStringList &searchedFields, const QStringList &texts,
                        const std::function<bool(const QVariantList &values)> &visit) override;

    /// Seeks on the active index (the ID field without one), comparing as the index's first field.
    bool seekKey(const QString &keyText, bool exact) override;

    /// Whole-table lock across processes: false when another process holds it (the 5035 case);
    /// other failures raise. Ends at unlock, close, or the end of the process.
    bool lockTable();
    void unlockTable();
    bool isLocked() const;

protected:
    void applyFilter(const FilterTerm &term, const QString &text) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

bool LockTable(Table &table);
void UnlockTable(Table &table);
bool IsTableLocked(const Table &table);
/// Raises "Die Tabelle … hat kein Feld …" for the first of \p fields the open \p table lacks: a
/// command checks the fields it will write before it changes anything.
void RequireFields(const Table &table, const QStringList &fields);

/// True when the table exists with all of its indexes (\p indexes as the owner defines them).
bool TableFilesExist(Connection &connection, const QString &tableName, const IndexList &indexes = {});
/// Creates a missing table with its fields and indexes in the given order. An existing table is
/// never recreated; indexes it lacks are added.
void CreateTableIfMissing(Connection &connection, const QString &tableName, const FieldList &fields,
                          const IndexList &indexes);
/// A table private to this connection (dropped and made anew when it exists), gone when the
/// connection closes.
void CreateTemporaryTable(Connection &connection, const QString &tableName, const FieldList &fields,
                          const IndexList &indexes);
/// Drops the table; a missing table is no error.
void RemoveTable(Connection &connection, const QString &tableName);

} // namespace prov
