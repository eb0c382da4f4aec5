// SPDX-FileCopyrightText: 2026 Provisions-Abrechnung developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/dataset.h"

#include <memory>

namespace prov {

/// An in-memory table with the dataset interface: the address list of the settlement, the group
/// list, finder lists, stored column layouts. Its index name names a field to order and seek by.
class MemTable : public DataSet
{
    Q_OBJECT
public:
    explicit MemTable(const FieldList &fields, QObject *parent = nullptr);
    ~MemTable() override;

    void open() override;
    void close() override;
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

    /// The rows as comma-separated text in the program's number format (Windows-1252).
    void saveToFile(const QString &path) const;
    /// Replaces the rows; raises prov::Error with a clear message on a damaged file, keeping the old rows.
    void loadFromFile(const QString &path);

protected:
    void applyFilter(const FilterTerm &term, const QString &text) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace prov
